/*
 * Chooses sky textures from the system clock once, at `_ready`, then moves two of the layers by
 * the same step every frame. The phase is not looked at again, so a room left open past noon or 18
 * h keeps the sky it started with.
 */
#include "src/game_objects/backgrounds/ocean_sky.hpp"

#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr int NOON_FROM = 12; // h
constexpr int NIGHT_FROM = 18;

// A null node or one that is not a sprite fails the cast and is skipped.
void put_texture(eng::Node* node, const std::string& file) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) sprite->set_texture(eng::Texture::load_or_placeholder(file));
}
} // namespace

void OceanSky::bind_members(eng::ClassBinder<OceanSky>& b) {
    b.property("auto_dayphase_textures", &OceanSky::auto_dayphase_textures);
    b.property("speed", &OceanSky::speed);
    b.property("dir", &OceanSky::dir);
}

// Tests the latest hour first, so each check needs only a lower bound: 18 gives "night", 17 falls
// through to "noon", 11 to "day".
const char* OceanSky::day_phase(int hour) {
    if (hour >= NIGHT_FROM) return "night";
    if (hour >= NOON_FROM) return "noon";
    return "day";
}

void OceanSky::_ready() {
    _hide_below_full_vfx({"ParallaxLayer3/Waves"});
    _phase = day_phase(eng::OS::get().get_datetime().hour);
    // The phase is stored before this return, so `get_phase` follows the hour even with the
    // textures left alone. By day the scene's own textures stay.
    if (_phase == "day" || !auto_dayphase_textures) return;
    const std::string stem = ART_FOLDER + _phase;
    put_texture(get_node_or_null("ParallaxLayer/DayBack"), stem + "_back.png");
    put_texture(get_node_or_null("ParallaxLayer/DayBack2"), stem + "_back.png");
    // Groups are searched through the whole tree, so sprites in them are retextured wherever they
    // sit.
    for (eng::Node* n : get_tree()->get_nodes_in_group("ocean_sky_clouds_sprites")) put_texture(n, stem + "_clouds.png");
    for (eng::Node* n : get_tree()->get_nodes_in_group("ocean_sky_middle_sprites")) put_texture(n, stem + "_middle.png");
}

void OceanSky::_process(double delta) {
    const eng::Vector2 motion = eng::Vector2(-speed, 0) * delta * double(dir);
    _drift("ParallaxLayer2", motion);
    _drift("ParallaxLayer4", motion);
}

ENG_REGISTER_SCRIPT(OceanSky, "src/game_objects/backgrounds/ocean_sky");

} // namespace qv
