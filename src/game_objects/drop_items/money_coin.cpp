/*
 * Turns an amount written as text into a drawing and, on pickup, into money. LOOKS is the single
 * list of valid amounts: is_amount() and _ready_pickup() both search it through look_of().
 * _ready_pickup() runs first and frees a coin that was already taken or has an unknown amount, so
 * _take() only sees amounts from the table.
 */
#include "src/game_objects/drop_items/money_coin.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double POP_IMPULSE = 120.0;

// One row per amount. A null texture keeps the one set in the scene, and frame is read only for
// the bag.
struct Look {
    const char* amount;
    const char* node;    // which drawing shows it
    const char* texture; // for the stack, when not its own
    int frame;           // for the bag
};
constexpr Look LOOKS[] = {
    {"1", "Coin", nullptr, 0},
    {"5", "Sprite", nullptr, 0},
    {"50", "Sprite", "assets/sprites/coins_50.png", 0},
    {"100", "Sprite", "assets/sprites/coins_100.png", 0},
    {"500", "Bag", nullptr, 0},
    {"1000", "Bag", nullptr, 1},
    {"5000", "Bag", nullptr, 2},
};
const char* const DRAWINGS[] = {"Coin", "Sprite", "Bag"};

// Compares the exact text, so "50" is found but "050" is not. Returns null for an unknown amount.
const Look* look_of(const std::string& amount) {
    for (const Look& l : LOOKS)
        if (amount == l.amount) return &l;
    return nullptr;
}
} // namespace

void MoneyCoin::bind_members(eng::ClassBinder<MoneyCoin>& b) { b.property("money", &MoneyCoin::money); }

bool MoneyCoin::is_amount(const std::string& amount) { return look_of(amount) != nullptr; }

bool MoneyCoin::_ready_pickup() {
    // Checked first, so a coin taken earlier goes without popping up or logging.
    if (_flag_set()) {
        queue_free();
        return false;
    }
    const Look* look = look_of(money);
    if (!look) {
        eng::log_error(eng::cat("MoneyCoin ", get_path(), ": no coin of \"", money, "\""));
        queue_free();
        return false;
    }
    // Negative Y is up.
    apply_central_impulse({0, -POP_IMPULSE});
    // Shows the chosen drawing and hides the other two: "500" leaves only the bag visible.
    for (const char* drawing : DRAWINGS)
        if (auto* s = get_node_as<eng::Sprite>(drawing)) s->set_visible(std::string(drawing) == look->node);
    auto* shown = get_node_as<eng::Sprite>(look->node);
    if (shown && look->texture) shown->set_texture_path(look->texture);
    if (shown && std::string(look->node) == "Bag") shown->set_frame(look->frame);
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // The single coin is left out; only stacks and bags play this animation.
    if (std::string(look->node) != "Coin" && anim && anim->has_animation("show")) anim->play("show");
    return true;
}

void MoneyCoin::_take() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("coin_get");
    // Converts the text to a number: "50" adds 50, so 120 becomes 170.
    const int64_t amount = eng::Value(money).to_int();
    if (VarsGlobal* vars = VarsGlobal::singleton()) {
        vars->game_data.set("player_money", vars->game_data.get("player_money", 0).to_int() + amount);
        if (eng::Node* ui = vars->GameInterface.get()) ui->call("show_notif_item_obtained", eng::cat("C$ ", amount));
    }
    _add_flag();
    queue_free();
}

ENG_REGISTER_SCRIPT(MoneyCoin, "src/game_objects/drop_items/money_coin");

} // namespace qv
