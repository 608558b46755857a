#pragma once

// The real interface from its scene in the world room, in place of the recording one: for the
// pause frame, the death screen and what the heroine's fixture reaches of them.

#include <string>

#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {

// An interface made in code, with no scene under it, in place of the room's recording one.
inline GameInterface* add_bare_interface(eng::Node* room) {
    auto* gi = new GameInterface();
    gi->set_name("GameInterface");
    gi->reparent_scenario = false;
    room->add_child(gi);
    return gi;
}

class InterfaceTest : public WorldTest {
protected:
    static constexpr double ENTRY_SECONDS = 1.0; // the ready timer, the black fade and the loading lock

    void SetUp() override {
        WorldTest::SetUp();
        ui->free();
        ui = nullptr;
        data().set("player_hp_now", int64_t(50));
        data().set("player_hp_max", int64_t(50));
    }
    // The interface of the room, ready for play once the entry has passed when `settle`.
    GameInterface* enter(bool settle = true) {
        gi = instance_as<GameInterface>("src/ui/game_interface");
        if (!gi) return nullptr;
        gi->reparent_scenario = false;
        room->add_child(gi);
        if (settle) tree.step_seconds(ENTRY_SECONDS);
        return gi;
    }
    template <class T = eng::Node>
    T* node(const char* path) const {
        return gi ? gi->get_node_as<T>(path) : nullptr;
    }
    bool shown(const char* path) const {
        auto* item = node<eng::CanvasItem>(path);
        return item && item->is_visible();
    }
    bool menu_open() const { return gi && gi->is_menu_open() && shown("CtrlPause"); }
    void own(GVar::EC_ABILITY ability) {
        data().get("player_ec_ability").to_array().push_back(int64_t(ability));
    }

    GameInterface* gi = nullptr;
};

} // namespace qv::test
