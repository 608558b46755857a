/*
 * Finds resource packs in the mods folder and in subscribed store items, mounts them in a fixed
 * order and records what the mounted mods say about themselves. load_mods() drives it all: it
 * clears the two lists, passes the platform and folder checks, collects the packs, mounts the main
 * pack first and the mods after it, then reads the metadata. Both sources are filtered by
 * packs_in(), and a pack that fails to mount is logged without stopping the rest.
 */
#include "src/classes/mod_loader.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/store_services.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/mod_data.hpp"

namespace qv {

namespace fs = std::filesystem;

namespace {

bool has_pack_extension(const std::string& name) {
    const std::string ext = ModLoader::PACK_EXTENSION;
    // The strict comparison refuses a file named just ".pck", and the case must match, so "a.PCK"
    // is not taken.
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// Whether `inner` (already resolved) lies inside `folder` (already resolved).
bool lies_inside(const fs::path& inner, const fs::path& folder) {
    auto f = folder.begin(), i = inner.begin();
    // Paths are compared part by part, not as text: /mods2/a.pck is not inside /mods, because the
    // part "mods2" differs from "mods".
    for (; f != folder.end(); ++f, ++i)
        if (i == inner.end() || *i != *f) return false;
    // Equal paths leave i at its end, so the folder does not count as lying inside itself.
    return i != inner.end();
}

// The packs of one folder by name, each a regular file that stays inside the folder once links
// are followed: a link or a crafted name must not pull in a file from elsewhere on the disk.
std::vector<std::string> packs_in(const std::string& folder_text, const char* where) {
    std::vector<std::string> out;
    std::error_code ec;
    // The folder is resolved too, so that both sides of lies_inside() have the same form. A
    // missing folder sets ec and gives an empty list.
    fs::path folder = fs::canonical(fs::path(folder_text).lexically_normal(), ec);
    if (ec || !fs::is_directory(folder, ec)) return out;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    // Directory iteration has no promised order. Sorting fixes the mounting order, so b.pck comes
    // after a.pck, and wins over it, on each run.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        if (!has_pack_extension(name)) continue;
        // A separate error code for each entry: one broken link skips that entry and leaves the
        // others alone.
        std::error_code link_ec;
        fs::path real = fs::canonical(entry, link_ec);
        if (link_ec || !lies_inside(real, folder)) {
            eng::log_warning(eng::cat("mods: ", entry.string(), " leads outside ", where, "; skipped"));
            continue;
        }
        if (!fs::is_regular_file(real, link_ec)) continue;
        // The resolved path is kept, so mounting uses the path that was checked and not the link.
        out.push_back(real.string());
    }
    return out;
}

} // namespace

ModLoader::ModLoader()
    : mods_folder((fs::path(eng::documents_dir()) / MODS_FOLDER_NAME).string()),
      main_pack((fs::path(eng::executable_dir()) / MAIN_PACK_NAME).string()) {}

bool ModLoader::check_mods_folder() {
    std::error_code ec;
    if (fs::is_directory(mods_folder, ec)) return true;
    fs::create_directories(mods_folder, ec);
    if (ec) {
        eng::log_info(eng::cat("Error loading mods folder: ", ec.value()));
        return false;
    }
    return true;
}

std::vector<std::string> ModLoader::_folder_packs() const { return packs_in(mods_folder, "the mods folder"); }

std::vector<std::string> ModLoader::_workshop_packs() const {
    std::vector<std::string> out;
    eng::StoreServices& store = eng::store_services();
    if (!store.is_running()) return out;
    std::vector<uint64_t> items;
    if (store.get_subscribed_items(items) != eng::Error::OK) return out;
    for (uint64_t item : items) {
        eng::WorkshopInstallInfo info;
        if (store.get_item_install_info(item, info) != eng::Error::OK || info.folder.empty()) continue;
        std::string folder = info.folder;
        // Where a backslash is an ordinary character, fs::path would take a Windows-style folder
        // as one single name.
        std::replace(folder.begin(), folder.end(), '\\', '/');
        for (std::string& pack : packs_in(folder, "its Workshop item")) out.push_back(std::move(pack));
    }
    return out;
}

void ModLoader::_mount(const std::string& path) {
    if (eng::ResourceFS::mount_pack(path) == eng::Error::OK) {
        eng::log_info(eng::cat("Mod pck loaded: ", path));
        _loaded.push_back(path);
    } else {
        eng::log_info(eng::cat("Error loading mod file: ", path));
    }
}

void ModLoader::load_mods() {
    _found.clear();
    _loaded.clear();
    if (!Features::check("pc")) {
        eng::log_info("Mod support only for PC");
        return;
    }
    // Comes before the editor check, so a run in the editor still creates the folder.
    if (!check_mods_folder()) return;
    if (Features::check("editor")) {
        eng::log_info("Mods load skipped in editor");
        return;
    }
    const std::vector<std::string> folder = _folder_packs();
    const std::vector<std::string> workshop = _workshop_packs();
    // Without any mod the main pack is not mounted here either, and no metadata is read.
    if (folder.empty() && workshop.empty()) return;
    _found = folder;
    _found.insert(_found.end(), workshop.begin(), workshop.end());

    // The game's own pack goes underneath, so that the mods override it and not the reverse.
    std::error_code ec;
    if (fs::is_regular_file(main_pack, ec)) _mount(fs::path(main_pack).lexically_normal().string());
    else eng::log_info("Original pck file not found.");
    for (const std::string& pack : folder) {
        eng::log_info("reading mods in modsfolder...");
        _mount(pack);
    }
    for (const std::string& pack : workshop) {
        eng::log_info("reading mods in workshop...");
        _mount(pack);
    }
    // Has to follow the last mount, since it lists "mods" through ResourceFS, where the packs put
    // their files.
    _read_metadata();
}

void ModLoader::_read_metadata() {
    VarsGlobal* vars = VarsGlobal::singleton();
    for (const std::string& sub : eng::ResourceFS::list_dir("mods")) {
        const std::string folder = "mods/" + sub;
        if (!eng::ResourceFS::is_dir(folder)) continue;
        const std::string path = folder + "/metadata";
        if (!eng::ResourceLoader::exists(path)) continue;
        // Fresh from the files: a pack mounted just now may have replaced it.
        eng::Ref<eng::Resource> res = eng::ResourceLoader::load(path, false);
        auto* data = dynamic_cast<ModData*>(res.get());
        if (!data) {
            eng::log_warning(eng::cat("mods: ", path, " is not a mod record; skipped"));
            continue;
        }
        if (!vars) continue;
        eng::Dictionary info;
        info.set("author", data->author);
        info.set("description", data->description);
        info.set("version_string", data->version_string);
        // Keyed by the record's own id, not its folder name, so of two records with the same id
        // the one listed later stays.
        vars->mods_installed_info.set(data->id, info);
    }
}

} // namespace qv
