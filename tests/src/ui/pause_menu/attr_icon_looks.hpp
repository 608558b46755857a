#pragma once

// What a row of elemental icons shows, icon by icon: "<element frame>:<sheet>" such as
// "1:elemental_red" for a red PYRO.

#include <string>
#include <vector>

#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "src/ui_elements/attrb_icon_elemental.hpp"

namespace qv::test {

inline std::string icon_look(const eng::Node* icon) {
    const auto* sprite = icon ? icon->get_node_as<eng::Sprite>("Sprite") : nullptr;
    if (!dynamic_cast<const AttrbIconElemental*>(icon) || !sprite || !sprite->get_texture()) return "<no icon>";
    std::string sheet = sprite->get_texture()->get_image_path();
    sheet = sheet.substr(sheet.rfind('/') + 1);
    sheet = sheet.substr(0, sheet.find('.'));
    return std::to_string(sprite->get_frame()) + ":" + sheet;
}

inline std::vector<std::string> icon_looks(const eng::Node* row) {
    std::vector<std::string> out;
    if (row)
        for (const eng::Node* icon : row->get_children()) out.push_back(icon_look(icon));
    return out;
}

} // namespace qv::test
