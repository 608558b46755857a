/*
 * Fills and plays the pop-up for an unlocked achievement. show_notif looks the record up by its
 * identifier, writes the name, resolves the picture through icon_for and restarts the "show"
 * animation. icon_for is static and keeps no state, so it also serves callers that have no pop-up.
 */
#include "src/ui_elements/achievement_notif.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/achievments.hpp"

namespace qv {

namespace {
eng::Ref<eng::Texture> load_texture(const std::string& path) {
    eng::Ref<eng::Resource> res = eng::ResourceLoader::load(path);
    // A resource of another kind, or none at all, casts to null, which icon_for takes as a missing
    // picture.
    return eng::Ref<eng::Texture>(dynamic_cast<eng::Texture*>(res.get()));
}
} // namespace

eng::Ref<eng::Texture> AchievementNotif::icon_for(const eng::Value& path) {
    // Only through the loader, which refuses paths outside the content.
    eng::Ref<eng::Texture> tex;
    if (path.type() == eng::ValueType::STRING && !path.to_string().empty()) {
        const std::string p = path.to_string();
        // Art is written as text sheets: a picture named as an image may be stored as one.
        const std::string sheet = p.size() > 4 && p.ends_with(".png") ? p.substr(0, p.size() - 4) + ".pxt" : p;
        // For "a/b.png" the alternative is "a/b.pxt". Either one being present is enough, but the
        // load still asks for the original name and leaves finding the sheet to the loader.
        if (eng::ResourceLoader::exists(p) || eng::ResourceLoader::exists(sheet)) tex = load_texture(p);
    }
    if (!tex) {
        eng::log_debug("AchievementNotif: no such picture, the default one shows");
        // The default takes the same route, so the result can still be null if that picture does
        // not load either.
        tex = load_texture(DEFAULT_ICON);
    }
    return tex;
}

void AchievementNotif::bind_members(eng::ClassBinder<AchievementNotif>& b) {
    b.method("show_notif", &AchievementNotif::show_notif);
}

// Keeps the pop-up running while the game is paused.
void AchievementNotif::_ready() { set_pause_mode(eng::PauseMode::PROCESS); }

void AchievementNotif::show_notif(const std::string& id_achievement) {
    Achievments* ach = Achievments::singleton();
    const eng::Dictionary data = ach ? ach->get_ach_data(id_achievement) : eng::Dictionary();
    if (auto* title = get_node_as<eng::Label>("LblTitle")) {
        // The name is to appear exactly as the record gives it, so the label must not look it up
        // as a translation key.
        title->set_translate(false);
        const eng::Value name = data.get("name", "");
        title->set_text(name.type() == eng::ValueType::STRING ? name.to_string() : std::string());
    }
    if (auto* icon = get_node_as<eng::TextureRect>("IconAchievement")) {
        eng::Ref<eng::Texture> tex = icon_for(data.get("imgpath", ""));
        icon->set_texture(tex);
    }
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show")) {
        // Stopping first makes a second achievement start the animation over when one is still
        // showing.
        anim->stop();
        anim->play("show");
    }
}

ENG_REGISTER_SCRIPT(AchievementNotif, "src/ui_elements/achievement_notif");

} // namespace qv
