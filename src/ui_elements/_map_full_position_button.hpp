#pragma once

#include <string>

#include "engine/ui/texture_button.hpp"

namespace qv {

// One station of the travel map: the room it leads to, its marker lit while focused.
class MapFullPositionButton : public eng::TextureButton {
    ENG_CLASS(MapFullPositionButton, eng::TextureButton)
public:
    static constexpr const char* GROUP = "map_full_button";

    std::string scene_path;

    static void bind_members(eng::ClassBinder<MapFullPositionButton>& b);
    void _ready() override;

    void _on_focus_entered();
    void _on_focus_exited();

private:
    void _show(const char* anim, const char* indicator);
};

} // namespace qv
