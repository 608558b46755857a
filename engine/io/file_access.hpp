#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"

namespace eng {

// OS files: the per-user data folder (user://) and absolute paths the player chose. res:// is
// read through ResourceFS and is never written.
//
// Error codes, the same everywhere below:
//   ERR_FILE_BAD_PATH       a refused path: empty, escaping its root, a bare relative path where
//                           an OS file is meant, a NUL byte
//   ERR_FILE_NO_PERMISSION  a write to res://, or the OS said no
//   ERR_FILE_NOT_FOUND      the file or folder is missing
//   ERR_FILE_CANT_OPEN      it could not be opened (a missing parent folder, a folder where a
//                           file was expected)
//   ERR_FILE_CANT_READ / ERR_FILE_CANT_WRITE   the data did not get through

// $QV_USER_DIR, else $XDG_DATA_HOME/quenvar-ruzad-ashgild, else ~/.local/share/quenvar-ruzad-ashgild.
// Not created here: see ensure_user_data_dir.
std::string user_data_dir();
// Overrides the above (tests); an empty text drops the override.
void set_user_data_dir(const std::string& dir);
Error ensure_user_data_dir();
// $QV_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR from the xdg-user-dirs file, else ~/Documents.
std::string documents_dir();
// The folder of the running program ("." when the OS will not say).
std::string executable_dir();

// "user://saves/a" -> "<user dir>/saves/a" (false when it escapes); absolute OS paths pass
// through unchanged. res:// has no OS path (it may live in a pack) and bare relative paths mean
// nothing here: both give false.
bool globalize_path(std::string_view path, std::string& out);

// Whole files from res:// or a bare resource path (through ResourceFS), user:// or absolute paths.
// Only regular files are read: a folder, a FIFO or a device is ERR_FILE_CANT_OPEN and is never
// opened for a blocking read. out is replaced only on success. A file of more than `max_bytes`
// is ERR_PARAMETER_RANGE_ERROR and is not read into memory.
Error read_file(std::string_view path, std::vector<uint8_t>& out, size_t max_bytes = SIZE_MAX);
Error read_file_text(std::string_view path, std::string& out);

// Atomic replace: "<name>.tmp<random>" in the same folder, written, fsynced, renamed over the
// target, then the folder fsynced. Every failure returns its code, removes the temporary file and
// leaves the old file as it was. The parent folder must exist (see make_dir_recursive). A crash
// can still leave a temporary file: the next write of the same file removes it first.
Error write_file_atomic(std::string_view path, std::span<const uint8_t> data);
Error write_file_atomic(std::string_view path, std::string_view text);
// Removes the temporary files that interrupted atomic writes left in a folder (start-up calls it
// for the folders it writes). Never touches the files they belonged to. ERR_FILE_NOT_FOUND for a
// missing folder.
Error remove_write_leftovers(std::string_view folder);

// Sets a damaged file's bytes aside before it is replaced: "<path>.broken", or the first free of
// "<path>.broken.1" .. ".broken.999" when earlier copies are there. Never writes over anything;
// ERR_ALREADY_EXISTS once every name is taken. `kept_as` gets the name used.
inline constexpr const char* BROKEN_SUFFIX = ".broken";
inline constexpr int BROKEN_COPY_LIMIT = 1000;
Error keep_broken_copy(std::string_view path, std::span<const uint8_t> data, std::string* kept_as = nullptr);
Error keep_broken_copy(std::string_view path, std::string_view text, std::string* kept_as = nullptr);

// Plain streaming writes (logs, exports) with every error reported. Not atomic: a reader may see a
// half-written file. The first error sticks: later writes and close() return it.
class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter(); // closes, logging an error nobody asked for
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;

    Error open(std::string_view path, bool append = false);
    Error write(std::span<const uint8_t> data);
    Error write(std::string_view text);
    Error flush();              // hands buffered bytes to the OS
    Error sync();               // flush and fsync
    Error close();              // flush and close; OK when nothing is open
    bool is_open() const { return _fd >= 0; }
    const std::string& os_path() const { return _os_path; }

private:
    Error _write_out(const uint8_t* data, size_t size);

    int _fd = -1;
    Error _error = Error::OK;
    std::string _os_path;
    std::vector<uint8_t> _buffer;
};

// res:// and bare resource paths are answered by ResourceFS; the others by the OS (following
// symbolic links).
bool file_exists(std::string_view path);
bool dir_exists(std::string_view path);

Error make_dir_recursive(std::string_view path); // ERR_ALREADY_EXISTS when a file is in the way
Error remove_file(std::string_view path);        // files only: ERR_FILE_CANT_OPEN for a folder
Error remove_dir(std::string_view path);         // empty folders only
// user://, absolute, or res:// (through ResourceFS); sorted; no "." or "..".
Error list_dir(std::string_view path, std::vector<std::string>& out);

std::string md5_hex(std::span<const uint8_t> data);
std::string md5_hex(std::string_view text);
Error file_md5_hex(std::string_view path, std::string& out);
// 64 lower-case hex digits.
std::string sha256_hex(std::span<const uint8_t> data);

} // namespace eng
