/*
 * Puts a PlayableCharacter marker into a small room and checks that the right character takes its
 * place, that the room hears of it once, and that menu locks and input follow. The fixture keeps
 * the marker between two plain siblings under a root that counts announcements, so both the order
 * of children and the number of calls can be checked. `vars->current_player_char` picks the
 * character and has to be set before the marker is placed. Tests then step three frames, by which
 * time the spawn is done, and find her by node name.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "src/game_objects/characters/playable_character.hpp"
#include "src/game_objects/characters/smol_voduvez.hpp"
#include "src/ui/game_interface.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

// A room root that counts the announcement, as the room scenario does.
class SpawnRoom : public eng::Node2D {
    ENG_CLASS(SpawnRoom, eng::Node2D)
public:
    int added = 0;
    void _on_Playable_character_added() { ++added; }
    static void bind_members(eng::ClassBinder<SpawnRoom>& b) {
        // The class is local to this source file, so game code can reach the counter only through
        // this string name.
        b.method("_on_Playable_character_added", &SpawnRoom::_on_Playable_character_added);
    }
};

class PlayableCharacterTest : public HeroineTest {
protected:
    void SetUp() override {
        HeroineTest::SetUp();
        spawn_room = new SpawnRoom();
        spawn_room->set_name("Scenario");
        room->add_child(spawn_room);
        // Takes index 0, which puts the marker at 1 and "After" at 2; the sibling checks rely on
        // that.
        auto* before = new eng::Node2D();
        before->set_name("Before");
        spawn_room->add_child(before);
    }
    PlayableCharacter* place_marker(eng::Vector2 at, bool can_move = true) {
        auto* m = new PlayableCharacter();
        m->set_name("PlayableCharacter");
        m->set_position(at);
        // Position and flag are set before add_child, so the marker has both when it enters the
        // tree.
        m->can_move = can_move;
        spawn_room->add_child(m);
        auto* after = new eng::Node2D();
        after->set_name("After");
        spawn_room->add_child(after);
        return m;
    }
    // Null as long as no such node exists, and also when a node of that name is of another class.
    Voduvez* heroine() const { return dynamic_cast<Voduvez*>(spawn_room->get_node_or_null("Voduvez")); }

    SpawnRoom* spawn_room = nullptr;
};

TEST_F(PlayableCharacterTest, SpawnsTheHeroineInItsPlaceAndGoes) {
    // Held through an ObjectRef because the marker is gone by the end of the test: the reference
    // then reads null, where a raw pointer would dangle.
    eng::ObjectRef<eng::Node> marker = place_marker({40, -10});
    EXPECT_FALSE(dynamic_cast<PlayableCharacter*>(marker.get())->is_visible());
    frames(1);
    EXPECT_EQ(spawn_room->added, 0);
    frames(1);
    EXPECT_EQ(spawn_room->added, 1) << "two idle frames after the room's ready step";
    frames(1);
    Voduvez* v = heroine();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->get_position(), eng::Vector2(40, -10));
    // She takes the marker's place among the siblings.
    EXPECT_EQ(v->get_index(), 1);
    EXPECT_EQ(spawn_room->get_child(2)->get_name(), "After");
    EXPECT_EQ(spawn_room->added, 1);
    EXPECT_FALSE(marker.get()) << "the marker frees itself";
    EXPECT_EQ(vars->Player.get(), v);
    EXPECT_TRUE(v->enabled_input);
    EXPECT_FALSE(vars->map_button_disabled);
}

TEST_F(PlayableCharacterTest, AMarkerWithoutMovementSpawnsHerStill) {
    place_marker({0, -10}, false);
    frames(3);
    Voduvez* v = heroine();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->enabled_input);
}

TEST_F(PlayableCharacterTest, AHeldDirectionIsReleasedDuringTheAreaTitle) {
    auto* ui = new GameInterface();
    ui->set_name("GameInterface");
    ui->reparent_scenario = false;
    ui->first_entry_area = true;
    room->add_child(ui);
    // Nothing in the test lets go of this action, so it can read as released afterwards only if
    // game code released it.
    hold("ui_right");
    place_marker({0, -10});
    frames(3);
    EXPECT_FALSE(eng::Input::get().is_action_pressed("ui_right"));
}

TEST_F(PlayableCharacterTest, HerChildNamesSpawnTheChildFormInItsPlace) {
    for (const char* name : {"smol_voduvez", "maria"}) {
        SCOPED_TRACE(name);
        vars->current_player_char = name;
        eng::LogCapture log;
        place_marker({40, -10});
        frames(3);
        auto* child = dynamic_cast<SmolVoduvez*>(spawn_room->get_node_or_null("SmolVoduvez"));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->get_position(), eng::Vector2(40, -10));
        EXPECT_EQ(vars->Player.get(), child);
        EXPECT_EQ(spawn_room->get_node_or_null("Voduvez"), nullptr);
        for (const eng::LogRecord& r : log.records()) EXPECT_NE(r.level, eng::LogLevel::Error) << r.text;
        // Both names give a node called "SmolVoduvez", so the first child and the first "After"
        // must go before the second pass, or the lookups could find the old ones.
        child->free();
        if (eng::Node* after = spawn_room->get_node_or_null("After")) after->free();
    }
    // One room root serves both passes: one announcement each makes 2.
    EXPECT_EQ(spawn_room->added, 2);
}

// `locked` is expected of three flags at once. The map has its own field because the two can
// differ: "somebody" is locked and still has `enabled_map` true.
struct LockCase {
    const char* character;
    bool locked;
    bool map_enabled;
};

class PlayableCharacterLocks : public PlayableCharacterTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(PlayableCharacterLocks, MenuLocksFollowWhoPlays) {
    const LockCase& c = GetParam();
    auto* ui = new GameInterface();
    ui->set_name("GameInterface");
    ui->reparent_scenario = false;
    room->add_child(ui);
    vars->current_player_char = c.character;
    eng::LogCapture log; // unknown names have no scene
    place_marker({0, -10});
    frames(3);
    EXPECT_EQ(vars->map_button_disabled, c.locked);
    EXPECT_EQ(vars->alchemy_equip_disabled, c.locked);
    EXPECT_EQ(vars->inventory_disabled, c.locked);
    EXPECT_EQ(ui->enabled_map, c.map_enabled);
    // Holds for "somebody" too: the room is told once even when there is no character to spawn.
    EXPECT_EQ(spawn_room->added, 1);
}

// The character name becomes the test's suffix, so a new case needs a unique name made of letters,
// digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Characters, PlayableCharacterLocks,
                         ::testing::Values(LockCase{"voduvez", false, true}, LockCase{"smol_voduvez", true, false},
                                           LockCase{"maria", true, false}, LockCase{"somebody", true, true}),
                         [](const auto& p) { return std::string(p.param.character); });

} // namespace
} // namespace qv::test
