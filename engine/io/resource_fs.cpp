#include "engine/io/resource_fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <physfs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/openat2.h>
#endif

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "engine/core/log.hpp"
#include "engine/io/path.hpp"
#include "engine/platform/shared_library.hpp"

namespace eng {
namespace {

// PhysicsFS, opened the first time a pack is mounted (or where the kernel cannot read the content
// tree safely by itself): the tree alone is read, looked at and listed straight from the kernel,
// so most starts never load it.
struct PhysfsApi {
    decltype(&PHYSFS_init) init = nullptr;
    decltype(&PHYSFS_deinit) deinit = nullptr;
    decltype(&PHYSFS_isInit) is_init = nullptr;
    decltype(&PHYSFS_mount) mount = nullptr;
    decltype(&PHYSFS_unmount) unmount = nullptr;
    decltype(&PHYSFS_getLastErrorCode) last_error = nullptr;
    decltype(&PHYSFS_getErrorByCode) error_text = nullptr;
    decltype(&PHYSFS_stat) stat = nullptr;
    decltype(&PHYSFS_openRead) open_read = nullptr;
    decltype(&PHYSFS_close) close = nullptr;
    decltype(&PHYSFS_readBytes) read_bytes = nullptr;
    decltype(&PHYSFS_fileLength) file_length = nullptr;
    decltype(&PHYSFS_eof) eof = nullptr;
    decltype(&PHYSFS_enumerateFiles) enumerate_files = nullptr;
    decltype(&PHYSFS_freeList) free_list = nullptr;
};

// Null when the library or one of its functions is missing (logged once).
const PhysfsApi* load_physfs() {
    static const PhysfsApi* api = []() -> const PhysfsApi* {
        static SharedLibrary lib("libphysfs.so.1", "mod packs");
        static PhysfsApi a;
        const bool found = lib.resolve(a.init, "PHYSFS_init") && lib.resolve(a.deinit, "PHYSFS_deinit") &&
                           lib.resolve(a.is_init, "PHYSFS_isInit") && lib.resolve(a.mount, "PHYSFS_mount") &&
                           lib.resolve(a.unmount, "PHYSFS_unmount") &&
                           lib.resolve(a.last_error, "PHYSFS_getLastErrorCode") &&
                           lib.resolve(a.error_text, "PHYSFS_getErrorByCode") && lib.resolve(a.stat, "PHYSFS_stat") &&
                           lib.resolve(a.open_read, "PHYSFS_openRead") && lib.resolve(a.close, "PHYSFS_close") &&
                           lib.resolve(a.read_bytes, "PHYSFS_readBytes") &&
                           lib.resolve(a.file_length, "PHYSFS_fileLength") && lib.resolve(a.eof, "PHYSFS_eof") &&
                           lib.resolve(a.enumerate_files, "PHYSFS_enumerateFiles") &&
                           lib.resolve(a.free_list, "PHYSFS_freeList");
        return found ? &a : nullptr;
    }();
    return api;
}

// Only called where PhysicsFS runs: with a pack mounted, or the tree read through it.
const PhysfsApi& fs() { return *load_physfs(); }

struct FsState {
    std::shared_mutex lock;
    bool initialized = false;
    bool owns_physfs = false; // whether shutdown should deinit PhysicsFS
    bool physfs_root = false; // whether the content tree is mounted in PhysicsFS (it runs then)
    std::string root;         // exactly as mounted
    std::vector<std::string> packs; // front first, as mounted
    std::atomic<uint64_t> mounts{0}; // bumped whenever what is mounted may have changed
    // The content tree opened as a folder, for reads straight from the kernel while no pack is
    // mounted; -1 where the kernel cannot refuse links in one call (PhysicsFS does it then).
    int root_fd = -1;
};

FsState& state() {
    static FsState s;
    return s;
}

const char* physfs_error() {
    return fs().error_text(fs().last_error());
}

// Packs are keyed by their absolute, lexically clean path so "./a.pck" and "a.pck" are one pack.
std::string pack_key(const std::string& os_path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(os_path, ec);
    if (ec) return os_path;
    return p.lexically_normal().string();
}

// The PhysicsFS name of a resource path, or false when the path is refused.
bool to_physfs(std::string_view path, std::string& out) {
    std::string normal;
    if (!validate_resource_path(path, normal)) return false;
    out = "/";
    out.append(strip_root(normal));
    return true;
}

bool stat_locked(const std::string& name, PHYSFS_Stat& st) { return fs().stat(name.c_str(), &st) != 0; }

// PhysicsFS checks every folder of a path for links, two system calls a folder and more for each
// look-up; the kernel refuses links anywhere in the path (and anything outside the root) in one.
int open_beneath(int root_fd, const std::string& name, int flags) {
#if defined(__linux__) && defined(SYS_openat2)
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const char* rel = name.size() > 1 ? name.c_str() + 1 : "."; // names start with "/"
    return int(::syscall(SYS_openat2, root_fd, rel, &how, sizeof how));
#else
    (void)root_fd, (void)name, (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}

int open_root(const std::string& root) {
    int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int probe = open_beneath(fd, "/", O_PATH);
    if (probe < 0) { // an older kernel, or a sandbox that forbids the call
        ::close(fd);
        return -1;
    }
    ::close(probe);
    return fd;
}

// Whether the tree can answer alone: no pack that could hide or add a file.
bool native(const FsState& s) { return s.root_fd >= 0 && s.packs.empty(); }

enum class Kind { MISSING, FOLDER, FILE };

Kind native_kind(const FsState& s, const std::string& name) {
    int fd = open_beneath(s.root_fd, name, O_PATH);
    if (fd < 0) return Kind::MISSING;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!known) return Kind::MISSING;
    return S_ISDIR(st.st_mode) ? Kind::FOLDER : Kind::FILE;
}

// A folder's entries as PhysicsFS lists them: everything but "." and ".." and links (which it
// refuses too); false when the name is no folder of the tree.
bool native_list(const FsState& s, const std::string& name, std::vector<std::string>& out) {
    int fd = open_beneath(s.root_fd, name, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entry_name(entry->d_name);
        if (entry_name == "." || entry_name == "..") continue;
        bool link = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            link = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        }
        if (!link) out.emplace_back(entry_name);
    }
    ::closedir(dir);
    return true;
}

// Into bytes or straight into a text, so a text is not read and then copied.
template <class Buffer>
Error native_read(const FsState& s, std::string_view path, const std::string& name, Buffer& out) {
    int fd = open_beneath(s.root_fd, name, O_RDONLY | O_NONBLOCK); // a pipe must not hang the read
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT || why == ENOTDIR || why == ELOOP || why == EXDEV) {
            log_debug(cat("resource not found: ", path));
            return Error::ERR_FILE_NOT_FOUND;
        }
        log_debug(cat("could not open resource ", path, ": ", std::strerror(why)));
        return Error::ERR_FILE_CANT_OPEN;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        log_debug(cat("resource is a folder: ", path));
        return Error::ERR_FILE_CANT_OPEN;
    }
    Buffer data(size_t(st.st_size), typename Buffer::value_type());
    size_t have = 0;
    for (;;) {
        if (have == data.size()) data.resize(have + 16384); // grown meanwhile: read to the end
        const ssize_t got = ::read(fd, data.data() + have, data.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            log_debug(cat("could not read resource ", path, ": ", std::strerror(errno)));
            return Error::ERR_FILE_CANT_READ;
        }
        if (got == 0) break;
        have += size_t(got);
    }
    ::close(fd);
    data.resize(have);
    out = std::move(data);
    return Error::OK;
}

// Pack listings may hold names no real folder can: skip them instead of handing them on.
bool acceptable_entry(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void unmount_all_locked(FsState& s) {
    for (const auto& pack : s.packs) {
        if (!fs().unmount(pack.c_str())) log_debug(cat("could not unmount pack ", pack, ": ", physfs_error()));
    }
    s.packs.clear();
    if (s.physfs_root && !fs().unmount(s.root.c_str())) {
        log_debug(cat("could not unmount content root ", s.root, ": ", physfs_error()));
    }
    s.physfs_root = false;
    s.root.clear();
    if (s.root_fd >= 0) ::close(s.root_fd);
    s.root_fd = -1;
}

void shutdown_locked(FsState& s) {
    if (!s.initialized) return;
    unmount_all_locked(s);
    if (s.owns_physfs) fs().deinit();
    s.owns_physfs = false;
    s.initialized = false;
}

// PhysicsFS started with the content tree mounted at the end of its search path, under every pack
// to come; false (logged) when it cannot be.
bool start_physfs_locked(FsState& s) {
    if (s.physfs_root) return true;
    const PhysfsApi* api = load_physfs();
    if (!api) return false;
    if (!api->is_init()) {
        if (!api->init(nullptr)) {
            log_error(cat("PhysicsFS did not start: ", physfs_error()));
            return false;
        }
        s.owns_physfs = true;
    }
    // Appended: the content tree sits at the end of the search path, under every pack.
    if (!api->mount(s.root.c_str(), "/", 1)) {
        log_error(cat("could not mount content folder ", s.root, ": ", physfs_error()));
        if (s.owns_physfs) api->deinit();
        s.owns_physfs = false;
        return false;
    }
    s.physfs_root = true;
    return true;
}

} // namespace

Error ResourceFS::init(const std::string& content_root) {
    FsState& s = state();
    std::unique_lock guard(s.lock);
    ++s.mounts;
    shutdown_locked(s);

    struct stat st {};
    if (content_root.empty() || content_root.find('\0') != std::string::npos ||
        ::stat(content_root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        log_error(cat("content folder not found: ", content_root));
        return Error::ERR_FILE_NOT_FOUND;
    }
    s.root = pack_key(content_root);
    s.root_fd = open_root(s.root);
    // Without the kernel's safe look-ups, everything goes through PhysicsFS from the start.
    if (s.root_fd < 0 && !start_physfs_locked(s)) {
        s.root.clear();
        return Error::ERR_CANT_OPEN;
    }
    s.initialized = true;
    log_debug(cat("content root ", s.root));
    return Error::OK;
}

void ResourceFS::shutdown() {
    FsState& s = state();
    std::unique_lock guard(s.lock);
    ++s.mounts;
    shutdown_locked(s);
}

bool ResourceFS::is_initialized() {
    FsState& s = state();
    std::shared_lock guard(s.lock);
    return s.initialized;
}

std::string ResourceFS::content_root() {
    FsState& s = state();
    std::shared_lock guard(s.lock);
    return s.root;
}

Error ResourceFS::mount_pack(const std::string& os_path) {
    FsState& s = state();
    std::unique_lock guard(s.lock);
    ++s.mounts;
    if (!s.initialized) {
        log_error(cat("pack ", os_path, " mounted before the content root"));
        return Error::ERR_UNCONFIGURED;
    }
    if (os_path.empty() || os_path.find('\0') != std::string::npos) return Error::ERR_FILE_BAD_PATH;
    std::string key = pack_key(os_path);
    struct stat st {};
    if (::stat(key.c_str(), &st) != 0) {
        log_error(cat("pack not found: ", key));
        return Error::ERR_FILE_NOT_FOUND;
    }
    if (!S_ISREG(st.st_mode)) {
        log_error(cat("pack is not a file: ", key));
        return Error::ERR_FILE_UNRECOGNIZED;
    }
    if (!start_physfs_locked(s)) return Error::ERR_CANT_OPEN;
    auto found = std::find(s.packs.begin(), s.packs.end(), key);
    if (found != s.packs.end()) {
        // PhysicsFS keeps a duplicate where it was; take it out so it lands at the front.
        if (!fs().unmount(key.c_str())) {
            log_error(cat("could not remount pack ", key, ": ", physfs_error()));
            return Error::ERR_FILE_ALREADY_IN_USE;
        }
        s.packs.erase(found);
    }
    // Prepended: the search path is searched front to back, so the newest pack wins.
    if (!fs().mount(key.c_str(), "/", 0)) {
        PHYSFS_ErrorCode code = fs().last_error();
        log_error(cat("could not mount pack ", key, ": ", fs().error_text(code)));
        if (code == PHYSFS_ERR_NOT_FOUND) return Error::ERR_FILE_NOT_FOUND;
        if (code == PHYSFS_ERR_UNSUPPORTED || code == PHYSFS_ERR_CORRUPT) return Error::ERR_FILE_UNRECOGNIZED;
        return Error::ERR_CANT_OPEN;
    }
    s.packs.insert(s.packs.begin(), key);
    log_debug(cat("mounted pack ", key));
    return Error::OK;
}

Error ResourceFS::unmount_pack(const std::string& os_path) {
    FsState& s = state();
    std::unique_lock guard(s.lock);
    ++s.mounts;
    std::string key = pack_key(os_path);
    auto found = std::find(s.packs.begin(), s.packs.end(), key);
    if (!s.initialized || found == s.packs.end()) {
        log_debug(cat("pack is not mounted: ", key));
        return Error::ERR_DOES_NOT_EXIST;
    }
    if (!fs().unmount(key.c_str())) {
        log_error(cat("could not unmount pack ", key, ": ", physfs_error()));
        return Error::ERR_FILE_ALREADY_IN_USE;
    }
    s.packs.erase(found);
    log_debug(cat("unmounted pack ", key));
    return Error::OK;
}

std::vector<std::string> ResourceFS::mounted_packs() {
    FsState& s = state();
    std::shared_lock guard(s.lock);
    return s.packs;
}

uint64_t ResourceFS::mount_generation() { return state().mounts.load(); }

bool ResourceFS::exists(std::string_view path) {
    std::string name;
    if (!to_physfs(path, name)) return false;
    FsState& s = state();
    std::shared_lock guard(s.lock);
    if (s.initialized && native(s)) return native_kind(s, name) != Kind::MISSING;
    PHYSFS_Stat st{};
    return s.initialized && stat_locked(name, st);
}

bool ResourceFS::is_dir(std::string_view path) {
    std::string name;
    if (!to_physfs(path, name)) return false;
    FsState& s = state();
    std::shared_lock guard(s.lock);
    if (s.initialized && native(s)) return native_kind(s, name) == Kind::FOLDER;
    PHYSFS_Stat st{};
    return s.initialized && stat_locked(name, st) && st.filetype == PHYSFS_FILETYPE_DIRECTORY;
}

bool ResourceFS::is_file(std::string_view path) {
    std::string name;
    if (!to_physfs(path, name)) return false;
    FsState& s = state();
    std::shared_lock guard(s.lock);
    if (s.initialized && native(s)) return native_kind(s, name) == Kind::FILE;
    PHYSFS_Stat st{};
    return s.initialized && stat_locked(name, st) && st.filetype != PHYSFS_FILETYPE_DIRECTORY;
}

namespace {

void append_bytes(std::vector<uint8_t>& to, const uint8_t* bytes, size_t n) { to.insert(to.end(), bytes, bytes + n); }
void append_bytes(std::string& to, const uint8_t* bytes, size_t n) { to.append(reinterpret_cast<const char*>(bytes), n); }

template <class Buffer>
Error read_into(std::string_view path, Buffer& out) {
    std::string name;
    if (!to_physfs(path, name)) return Error::ERR_FILE_BAD_PATH;
    FsState& s = state();
    std::shared_lock guard(s.lock);
    if (!s.initialized) {
        log_error(cat("read of ", path, " before the content root was mounted"));
        return Error::ERR_UNCONFIGURED;
    }
    if (native(s)) return native_read(s, path, name, out);
    // Why a file cannot be read, from a look at what the name is.
    auto unreadable = [&]() -> std::optional<Error> {
        PHYSFS_Stat st{};
        if (!stat_locked(name, st)) {
            log_debug(cat("resource not found: ", path));
            return Error::ERR_FILE_NOT_FOUND;
        }
        if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
            log_debug(cat("resource is a folder: ", path));
            return Error::ERR_FILE_CANT_OPEN;
        }
        return std::nullopt;
    };
    // Every look-up walks each folder of the path (links are refused), so with the content tree
    // alone the file is opened straight away and only a failure is looked into. A pack's folder
    // can hide a file of the tree, and opening would look past it: with packs, look first.
    const bool look_first = !s.packs.empty();
    if (look_first)
        if (std::optional<Error> e = unreadable()) return *e;
    PHYSFS_File* file = fs().open_read(name.c_str());
    if (!file) {
        PHYSFS_ErrorCode code = fs().last_error();
        if (!look_first)
            if (std::optional<Error> e = unreadable()) return *e;
        log_debug(cat("could not open resource ", path, ": ", fs().error_text(code)));
        return code == PHYSFS_ERR_NOT_FOUND ? Error::ERR_FILE_NOT_FOUND : Error::ERR_FILE_CANT_OPEN;
    }
    Buffer data;
    PHYSFS_sint64 length = fs().file_length(file);
    if (length > 0) data.reserve(static_cast<size_t>(length));
    // Read to the end rather than trusting the length: it is only what the archive claims.
    uint8_t chunk[16384];
    bool failed = false;
    for (;;) {
        PHYSFS_sint64 got = fs().read_bytes(file, chunk, sizeof(chunk));
        if (got < 0) {
            failed = true;
            break;
        }
        append_bytes(data, chunk, size_t(got));
        if (static_cast<size_t>(got) < sizeof(chunk)) {
            failed = !fs().eof(file);
            break;
        }
    }
    PHYSFS_ErrorCode read_error = failed ? fs().last_error() : PHYSFS_ERR_OK;
    fs().close(file);
    if (failed) {
        // A folder of the tree opens like a file and fails only as it is read.
        if (!look_first)
            if (std::optional<Error> e = unreadable(); e == Error::ERR_FILE_CANT_OPEN) return *e;
        log_debug(cat("could not read resource ", path, ": ", fs().error_text(read_error)));
        return Error::ERR_FILE_CANT_READ;
    }
    out = std::move(data);
    return Error::OK;
}

} // namespace

Error ResourceFS::read_bytes(std::string_view path, std::vector<uint8_t>& out) { return read_into(path, out); }

Error ResourceFS::read_text(std::string_view path, std::string& out) { return read_into(path, out); }

std::vector<std::string> ResourceFS::list_dir(std::string_view path) {
    std::vector<std::string> result;
    std::string name;
    if (!to_physfs(path, name)) return result;
    FsState& s = state();
    std::shared_lock guard(s.lock);
    if (!s.initialized) return result;
    std::vector<std::string> entries;
    if (native(s)) {
        if (!native_list(s, name, entries)) return result;
    } else {
        PHYSFS_Stat st{};
        if (!stat_locked(name, st) || st.filetype != PHYSFS_FILETYPE_DIRECTORY) return result;
        char** list = fs().enumerate_files(name.c_str());
        if (!list) {
            log_debug(cat("could not list ", path, ": ", physfs_error()));
            return result;
        }
        for (char** entry = list; *entry; ++entry) entries.emplace_back(*entry);
        fs().free_list(list);
    }
    for (std::string& entry_name : entries) {
        if (acceptable_entry(entry_name)) {
            result.push_back(std::move(entry_name));
        } else {
            log_debug(cat("skipped entry '", entry_name, "' in ", path));
        }
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

} // namespace eng
