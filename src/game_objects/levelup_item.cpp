/*
 * Grants a permanent increase to one player statistic when its detection area is entered, and
 * keeps itself from being granted twice. set_type and _ready settle which statistic it is and how
 * it looks; the area's signal then leads through the handler to _raise, which writes the new
 * number. Both the statistics and the list of taken identities live in VarsGlobal's game_data,
 * which _ready consults before anything else is set up.
 */
#include "src/game_objects/levelup_item.hpp"

#include <algorithm>

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {

// The glow of each kind of raise, by type.
constexpr const char* TYPE_COLORS[LevelupItem::TYPE_COUNT] = {"e50000", "002aec", "1db108", "e98dea",
                                                               "58e0cd", "002aec", "86ffffff"};

struct Raise {
    const char* stat;     // the key that rises
    const char* now;      // the current value set to the new maximum, or null
    const char* label;    // translation key of the banner
    bool max_suffix;      // " Max" after the label
};
// Rows follow the order of LevelupItem::Type, since _raise picks its row with type; a new kind
// needs a row here and in TYPE_COLORS.
constexpr Raise RAISES[LevelupItem::TYPE_COUNT] = {
    {"player_atk", nullptr, "ATK_TITLE", true},
    {"player_def", nullptr, "DEF_TITLE", true},
    {"player_int", nullptr, "INT_TITLE", true},
    {"player_hp_max", "player_hp_now", "HP_TITLE", true},
    {"player_mp_max", "player_mp_now", "MP_TITLE", true},
    {"player_potions_max", nullptr, "POTIONMAX_TITLE", false},
    {"player_sp_max", "player_sp_now", "SP_TITLE", true},
};

} // namespace

void LevelupItem::bind_members(eng::ClassBinder<LevelupItem>& b) {
    b.property("ide", &LevelupItem::ide);
    b.property("type", &LevelupItem::get_type, &LevelupItem::set_type);
    b.property("amount", &LevelupItem::amount);
}

// Clamping keeps type a valid index into both tables: 9 becomes 6 and -1 becomes 0, each with an
// error logged.
void LevelupItem::set_type(int64_t t) {
    type = std::clamp<int64_t>(t, 0, TYPE_COUNT - 1);
    if (t != type) eng::log_error(eng::cat("LevelupItem ", get_name(), ": type ", t, " is not 0..6"));
    _apply_look();
}

// Each child is tested, because set_type can run before the scene's children are in place; _ready
// calls this again.
void LevelupItem::_apply_look() {
    const eng::Color c = eng::Color::html(TYPE_COLORS[type]);
    auto* sprite = get_node_as<eng::Sprite>("Sprite");
    if (sprite) sprite->set_frame(int(type));
    if (auto* particles = get_node_as<eng::CPUParticles2D>("Particles")) particles->set_param_color(c);
    if (auto* shine = get_node_as<eng::CanvasItem>("Sprite/Shine")) shine->set_modulate(c);
    if (auto* light = get_node_as<eng::Light2D>("Sprite/Light2DCustom")) light->set_color(c);
}

void LevelupItem::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const bool owned = vars && vars->game_data.get("levelup_items", eng::Array()).to_array().has(ide);
    // An item without an identity could not be told apart in levelup_items, so it goes, just like
    // one already taken.
    if (ide.empty() || owned) {
        queue_free();
        return;
    }
    _apply_look();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("idle"))
        anim->play("idle");
    if (auto* area = get_node_as<eng::Area2D>("AreaDetectPlayer"))
        area->connect("area_entered", eng::callable_mp(this, &LevelupItem::_on_AreaDetectPlayer_area_entered));
    else
        eng::log_error(eng::cat("LevelupItem ", get_path(), ": no AreaDetectPlayer, it can never be taken"));
}

// Needs VarsGlobal to exist, which the caller has checked. A stat not yet stored counts as 0. With
// type HP, amount 10 and a maximum of 100, both player_hp_max and player_hp_now become 110, so the
// raise also refills her.
std::string LevelupItem::_raise() {
    const Raise& r = RAISES[type];
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t raised = vars->game_data.get(r.stat, 0).to_int() + amount;
    vars->game_data.set(r.stat, raised);
    if (r.now) vars->game_data.set(r.now, raised);
    return r.max_suffix ? eng::tr(r.label) + " Max" : eng::tr(r.label);
}

void LevelupItem::_on_AreaDetectPlayer_area_entered(eng::Node*) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (_taken || !vars) return;
    // Set before the raise so that a second area entering cannot apply it again.
    _taken = true;
    eng::Value& taken = vars->game_data[eng::Value("levelup_items")];
    if (!taken.as_array()) taken = eng::Array();
    taken.to_array().push_back(ide);
    const std::string label = _raise();
    FuncsRoom::call_interface("show_levelup_message", {eng::format_text("%s +%d", {label, amount})});
    if (auto* sprite = get_node_as<eng::CanvasItem>("Sprite")) sprite->hide();
    if (auto* particles = get_node_as<eng::CPUParticles2D>("Particles")) particles->set_emitting(false);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->stop();
    if (auto* light = get_node_as<eng::Light2D>("Sprite/Light2DCustom")) light->set_enabled(false);
    // Deferred because this runs inside the area's own signal.
    if (auto* area = get_node_as<eng::Area2D>("AreaDetectPlayer")) area->set_deferred("monitoring", false);
}

ENG_REGISTER_SCRIPT(LevelupItem, "src/game_objects/levelup_item");

} // namespace qv
