#pragma once

#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"

namespace qv {

// The record a mod carries in its sub-folder of res://mods ("metadata"). The hooks are the game's
// own and do nothing here: a pack only brings data, so nothing of a mod ever runs.
class ModData : public eng::Resource {
    ENG_CLASS(ModData, eng::Resource)
public:
    std::string id = "mycustommod";
    std::string author = "Unknown";
    std::string description;
    std::string version_string = "1.0";
    eng::Array modified_files;
    eng::Array modified_dirs;
    eng::Array translations;

    static void bind_members(eng::ClassBinder<ModData>& b);

    void init_content() {}
    void on_title_screen() {}
};

} // namespace qv
