/*
 * Holds one-shot node scripts that do their work in _ready: they show or hide the node, start an
 * animation or swap a label's font. They share no state with one another. Settings are read at
 * that moment only, so a later change does not reach a node that is already up.
 */
#include "src/scripts/scene_utilities.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/font.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/screen_filter.hpp"

namespace qv {

void AutohideGodrays::_ready() {
    // A missing setting reads as 1, which hides the node.
    if (Config::read("video", "vfx_level", 1).to_int() < 2) hide();
}

void CrtVhsAdd::_ready() {
    ScreenFilter* filter = ScreenFilter::singleton();
    // Without a filter singleton the overlay is hidden.
    set_visible(filter && filter->vhs_add);
}

void Shader3dAutoShow::_ready() { show(); }

void AutoHideOnRun::_ready() { hide(); }

void AutoStartAnimationPlayer::_ready() {
    // An empty name is a valid choice and means no autostart; only a name that the player lacks is
    // logged.
    if (anim_name_autostart.empty()) return;
    if (!has_animation(anim_name_autostart)) {
        eng::log_error("AutoStartAnimationPlayer: no animation \"" + anim_name_autostart + "\" in " + get_name().str());
        return;
    }
    play(anim_name_autostart);
}

void ReplaceVeniceFnt::_ready() {
    if (Config::read("gameplay", "lang", "en").to_string() == "en") return;
    eng::Ref<eng::Font> font;
    // A missing file and one that yields no font both leave the reference null and end in the same
    // message.
    if (eng::ResourceLoader::exists(FONT_PATH)) font = eng::ResourceLoader::load(FONT_PATH).cast<eng::Font>();
    if (!font) {
        eng::log_error(std::string("ReplaceVeniceFnt: cannot load ") + FONT_PATH + ", keeping the label's font");
        return;
    }
    // A copy: labels with other outlines share the loaded font.
    eng::Ref<eng::Font> copy = font->duplicate().cast<eng::Font>();
    copy->set_outline_size(outline_size);
    copy->set_outline_color(outline_color);
    add_font_override("font", copy);
    // Sent only once the override is in place; the early returns above send nothing.
    emit_signal("font_replaced");
}

ENG_REGISTER_SCRIPT(AutohideGodrays, "src/scripts/_autohide_godrays");
ENG_REGISTER_SCRIPT(CrtVhsAdd, "src/scripts/_crt_vhs_add");
ENG_REGISTER_SCRIPT(Shader3dAutoShow, "src/scripts/_shader_3d_auto_show");
ENG_REGISTER_SCRIPT(AutoHideOnRun, "src/scripts/auto_hide_on_run");
ENG_REGISTER_SCRIPT(AutoStartAnimationPlayer, "src/scripts/auto_start_animation_player");
ENG_REGISTER_SCRIPT(ReplaceVeniceFnt, "src/scripts/replace_venice_fnt");

} // namespace qv
