/*
 * Gives the engine whole-file reads, atomic replacement, buffered streaming writes, folder
 * operations and hex digests, over both packed resources and the OS file system. A path first goes
 * through classify, which sorts it into refused, resource, user or absolute and works out its OS
 * path; reads then go to ResourceFS or to POSIX calls, while changes pass through writable_path,
 * which turns resources away. Atomic writes go through a temporary file next to the target, and a
 * process-wide set of temporary names in use keeps the clean-up of old leftovers away from them.
 * FileWriter is the non-atomic route: it buffers bytes and holds on to its first error until close
 * hands it back. The user folder override and the set of temporary names are shared between
 * threads, each behind its own mutex.
 */
#include "engine/io/file_access.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <set>

#include "engine/core/log.hpp"
#include "engine/io/nettle_api.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"

namespace eng {
namespace {

constexpr const char* APP_FOLDER = "quenvar-ruzad-ashgild";
constexpr size_t WRITER_BUFFER = 64 * 1024;

// A function-local static is built on first use, and thread-safely, so the user folder can be
// asked for even while other files' globals are still being initialised.
std::mutex& user_dir_lock() {
    static std::mutex m;
    return m;
}

// Read or change this only with user_dir_lock held. Empty means that no override is set.
std::string& user_dir_override() {
    static std::string dir;
    return dir;
}

// An unset variable and one set to nothing both come back empty, so callers fall through to their
// next choice in either case.
std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Stops at one character so that the root survives: "/a//" becomes "/a", while "/" and "//" both
// end as "/".
std::string without_trailing_slashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// HOME wins over the password database, so a user can redirect it. With neither available the
// current folder stands in, which makes the result relative.
std::string home_dir() {
    std::string home = env_text("HOME");
    if (!home.empty()) return without_trailing_slashes(home);
    // getpwuid_r keeps the strings of pw in this buffer, so pw_dir is valid only while the buffer
    // lives; the return below copies it into a string first.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry is not an error for getpwuid_r: it returns 0 and leaves found null,
    // hence the separate test.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return without_trailing_slashes(found->pw_dir);
    }
    return ".";
}

// XDG says relative values are to be ignored.
std::string xdg_base(const char* name, const char* fallback_under_home) {
    std::string value = env_text(name);
    if (!value.empty() && value[0] == '/') return without_trailing_slashes(value);
    return home_dir() + "/" + fallback_under_home;
}

const char* errno_text(int code) { return std::strerror(code); }

// Permission problems get their own code so that callers can tell them from other failures. It
// differs from write_error only in its fallback: could not open, against could not write.
Error open_error(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS: return Error::ERR_FILE_NO_PERMISSION;
    default: return Error::ERR_FILE_CANT_OPEN;
    }
}

Error write_error(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS: return Error::ERR_FILE_NO_PERMISSION;
    default: return Error::ERR_FILE_CANT_WRITE;
    }
}

enum class PathKind { Bad, Res, User, Os };

// What a path names and, for user:// and absolute paths, where it is on disk. Bare relative
// paths are resources: reads take them, writes refuse them.
PathKind classify(std::string_view path, std::string& os_path) {
    // The OS calls take C strings and would stop at an embedded NUL, acting on a shorter path than
    // the one examined here.
    if (path.empty() || path.find('\0') != std::string_view::npos) return PathKind::Bad;
    if (path[0] == '/') {
        os_path = std::string(path);
        return PathKind::Os;
    }
    std::string normal;
    if (!normalize_path(path, normal)) return PathKind::Bad;
    if (is_user_path(normal)) {
        std::string_view rest = strip_root(normal);
        std::string dir = user_data_dir();
        os_path = rest.empty() ? dir : path_join(dir, rest);
        return PathKind::User;
    }
    return PathKind::Res;
}

// The OS path of something we may change, or the code that says why not.
Error writable_path(std::string_view path, std::string& os_path) {
    switch (classify(path, os_path)) {
    case PathKind::Res:
        if (is_res_path(path)) {
            log_debug(cat("refused to write ", path, ": resources are read-only"));
            return Error::ERR_FILE_NO_PERMISSION;
        }
        log_debug(cat("refused to write '", path, "': neither user:// nor an absolute path"));
        return Error::ERR_FILE_BAD_PATH;
    case PathKind::Bad:
        log_debug(cat("refused path '", path, "'"));
        return Error::ERR_FILE_BAD_PATH;
    default: return Error::OK;
    }
}

// As writable_path, for a file: it needs a name ("user://" and "dir/" have none).
Error writable_file_path(std::string_view path, std::string& os_path) {
    Error err = writable_path(path, os_path);
    if (err != Error::OK) return err;
    std::string name = get_file(path);
    if (name.empty() || name == "." || name == "..") {
        log_debug(cat("no file name in '", path, "'"));
        return Error::ERR_FILE_BAD_PATH;
    }
    return Error::OK;
}

const char* file_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Only regular files are read: a FIFO or a device would block the read (or never end), so it is
// refused before it is opened. The open itself does not block either, in case the path changed
// in between.
Error read_os_file(const std::string& os_path, std::vector<uint8_t>& out, size_t max_bytes) {
    struct stat st {};
    // A failing stat is let through on purpose: the open below fails in turn, and its errno picks
    // the code to return.
    if (::stat(os_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        log_error(cat("cannot read ", os_path, ": it is ", file_kind(st.st_mode)));
        return Error::ERR_FILE_CANT_OPEN;
    }
    int fd = ::open(os_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int code = errno;
        log_debug(cat("could not open ", os_path, ": ", errno_text(code)));
        if (code == ENOENT || code == ENOTDIR) return Error::ERR_FILE_NOT_FOUND;
        return open_error(code);
    }
    // Looks at the opened descriptor rather than the name, so what is checked here is exactly what
    // will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log_error(cat("cannot read ", os_path, ": it is ", file_kind(st.st_mode)));
        ::close(fd);
        return Error::ERR_FILE_CANT_OPEN;
    }
    if (uint64_t(st.st_size) > max_bytes) {
        log_debug(cat("refused ", os_path, ": ", int64_t(st.st_size), " bytes, more than ", uint64_t(max_bytes)));
        ::close(fd);
        return Error::ERR_PARAMETER_RANGE_ERROR;
    }
    std::vector<uint8_t> data;
    // The reported size only serves to reserve memory; the loop below reads until end of file.
    // Files under /proc, for instance, report 0 bytes and still have content.
    if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0) {
            // A signal arrived before any data was read; nothing is lost by trying again.
            if (errno == EINTR) continue;
            int code = errno;
            log_debug(cat("could not read ", os_path, ": ", errno_text(code)));
            ::close(fd);
            return Error::ERR_FILE_CANT_READ;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (data.size() + size_t(got) > max_bytes) {
            log_debug(cat("refused ", os_path, ": it grew past ", uint64_t(max_bytes), " bytes"));
            ::close(fd);
            return Error::ERR_PARAMETER_RANGE_ERROR;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    ::close(fd);
    out = std::move(data);
    return Error::OK;
}

// Returns 0 or the errno of the failed write.
int write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Taking no bytes without an error would otherwise repeat this loop forever, so it is
        // turned into an I/O error.
        if (done == 0) return EIO;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return 0;
}

// Temporary files of atomic writes: "<name>.tmp" and eight of these.
constexpr char TEMP_ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// write_file_atomic spells this ".tmp" out again when it builds a name. The mark, the suffix
// length and the alphabet must agree between there, random_suffix and leftover_of, or leftovers
// stop being recognised.
constexpr std::string_view TEMP_MARK = ".tmp";
constexpr size_t TEMP_SUFFIX_LENGTH = 8;

// Each thread has its own generator, so no lock is needed. Names need not be unique: a clash shows
// up when the file is created with O_EXCL, and another suffix is tried.
std::string random_suffix() {
    thread_local std::mt19937_64 rng{(static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}() ^
                                     static_cast<uint64_t>(::getpid())};
    std::string out(TEMP_SUFFIX_LENGTH, '0');
    // sizeof counts the terminating NUL of the alphabet, so 1 is taken off, leaving 62 characters
    // to pick from.
    for (char& c : out) c = TEMP_ALPHABET[rng() % (sizeof(TEMP_ALPHABET) - 1)];
    return out;
}

// The file name whose write left `entry` behind, or empty when `entry` is not such a leftover.
std::string_view leftover_of(std::string_view entry) {
    // With exactly 12 characters there would be a mark and a suffix but no file name before them,
    // so such an entry does not count as a leftover.
    if (entry.size() <= TEMP_MARK.size() + TEMP_SUFFIX_LENGTH) return {};
    const size_t mark = entry.size() - TEMP_SUFFIX_LENGTH - TEMP_MARK.size();
    if (entry.substr(mark, TEMP_MARK.size()) != TEMP_MARK) return {};
    for (char c : entry.substr(mark + TEMP_MARK.size()))
        if (std::string_view(TEMP_ALPHABET).find(c) == std::string_view::npos) return {};
    return entry.substr(0, mark);
}

// Temporary files being written right now by this process: never leftovers.
std::mutex& in_flight_lock() {
    static std::mutex m;
    return m;
}

// Guarded by in_flight_lock. Paths are compared as text, so the writer and the clean-up must both
// build them with path_join from the same spelling of the folder.
std::set<std::string>& in_flight() {
    static std::set<std::string> paths;
    return paths;
}

// Registers a temporary file for the lifetime of the object, so that each way out of the atomic
// write, failed or not, takes it off the list again.
class InFlight {
public:
    explicit InFlight(std::string path) : _path(std::move(path)) {
        std::lock_guard guard(in_flight_lock());
        in_flight().insert(_path);
    }
    ~InFlight() {
        std::lock_guard guard(in_flight_lock());
        in_flight().erase(_path);
    }
    // A copy would erase the path when destroyed, while the original still stands for a write in
    // progress.
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::string _path;
};

// Removes what interrupted writes left in `os_dir`: of the file `only_name`, or of any file when
// it is empty. Only regular files go; the file a leftover belongs to is never touched, so the
// last complete write stays what is read.
size_t remove_leftovers(const std::string& os_dir, std::string_view only_name) {
    DIR* dir = ::opendir(os_dir.c_str());
    if (!dir) return 0;
    // Names are collected first and unlinked after the scan, because POSIX does not say whether
    // readdir still reports entries removed during it. The copies are needed too, as d_name may be
    // overwritten by the next readdir.
    std::vector<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        const std::string_view owner = leftover_of(name);
        if (!owner.empty() && (only_name.empty() || owner == only_name)) found.emplace_back(name);
    }
    ::closedir(dir);
    size_t removed = 0;
    for (const std::string& name : found) {
        const std::string path = path_join(os_dir, name);
        {
            std::lock_guard guard(in_flight_lock());
            if (in_flight().count(path)) continue;
        }
        struct stat st {};
        // lstat does not follow links, so a symbolic link that happens to have a matching name is
        // left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) {
            log_debug(cat("removed ", path, ", left by an interrupted write"));
            ++removed;
        }
    }
    return removed;
}

// After a rename the new name is only durable once its folder is on disk too.
int sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int code = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) code = errno; // EINVAL: the filesystem cannot sync folders
    ::close(fd);
    return code;
}

// An empty result means the value is unusable. With home "/home/me", "$HOME/Docs" in quotes gives
// "/home/me/Docs", and "$HOME/" gives "/home/me" itself.
std::string parse_user_dirs_value(std::string_view value, const std::string& home) {
    // XDG_DOCUMENTS_DIR="$HOME/Documents", with shell-style backslash escapes.
    if (value.size() < 2 || value.front() != '"') return {};
    std::string text;
    for (size_t i = 1; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"') break;
        // The character after a backslash is taken literally, so an escaped quote becomes part of
        // the text instead of ending it.
        if (c == '\\' && i + 1 < value.size()) c = value[++i];
        text.push_back(c);
    }
    if (text.starts_with("$HOME")) {
        std::string_view rest = std::string_view(text).substr(5);
        // The name must end right after "$HOME": in "$HOMEWORK/x" the rest is "WORK/x", which
        // belongs to another variable and is refused.
        if (!rest.empty() && rest[0] != '/') return {};
        return without_trailing_slashes(home + std::string(rest));
    }
    if (!text.empty() && text[0] == '/') return without_trailing_slashes(text);
    return {};
}

} // namespace

// Worked out anew at each call, so a changed override or environment takes effect at once. The
// lock is not recursive: do not call this while holding user_dir_lock.
std::string user_data_dir() {
    {
        std::lock_guard guard(user_dir_lock());
        // The copy for the caller is made while the lock is still held, so a concurrent
        // set_user_data_dir cannot change the string halfway.
        if (!user_dir_override().empty()) return user_dir_override();
    }
    std::string env = env_text("QV_USER_DIR");
    if (!env.empty()) return without_trailing_slashes(env);
    return xdg_base("XDG_DATA_HOME", ".local/share") + "/" + APP_FOLDER;
}

void set_user_data_dir(const std::string& dir) {
    std::lock_guard guard(user_dir_lock());
    user_dir_override() = dir.empty() ? dir : without_trailing_slashes(dir);
}

// Goes through the normal path rules, so the folder made is whatever user_data_dir answers at that
// moment, with its missing parents.
Error ensure_user_data_dir() { return make_dir_recursive("user://"); }

std::string documents_dir() {
    std::string env = env_text("QV_DOCUMENTS_DIR");
    if (!env.empty()) return without_trailing_slashes(env);
    std::string home = home_dir();
    // A missing file needs no check of its own: the stream fails, the loop does not run and the
    // default at the end is used.
    std::ifstream in(xdg_base("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view view(line);
        while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
        constexpr std::string_view KEY = "XDG_DOCUMENTS_DIR=";
        if (!view.starts_with(KEY)) continue;
        // An unusable value does not end the search; later lines may still hold a good one.
        std::string dir = parse_user_dirs_value(view.substr(KEY.size()), home);
        if (!dir.empty()) return dir;
    }
    return home + "/Documents";
}

std::string executable_dir() {
    std::vector<char> buffer(4096);
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no NUL and cuts a long path short without an error. A completely filled buffer
    // may therefore hold a truncated path and is treated as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return ".";
    std::string dir = get_base_dir(std::string_view(buffer.data(), static_cast<size_t>(length)));
    return dir.empty() ? "." : dir;
}

// out is changed only when the result is true. The path need not exist: nothing on disk is looked
// at.
bool globalize_path(std::string_view path, std::string& out) {
    std::string os_path;
    PathKind kind = classify(path, os_path);
    if (kind != PathKind::User && kind != PathKind::Os) {
        log_debug(cat("no OS path for '", path, "'"));
        return false;
    }
    out = std::move(os_path);
    return true;
}

Error read_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes) {
    std::string os_path;
    switch (classify(path, os_path)) {
    case PathKind::Bad: log_debug(cat("refused path '", path, "'")); return Error::ERR_FILE_BAD_PATH;
    case PathKind::Res: {
        std::vector<uint8_t> bytes;
        const Error err = ResourceFS::read_bytes(path, bytes);
        if (err != Error::OK) return err;
        if (bytes.size() > max_bytes) {
            log_debug(cat("refused '", path, "': more than ", uint64_t(max_bytes), " bytes"));
            return Error::ERR_PARAMETER_RANGE_ERROR;
        }
        out = std::move(bytes);
        return Error::OK;
    }
    default: return read_os_file(os_path, out, max_bytes);
    }
}

Error read_file_text(std::string_view path, std::string& out) {
    std::vector<uint8_t> bytes;
    Error err = read_file(path, bytes);
    if (err != Error::OK) return err;
    out.assign(bytes.begin(), bytes.end());
    return Error::OK;
}

// The order carries the guarantee: the data is synced before the rename, so that after a crash the
// target's name does not lead to content that never reached the disk, and the folder is synced
// after it, so that the rename itself lasts. The temporary file sits in the target's own folder
// because rename cannot cross file systems.
Error write_file_atomic(std::string_view path, std::span<const uint8_t> data) {
    std::string target;
    Error err = writable_file_path(path, target);
    if (err != Error::OK) return err;
    std::string name = get_file(target);
    std::string dir = get_base_dir(target);
    struct stat st {};
    // Caught before a temporary file is made; otherwise the problem would only surface at the
    // rename, after all the data had been written.
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        log_error(cat("cannot write ", target, ": it is a folder"));
        return Error::ERR_FILE_CANT_OPEN;
    }

    // A crash during an earlier write of this file left its temporary file; it goes now.
    remove_leftovers(dir, name);

    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that is already there, so another file is never overwritten. Only such
    // a clash is worth a new suffix; errors like a missing folder or no permission would repeat,
    // so they end the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path_join(dir, name + ".tmp" + random_suffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int code = errno;
        log_error(cat("cannot write ", target, ": ", errno_text(code)));
        return open_error(code);
    }
    InFlight writing(temp);

    // Shared exit for failures once the temporary file exists. The code is passed by value, so the
    // logging, close and unlink in here cannot disturb the errno being reported.
    auto fail = [&](const char* step, int code) {
        log_error(cat("cannot write ", target, " (", step, "): ", errno_text(code)));
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return write_error(code);
    };
    if (int code = write_all(fd, data.data(), data.size())) return fail("write", code);
    if (::fsync(fd) != 0) return fail("fsync", errno);
    int closed = ::close(fd);
    // Set before the result is checked: the descriptor is not to be closed again in fail, where
    // its number might by then belong to a file opened by another thread.
    fd = -1;
    if (closed != 0) return fail("close", errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", errno);
    if (int code = sync_dir(dir)) {
        // The new content is in place but may not survive a crash: say so rather than pretend.
        log_error(cat("wrote ", target, " but could not sync its folder: ", errno_text(code)));
        return Error::ERR_FILE_CANT_WRITE;
    }
    return Error::OK;
}

Error write_file_atomic(std::string_view path, std::string_view text) {
    return write_file_atomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Error remove_write_leftovers(std::string_view folder) {
    std::string os_dir;
    Error err = writable_path(folder, os_dir);
    if (err != Error::OK) return err;
    struct stat st {};
    if (::stat(os_dir.c_str(), &st) != 0) return Error::ERR_FILE_NOT_FOUND;
    if (!S_ISDIR(st.st_mode)) return Error::ERR_FILE_CANT_OPEN;
    // The empty name asks for leftovers of all files. Slashes are stripped so that the joined
    // paths match the spelling kept in the in-flight set.
    remove_leftovers(without_trailing_slashes(os_dir), {});
    return Error::OK;
}

// Tries ".broken", then ".broken.1", and so on up to ".broken.999". Only a taken name moves on to
// the next one; if writing to a free name fails, that error is returned at once.
Error keep_broken_copy(std::string_view path, std::span<const uint8_t> data, std::string* kept_as) {
    std::string os_path;
    Error err = writable_file_path(path, os_path);
    if (err != Error::OK) return err;
    for (int n = 0; n < BROKEN_COPY_LIMIT; ++n) {
        const std::string name = n == 0 ? cat(path, BROKEN_SUFFIX) : cat(path, BROKEN_SUFFIX, ".", n);
        const std::string os_name = n == 0 ? cat(os_path, BROKEN_SUFFIX) : cat(os_path, BROKEN_SUFFIX, ".", n);
        struct stat st {};
        // Anything by that name, even a folder or a dangling link, is an earlier copy's place.
        if (::lstat(os_name.c_str(), &st) == 0 || errno != ENOENT) continue;
        err = write_file_atomic(name, data);
        if (err == Error::OK && kept_as) *kept_as = name;
        return err;
    }
    log_error(cat("cannot keep a copy of ", path, ": every name up to ", BROKEN_SUFFIX, ".", BROKEN_COPY_LIMIT - 1,
                  " is taken"));
    return Error::ERR_ALREADY_EXISTS;
}

Error keep_broken_copy(std::string_view path, std::string_view text, std::string* kept_as) {
    return keep_broken_copy(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), kept_as);
}

// --- FileWriter ---

FileWriter::~FileWriter() {
    if (!is_open()) return;
    std::string where = _os_path;
    Error err = close();
    if (err != Error::OK) log_error(cat("writing ", where, " failed: ", error_name(err)));
}

// The source is left closed with no error, so its destructor does nothing and the descriptor has a
// single owner.
FileWriter::FileWriter(FileWriter&& other) noexcept
    : _fd(other._fd), _error(other._error), _os_path(std::move(other._os_path)), _buffer(std::move(other._buffer)) {
    other._fd = -1;
    other._error = Error::OK;
}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        // The file held so far has to be closed before its descriptor is overwritten, or it would
        // leak and its buffered bytes would be lost.
        if (is_open()) close();
        _fd = other._fd;
        _error = other._error;
        _os_path = std::move(other._os_path);
        _buffer = std::move(other._buffer);
        other._fd = -1;
        other._error = Error::OK;
    }
    return *this;
}

// Can be called on a writer already in use: the earlier file is flushed and closed first, and its
// error is logged, not returned, since the result here is about the new file. When opening fails
// the writer stays closed.
Error FileWriter::open(std::string_view path, bool append) {
    if (is_open()) {
        Error err = close();
        // close leaves _os_path in place, so the message still names the earlier file.
        if (err != Error::OK) log_error(cat("writing ", _os_path, " failed: ", error_name(err)));
    }
    _error = Error::OK;
    _buffer.clear();
    std::string os_path;
    Error err = writable_file_path(path, os_path);
    if (err != Error::OK) return err;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(os_path.c_str(), flags, 0644);
    if (fd < 0) {
        int code = errno;
        log_error(cat("cannot open ", os_path, " for writing: ", errno_text(code)));
        return open_error(code);
    }
    _fd = fd;
    _os_path = std::move(os_path);
    return Error::OK;
}

// Callers make sure that _error is OK beforehand, so returning _error gives OK after a successful
// write and the new code after a failed one.
Error FileWriter::_write_out(const uint8_t* data, size_t size) {
    if (int code = write_all(_fd, data, size)) {
        log_error(cat("cannot write ", _os_path, ": ", errno_text(code)));
        _error = write_error(code);
    }
    return _error;
}

// Small pieces gather in the buffer. With 60000 bytes held, 10000 more would make 70000, above
// 65536, so the 60000 are flushed and the 10000 start a new buffer. OK may therefore only mean
// buffered; a disk error can appear at a later write, flush or close.
Error FileWriter::write(std::span<const uint8_t> data) {
    if (!is_open()) return Error::ERR_FILE_CANT_WRITE;
    if (_error != Error::OK) return _error;
    if (_buffer.size() + data.size() <= WRITER_BUFFER) {
        _buffer.insert(_buffer.end(), data.begin(), data.end());
        return Error::OK;
    }
    if (flush() != Error::OK) return _error;
    // The buffer is empty at this point, so a large block can go straight out without a copy and
    // without overtaking earlier bytes.
    if (data.size() >= WRITER_BUFFER) return _write_out(data.data(), data.size());
    _buffer.insert(_buffer.end(), data.begin(), data.end());
    return Error::OK;
}

Error FileWriter::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Error FileWriter::flush() {
    if (!is_open()) return Error::ERR_FILE_CANT_WRITE;
    if (_error != Error::OK) return _error;
    if (_buffer.empty()) return Error::OK;
    Error err = _write_out(_buffer.data(), _buffer.size());
    // Emptied after a failure as well: part of the bytes may have reached the file, and sending
    // the buffer again would write them twice.
    _buffer.clear();
    return err;
}

Error FileWriter::sync() {
    if (flush() != Error::OK) return is_open() ? _error : Error::ERR_FILE_CANT_WRITE;
    // EINVAL comes from targets that cannot be synced, such as a pipe or some devices, and is not
    // counted as a failure.
    if (::fsync(_fd) != 0 && errno != EINVAL) {
        int code = errno;
        log_error(cat("cannot sync ", _os_path, ": ", errno_text(code)));
        _error = write_error(code);
    }
    return _error;
}

Error FileWriter::close() {
    if (!is_open()) return Error::OK;
    // The result is not needed here: a failure stays in _error, which is picked up below. The
    // descriptor is closed either way.
    flush();
    // On Linux the descriptor is gone even when close reports EINTR; only real errors count.
    if (::close(_fd) != 0 && errno != EINTR && _error == Error::OK) {
        int code = errno;
        log_error(cat("cannot close ", _os_path, ": ", errno_text(code)));
        _error = write_error(code);
    }
    _fd = -1;
    _buffer.clear();
    Error err = _error;
    // Cleared after being copied, so the sticky error belongs to one opened file and the writer
    // can be used again.
    _error = Error::OK;
    return err;
}

// --- folders and files ---

bool file_exists(std::string_view path) {
    std::string os_path;
    switch (classify(path, os_path)) {
    case PathKind::Bad: return false;
    case PathKind::Res: return ResourceFS::exists(path) && !ResourceFS::is_dir(path);
    default: {
        struct stat st {};
        return ::stat(os_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    }
}

bool dir_exists(std::string_view path) {
    std::string os_path;
    switch (classify(path, os_path)) {
    case PathKind::Bad: return false;
    case PathKind::Res: return ResourceFS::is_dir(path);
    default: {
        struct stat st {};
        return ::stat(os_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    }
}

// Makes each prefix in turn: for "/a/b/c" it tries "/a", "/a/b" and "/a/b/c". Folders already
// there are fine, so repeating the call succeeds. Folders made before a failure are not taken away
// again.
Error make_dir_recursive(std::string_view path) {
    std::string os_path;
    Error err = writable_path(path, os_path);
    if (err != Error::OK) return err;
    os_path = without_trailing_slashes(os_path);
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 skips the leading slash on the first round. When no slash is left,
        // pos becomes npos, substr yields the whole path, and the loop ends after that last
        // folder.
        pos = os_path.find('/', pos + 1);
        std::string prefix = os_path.substr(0, pos);
        if (prefix.empty()) continue;
        if (::mkdir(prefix.c_str(), 0755) == 0) continue;
        int code = errno;
        struct stat st {};
        // mkdir reports EEXIST for whatever has the name, so stat decides whether it is a folder,
        // directly or through a link. A dangling link fails the stat and ends as ERR_CANT_CREATE.
        if (code == EEXIST && ::stat(prefix.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            log_debug(cat("cannot make folder ", os_path, ": ", prefix, " is a file"));
            return Error::ERR_ALREADY_EXISTS;
        }
        log_debug(cat("cannot make folder ", prefix, ": ", errno_text(code)));
        if (code == ENOTDIR) return Error::ERR_ALREADY_EXISTS;
        if (code == EACCES || code == EPERM || code == EROFS) return Error::ERR_FILE_NO_PERMISSION;
        return Error::ERR_CANT_CREATE;
    }
    return Error::OK;
}

Error remove_file(std::string_view path) {
    std::string os_path;
    Error err = writable_path(path, os_path);
    if (err != Error::OK) return err;
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link to a folder is accepted here and unlink
    // removes the link, not what it points to.
    if (::lstat(os_path.c_str(), &st) != 0) return Error::ERR_FILE_NOT_FOUND;
    if (S_ISDIR(st.st_mode)) {
        log_debug(cat("not removing folder ", os_path, " as a file"));
        return Error::ERR_FILE_CANT_OPEN;
    }
    if (::unlink(os_path.c_str()) != 0) {
        int code = errno;
        log_debug(cat("cannot remove ", os_path, ": ", errno_text(code)));
        // The file may have vanished since the lstat above; that still reads as not found.
        return code == ENOENT ? Error::ERR_FILE_NOT_FOUND : write_error(code);
    }
    return Error::OK;
}

Error remove_dir(std::string_view path) {
    std::string os_path;
    Error err = writable_path(path, os_path);
    if (err != Error::OK) return err;
    if (::rmdir(os_path.c_str()) != 0) {
        int code = errno;
        log_debug(cat("cannot remove folder ", os_path, ": ", errno_text(code)));
        if (code == ENOENT) return Error::ERR_FILE_NOT_FOUND;
        if (code == ENOTDIR) return Error::ERR_FILE_CANT_OPEN;
        // POSIX lets rmdir report a folder that still has entries with either of these codes.
        if (code == ENOTEMPTY || code == EEXIST) return Error::ERR_BUSY;
        return write_error(code);
    }
    return Error::OK;
}

Error list_dir(std::string_view path, std::vector<std::string>& out) {
    std::string os_path;
    switch (classify(path, os_path)) {
    case PathKind::Bad: log_debug(cat("refused path '", path, "'")); return Error::ERR_FILE_BAD_PATH;
    case PathKind::Res: {
        std::string normal;
        if (!validate_resource_path(path, normal)) return Error::ERR_FILE_BAD_PATH;
        // A resource that exists but is a file gets the same answer as a missing one.
        if (!ResourceFS::is_dir(normal)) return Error::ERR_FILE_NOT_FOUND;
        out = ResourceFS::list_dir(normal);
        return Error::OK;
    }
    default: break;
    }
    DIR* dir = ::opendir(os_path.c_str());
    if (!dir) {
        int code = errno;
        log_debug(cat("cannot list ", os_path, ": ", errno_text(code)));
        if (code == ENOENT) return Error::ERR_FILE_NOT_FOUND;
        return open_error(code);
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; errno, cleared beforehand, tells the
    // two apart.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // Saved before closedir, which may change errno.
    int code = errno;
    ::closedir(dir);
    if (code != 0) {
        log_debug(cat("cannot list ", os_path, ": ", errno_text(code)));
        return Error::ERR_FILE_CANT_READ;
    }
    // readdir gives no useful order. Sorting is by byte value, so "Z" comes before "a".
    std::sort(names.begin(), names.end());
    out = std::move(names);
    return Error::OK;
}

// --- digests ---

namespace {

// The high half of each byte comes first: 0xa7 gives index 10, "a", then index 7, "7". The text is
// twice as long as the digest.
std::string to_hex(std::span<const uint8_t> digest) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest.size());
    for (uint8_t byte : digest) {
        out.push_back(HEX[byte >> 4]);
        out.push_back(HEX[byte & 0x0f]);
    }
    return out;
}

} // namespace

// An empty text means that Nettle was not available, not that the input was empty: empty input has
// a digest of 32 digits like any other.
std::string md5_hex(std::span<const uint8_t> data) {
    static const uint8_t NOTHING = 0;
    const NettleApi* nettle = nettle_api();
    if (!nettle) return {}; // said once why
    md5_ctx ctx;
    nettle->md5_begin(&ctx);
    // An empty span may carry a null pointer, so a valid address is passed in its place; with a
    // length of 0 nothing is read from it.
    nettle->md5_add(&ctx, data.size(), data.empty() ? &NOTHING : data.data());
    uint8_t digest[MD5_DIGEST_SIZE];
    nettle->md5_end(&ctx, MD5_DIGEST_SIZE, digest);
    return to_hex(digest);
}

// Follows the same begin, add, end sequence as md5_hex, with the same empty text when there is no
// Nettle.
std::string sha256_hex(std::span<const uint8_t> data) {
    static const uint8_t NOTHING = 0;
    const NettleApi* nettle = nettle_api();
    if (!nettle) return {}; // said once why
    sha256_ctx ctx;
    nettle->sha256_begin(&ctx);
    nettle->sha256_add(&ctx, data.size(), data.empty() ? &NOTHING : data.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    nettle->sha256_end(&ctx, SHA256_DIGEST_SIZE, digest);
    return to_hex(digest);
}

std::string md5_hex(std::string_view text) {
    return md5_hex(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Loads the whole file into memory before hashing, with no size limit. When reading fails, out
// keeps its old value.
Error file_md5_hex(std::string_view path, std::string& out) {
    std::vector<uint8_t> bytes;
    Error err = read_file(path, bytes);
    if (err != Error::OK) return err;
    out = md5_hex(bytes);
    return Error::OK;
}

} // namespace eng
