/*
 * Keeps a list of owner ids and pauses the tree while the id of a living object is in it. A change
 * made by hold, release or clear goes through _apply, which works the state out afresh from the
 * list and hands it to the tree. Owners are kept as ids, so one that was freed without letting go
 * counts as gone. A node that holds is also watched through its tree_exiting signal, which leads
 * back into release.
 */
#include "src/autoload/game_pause.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

namespace qv {

namespace {

eng::ObjectID g_singleton;

} // namespace

GamePause::GamePause() {
    g_singleton = get_instance_id();
    set_name("GamePause");
    set_pause_mode(eng::PauseMode::PROCESS);
}

GamePause::~GamePause() {
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

GamePause* GamePause::singleton() { return dynamic_cast<GamePause*>(eng::ObjectDB::get(g_singleton)); }

void GamePause::bind_members(eng::ClassBinder<GamePause>& b) {
    b.method("hold", &GamePause::hold);
    b.method("release", &GamePause::release);
    b.method("is_paused", &GamePause::is_paused);
    b.method("is_held_by", &GamePause::is_held_by);
    b.method("clear", &GamePause::clear);
    b.method("_on_owner_tree_exiting", &GamePause::_on_owner_tree_exiting);
}

void GamePause::hold(eng::Object* owner) {
    if (!owner) {
        eng::log_debug("GamePause: a hold without an owner is refused");
        return;
    }
    _forget_gone();
    if (is_held_by(owner)) return;
    _holds.push_back(owner->get_instance_id());
    if (auto* node = dynamic_cast<eng::Node*>(owner)) {
        const eng::Callable leave = eng::callable_mp(this, &GamePause::_on_owner_tree_exiting);
        // The owner is bound to the signal, so that _on_owner_tree_exiting knows whose hold to
        // release.
        if (!node->is_connected("tree_exiting", leave)) node->connect("tree_exiting", leave, eng::Array{eng::Value(owner)});
    }
    _apply();
}

void GamePause::release(eng::Object* owner) {
    if (!owner) return;
    std::erase(_holds, owner->get_instance_id());
    if (auto* node = dynamic_cast<eng::Node*>(owner)) {
        const eng::Callable leave = eng::callable_mp(this, &GamePause::_on_owner_tree_exiting);
        if (node->is_connected("tree_exiting", leave)) node->disconnect("tree_exiting", leave);
    }
    _forget_gone();
    _apply();
}

bool GamePause::is_paused() const { return get_hold_count() > 0; }

bool GamePause::is_held_by(const eng::Object* owner) const {
    return owner && std::find(_holds.begin(), _holds.end(), owner->get_instance_id()) != _holds.end();
}

void GamePause::clear() {
    eng::SceneTree* tree = get_tree();
    const std::vector<eng::ObjectID> held = _holds;
    std::vector<eng::ObjectID> kept;
    for (eng::ObjectID id : held) {
        auto* node = dynamic_cast<eng::Node*>(eng::ObjectDB::get(id));
        // Only a living autoload node keeps its hold; without a tree none does. A node that loses
        // its hold is disconnected too, or its later exit would call release for a hold that is no
        // longer there.
        if (node && tree && tree->is_autoload(node)) kept.push_back(id);
        else if (node) node->disconnect("tree_exiting", eng::callable_mp(this, &GamePause::_on_owner_tree_exiting));
    }
    _holds = std::move(kept);
    _apply();
}

size_t GamePause::get_hold_count() const {
    // Two ids with one owner freed count as 1. is_paused sees a freed owner at once, while the
    // tree's own flag follows at the next _apply.
    return size_t(std::count_if(_holds.begin(), _holds.end(), [](eng::ObjectID id) { return eng::ObjectDB::get(id); }));
}

void GamePause::_forget_gone() {
    std::erase_if(_holds, [](eng::ObjectID id) { return !eng::ObjectDB::get(id); });
}

void GamePause::_apply() {
    if (eng::SceneTree* tree = get_tree()) tree->set_pause(is_paused());
}

void GamePause::_on_owner_tree_exiting(eng::Object* owner) { release(owner); }

ENG_REGISTER_CLASS(GamePause);

} // namespace qv
