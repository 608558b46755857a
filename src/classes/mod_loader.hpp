#pragma once

#include <string>
#include <vector>

namespace qv {

// Mounts the players' resource packs over res:// at start-up: the packs of the mods folder, then
// those of subscribed Workshop items, each later one winning over the earlier ones, with the
// game's own main pack underneath. Packs are zip archives of data; no code in them ever runs.
class ModLoader {
public:
    static constexpr const char* MODS_FOLDER_NAME = "Quenvar Ruzad Vask Mods";
    static constexpr const char* MAIN_PACK_NAME = "qn_vask.pck";
    static constexpr const char* PACK_EXTENSION = ".pck";

    // OS paths; the defaults are the documents folder and the executable's folder.
    std::string mods_folder;
    std::string main_pack;

    ModLoader();

    void load_mods();
    // Makes the mods folder when missing. False (and a line saying why) when it cannot.
    bool check_mods_folder();

    // The packs found in the mods folder, then in Workshop items, in mounting order.
    const std::vector<std::string>& get_found_packs() const { return _found; }
    // What actually got mounted, main pack included, in mounting order.
    const std::vector<std::string>& get_loaded_packs() const { return _loaded; }

private:
    std::vector<std::string> _folder_packs() const;
    std::vector<std::string> _workshop_packs() const;
    void _mount(const std::string& path);
    void _read_metadata();

    std::vector<std::string> _found;
    std::vector<std::string> _loaded;
};

} // namespace qv
