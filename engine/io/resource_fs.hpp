#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"

namespace eng {

// Read-only access to res://: the content tree with zip packs layered over it (PhysicsFS, opened
// when the first pack is mounted; the tree alone is read straight from the kernel).
// `path` may be "res://x/y" or "x/y"; both mean the same resource. Anything else (user://,
// absolute, escaping, empty) is refused with ERR_FILE_BAD_PATH. Symbolic links inside the content
// tree are not followed. Nothing here writes: PhysicsFS has no write folder.
// Calls are safe from several threads; mounting while another thread reads is serialised.
class ResourceFS {
public:
    // Mounts content_root (a folder) at the root, below every pack. Calling it again starts
    // over: every pack is unmounted and the new root replaces the old one.
    // ERR_FILE_NOT_FOUND when the folder is missing or not a folder, ERR_CANT_OPEN otherwise.
    static Error init(const std::string& content_root);
    static void shutdown();
    static bool is_initialized();
    static std::string content_root();

    // A zip archive of any extension (".pck" is ours). A later mount overrides earlier ones and
    // the content tree; mounting a pack that is already mounted moves it to the front.
    // ERR_UNCONFIGURED before init, ERR_FILE_NOT_FOUND for a missing file, ERR_FILE_UNRECOGNIZED
    // for a folder or a file that is not an archive. Packs hold data only.
    static Error mount_pack(const std::string& os_path);
    // ERR_DOES_NOT_EXIST when the pack is not mounted.
    static Error unmount_pack(const std::string& os_path);
    // Mounted packs, front (winning) first.
    static std::vector<std::string> mounted_packs();
    // Changes with every init, shutdown, mount and unmount: what was found before may be gone.
    static uint64_t mount_generation();

    static bool exists(std::string_view path);
    static bool is_dir(std::string_view path);
    // A file that is not a folder, in one look-up.
    static bool is_file(std::string_view path);

    // out is replaced only on success. ERR_FILE_NOT_FOUND when missing, ERR_FILE_CANT_OPEN for a
    // folder, ERR_FILE_CANT_READ for a failed read, ERR_UNCONFIGURED before init.
    static Error read_bytes(std::string_view path, std::vector<uint8_t>& out);
    // The bytes as they are (no BOM or line-ending changes).
    static Error read_text(std::string_view path, std::string& out);

    // Entries of a folder (files and sub-folders, no "." or "..", no names that are ".." or
    // contain a separator: packs can smuggle those in), sorted, including what packs add.
    // Empty for a missing folder, a file or a refused path.
    static std::vector<std::string> list_dir(std::string_view path);
};

} // namespace eng
