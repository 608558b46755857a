/*
 * Checks the save, mana and obstacle statues, each loaded from its own scene with a fake heroine
 * and a fake interface around it. A base fixture supplies the heroine, the current room path and
 * helpers for her stock and health; the mana and obstacle fixtures add a way to walk up to their
 * statue. A test places a statue, steps frames so that contact is noticed, then presses, strikes
 * or answers, and reads the play-through data, the flags, the notices and the logged interface
 * calls.
 */
#include <gtest/gtest.h>

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/mana.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/statues/statue_mana.hpp"
#include "src/game_objects/statues/statue_obstacle.hpp"
#include "src/game_objects/statues/statue_save.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

using Inv = GVar::INVENTORY_ITEM;

class StatueTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        her = add_heroine({0, 0});
        // Saving copies this path into last_save_room_used, so it has to be set before any statue
        // is used.
        data().set("current_room_path", "res://stages/vask/ruins/ruins_hall");
    }
    // The statue goes where the heroine already stands, and the two frames let it notice her, so a
    // tap right after this call can reach it.
    StatueSave* add_save_statue() {
        StatueSave* s = place<StatueSave>("src/game_objects/statues/statue_save", {0, 0});
        tree.step_frames(2);
        return s;
    }
    // An item she has never held has no entry and counts as 0.
    int64_t items(Inv item) { return data().get("player_inventory").to_dictionary().get(int64_t(item), 0).to_int(); }
    // The dictionary is changed in place and not set back, so this relies on to_dictionary()
    // giving the stored one and not a copy.
    void hold_items(Inv item, int64_t count) { data().get("player_inventory").to_dictionary().set(int64_t(item), count); }
    // The 7 and 2 differ from what a refill leaves, so a test can call this after a save and tell
    // from the HP whether a second one took place.
    void hurt_her() {
        data().set("player_hp_now", 7);
        data().set("player_mp_now", 2);
        for (const char* s : {"player_injured", "player_poisoned", "player_cursed"}) data().set(s, true);
    }

    FakeHeroine* her = nullptr;
};

// --- the save statue

TEST_F(StatueTest, SavingRefreshesHerByDifficultyAndWritesThePlayThrough) {
    // Difficulties 0 and 1 refill HP and MP. Difficulty 2 leaves them at 7 and 2 but still cures
    // the three ailments.
    struct Case {
        int64_t difficulty;
        bool refilled;
    };
    int set_changed = 0, alloy_changed = 0;
    ui->connect("set_changed", eng::Callable::from_function(ui, [&](std::span<const eng::Value>) {
                    ++set_changed;
                    return eng::Value();
                }));
    ui->connect("alloy_changed", eng::Callable::from_function(ui, [&](std::span<const eng::Value>) {
                    ++alloy_changed;
                    return eng::Value();
                }));
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.difficulty);
        data().set("difficulty_base", c.difficulty);
        hurt_her();
        vars->add_flag("supercarpatitia_used");
        ui->log.clear();
        // The counters and the interface log start over each round, so the checks below speak of
        // one save only.
        set_changed = alloy_changed = 0;
        StatueSave* statue = add_save_statue();
        EXPECT_FALSE(ui->enabled_quicksave);
        eng::LogCapture log;
        tap("ui_up");
        EXPECT_TRUE(statue->has_saved());
        EXPECT_EQ(data().get("player_hp_now").to_int(), c.refilled ? 50 : 7);
        EXPECT_EQ(data().get("player_mp_now").to_int(), c.refilled ? data().get("player_mp_max").to_int() : 2);
        for (const char* s : {"player_injured", "player_poisoned", "player_cursed"}) EXPECT_FALSE(data().get(s).to_bool()) << s;
        EXPECT_EQ(data().get("last_save_room_used").to_string(), "res://stages/vask/ruins/ruins_hall");
        EXPECT_FALSE(vars->has_flag("supercarpatitia_used"));
        EXPECT_TRUE(ui->log.called("update_hud_values"));
        EXPECT_EQ(set_changed, 1);
        EXPECT_EQ(alloy_changed, 1);
        const eng::Dictionary stored = stored_record();
        EXPECT_EQ(stored.get("last_save_room_used").to_string(), "res://stages/vask/ruins/ruins_hall");
        // The record holds the refilled 50 and not the 7 she came with, so the refresh has to
        // happen before the file is written.
        EXPECT_EQ(stored.get("player_hp_now").to_int(), c.refilled ? 50 : 7);
        EXPECT_EQ(notices(log), (std::vector<std::string>{"Game saved"}));
        // Sounds add up over the rounds: one at difficulty 0, two at 1 and three at 2.
        EXPECT_EQ(played("ui_saved"), size_t(c.difficulty + 1));
        EXPECT_EQ(statue->get_node_as<eng::AnimatedSprite>("AnimatedSprite")->get_animation(), "destroyed");
        EXPECT_FALSE(statue->get_node_as<eng::Light2D>("Light2D")->is_enabled());
        // The next round puts its statue on the same spot; this one must be gone, or both would be
        // there for the next tap.
        statue->free();
    }
}

TEST_F(StatueTest, ItSavesOncePerVisit) {
    StatueSave* statue = add_save_statue();
    tap("ui_up");
    ASSERT_TRUE(statue->has_saved());
    hurt_her();
    // The wait gives any pause between two requests time to pass, so that the refusal comes from
    // the statue being spent.
    tree.step_seconds(1.0);
    tap("ui_up");
    EXPECT_EQ(data().get("player_hp_now").to_int(), 7);
    EXPECT_TRUE(statue->get_node_as<InteractableArea2DIndicator>("InteractableArea2DIndicator")->is_disabled());
}

TEST_F(StatueTest, AFailedSaveSaysSoWithItsCodeAndTheStatueStaysSpent) {
    vars->selected_slot = 9; // no such slot: the file cannot be written
    StatueSave* statue = add_save_statue();
    eng::LogCapture log;
    tap("ui_up");
    EXPECT_FALSE(statue->has_saved());
    // The notice carries the number of the error, not its name.
    EXPECT_EQ(notices(log), (std::vector<std::string>{"Error Saving: " + std::to_string(int(eng::Error::ERR_INVALID_PARAMETER))}));
    EXPECT_EQ(played("ui_saved"), 0u);
    hurt_her();
    tree.step_seconds(1.0);
    tap("ui_up");
    EXPECT_EQ(data().get("player_hp_now").to_int(), 7) << "no second try until the room is entered again";
}

TEST_F(StatueTest, BackFromADeathWithNothingToHealWithSheHasAtLeastAPotionAndSomeBread) {
    struct Case {
        int64_t potions, bread;
        int64_t potions_after, bread_after;
    };
    // The least is one potion and three loaves: 1 and 2 become 1 and 3, while 4 and 9 stay as they
    // are.
    for (const Case& c : {Case{0, 0, 1, 3}, Case{1, 2, 1, 3}, Case{4, 9, 4, 9}}) {
        // Packs both counts into one number for the failure message: 4 potions and 9 bread show as
        // 409.
        SCOPED_TRACE(c.potions * 100 + c.bread);
        hold_items(Inv::POTION_HEALTH, c.potions);
        hold_items(Inv::PAN, c.bread);
        // Set anew each round, because placing a statue uses the mark up.
        vars->respawned_savestatue_no_hp_item = true;
        StatueSave* statue = add_save_statue();
        EXPECT_FALSE(vars->respawned_savestatue_no_hp_item);
        EXPECT_EQ(items(Inv::POTION_HEALTH), c.potions_after);
        EXPECT_EQ(items(Inv::PAN), c.bread_after) << "raised to the least, never cut";
        statue->free();
    }
    // Without the mark the stock is left alone.
    hold_items(Inv::PAN, 0);
    // The last round's statue has cleared the mark, so this one finds none and the bread stays at
    // 0.
    add_save_statue();
    EXPECT_EQ(items(Inv::PAN), 0);
}

TEST_F(StatueTest, AMirroredStatueHangsHigherWithItsChains) {
    StatueSave* statue = place<StatueSave>("src/game_objects/statues/statue_save", {40, 100}, [](StatueSave& s) { s.inverse = true; });
    // Hanging moves it up by 30 px: 100 becomes 70.
    EXPECT_EQ(statue->get_position(), eng::Vector2(40, 70));
    EXPECT_TRUE(statue->get_node_as<eng::Sprite>("Sprite")->is_flipped_v());
    auto* dissolve = dynamic_cast<eng::ShaderMaterial*>(statue->get_node_as<eng::Sprite>("Sprite")->get_material().get());
    ASSERT_NE(dissolve, nullptr);
    EXPECT_EQ(dissolve->get_shader(), "dissolve");
    EXPECT_TRUE(statue->get_node_as<eng::CanvasItem>("SpriteInverse")->is_visible());
}

// --- the mana statue

class ManaStatueTest : public StatueTest {
protected:
    void SetUp() override {
        StatueTest::SetUp();
        statue = place<StatueMana>("src/game_objects/statues/statue_mana", {0, 0});
        // Her body, which the statue looks for.
        body = new eng::StaticBody2D();
        body->set_collision_layer(2);
        add_box_shape(body, {6, 20});
        // Starts 300 px away, so that each test decides when she arrives.
        body->set_position({300, -20});
        scenario->add_child(body);
        tree.step_frames(2);
        // Orbs fly to her and go: count them as they come.
        scenario->connect("child_entered_tree", eng::Callable::from_function(scenario, [this](std::span<const eng::Value> args) {
                              if (auto* m = dynamic_cast<Mana*>(args[0].to_object())) {
                                  ++given;
                                  if (m->mana_double) ++doubled;
                              }
                              return eng::Value();
                          }));
    }
    // Moves only the body. The heroine node has been at the origin since SetUp, so the body's
    // place is what these tests change.
    void come() {
        body->set_position({0, -20});
        tree.step_frames(2);
    }
    eng::CanvasItem* icon() { return statue->get_node_as<eng::CanvasItem>("HelperIconBtn"); }
    size_t orbs() const { return given; }
    // Read from the scene's timer, so the tests keep step with it if the period is changed there.
    double period() { return statue->get_node_as<eng::Timer>("TimerSpawn")->get_wait_time(); }
    void hit() {
        auto* hurtbox = statue->get_node_as<HurtboxEnemySimple>("HurtboxEnemySimple");
        strike("whip_a", hurtbox);
    }

    StatueMana* statue = nullptr;
    eng::StaticBody2D* body = nullptr;
    size_t given = 0, doubled = 0;
};

TEST_F(ManaStatueTest, HoldingDownBesideItGivesAnOrbAPeriod) {
    EXPECT_FALSE(icon()->is_visible());
    come();
    EXPECT_TRUE(icon()->is_visible());
    hold("ui_down");
    // The extra 0.01 s puts the third timeout safely inside the step while staying short of a
    // fourth.
    tree.step_seconds(period() * 3 + 0.01);
    EXPECT_EQ(orbs(), 3u);
    EXPECT_EQ(doubled, 3u) << "16 mana each";
    let_go("ui_down");
    tree.step_seconds(period() * 2);
    EXPECT_EQ(orbs(), 3u);
    // Leaving stops it too.
    hold("ui_down");
    // She is beside it with the key down for one frame, less than a period, and then leaves while
    // still holding it.
    tree.step_frame();
    body->set_position({300, -20});
    tree.step_seconds(period() * 2);
    EXPECT_EQ(orbs(), 3u);
    EXPECT_FALSE(icon()->is_visible());
}

TEST_F(ManaStatueTest, BrokenByHitsItHealsHerOnceAndGivesNoMore) {
    come();
    auto* sprite = statue->get_node_as<eng::Sprite>("Sprite");
    const int64_t hits = statue->get_node_as<HurtboxEnemySimple>("HurtboxEnemySimple")->max_hits;
    // With a single hit the loop below would not run, and the checks made before the break would
    // fail.
    ASSERT_GT(hits, 1);
    data().set("player_hp_now", 10);
    eng::LogCapture log;
    // Stops one short of breaking. With 3 hits, for instance, the frames would be 1 and 2, and the
    // hit after the loop would break it.
    for (int64_t i = 1; i < hits; ++i) {
        hit();
        EXPECT_EQ(sprite->get_frame(), i) << "one more crack";
    }
    EXPECT_FALSE(statue->is_broken());
    EXPECT_EQ(data().get("player_hp_now").to_int(), 10);
    hit();
    EXPECT_TRUE(statue->is_broken());
    EXPECT_EQ(data().get("player_hp_now").to_int(), 50);
    EXPECT_EQ(notices(log), (std::vector<std::string>{"Health recovered"}));
    EXPECT_FALSE(icon()->is_visible());
    // Lowered again so that a second healing would show, while the body is still beside the statue
    // and the key is held.
    data().set("player_hp_now", 10);
    hold("ui_down");
    tree.step_seconds(period() * 3);
    EXPECT_EQ(orbs(), 0u);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 10) << "healed only as it broke";
}

// --- the obstacle statue

class ObstacleStatueTest : public StatueTest {
protected:
    StatueObstacle* add_obstacle() {
        // SetUp leaves her at the origin, where the statue goes. She is moved off first, or she
        // would touch it as it appears and come() would bring nothing new.
        her->set_position({300, 0});
        StatueObstacle* s = place<StatueObstacle>("src/game_objects/statues/statue_obstacle", {0, 0});
        tree.step_frames(2);
        return s;
    }
    void come() {
        her->set_position({0, 0});
        tree.step_frames(2);
    }
    std::string anim(StatueObstacle* s) {
        return s->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->get_assigned_animation().str();
    }
};

TEST_F(ObstacleStatueTest, TheGemBreaksItOnTouchAndItStaysBroken) {
    data().get("player_key_objects").to_array().push_back(int64_t(GVar::KEYS_OBJECTS::ORNAMENT_GEMSTONE));
    StatueObstacle* s = add_obstacle();
    come();
    EXPECT_TRUE(s->is_broken());
    // The name tells the two cases apart: destroy plays when it breaks now, destroyed is shown by
    // one that was already broken when it was placed.
    EXPECT_EQ(anim(s), "destroy");
    EXPECT_TRUE(vars->has_flag("statue_obstacle_destroyed"));
    EXPECT_FALSE(ui->log.called("start_dialog"));
    tree.step_seconds(1.0);
    EXPECT_EQ(played("impact_mineral3"), 1u) << "the crumbling shakes the room";
    s->free();
    // With the gem taken away again, only the flag can make the second statue come up broken.
    data().set("player_key_objects", eng::Array());
    StatueObstacle* later = add_obstacle();
    EXPECT_TRUE(later->is_broken());
    EXPECT_EQ(anim(later), "destroyed");
}

TEST_F(ObstacleStatueTest, WithoutTheGemItSpeaksThenAsksForTheGemAndBreaksWhenGiven) {
    StatueObstacle* s = add_obstacle();
    come();
    EXPECT_FALSE(her->enabled_input);
    EXPECT_FALSE(ui->get_can_pause());
    EXPECT_EQ(her->log.last_args("invencibility"), (eng::Array{1.3, false}));
    // Brackets the pause before the dialogue: nothing after 0.9 s, open after 1.1 s.
    tree.step_seconds(0.9);
    EXPECT_FALSE(ui->log.called("start_dialog"));
    tree.step_seconds(0.2);
    EXPECT_EQ(ui->open_dialog, "statue-obstacle");
    // Cleared so that the list below holds only the calls that follow from the end of the
    // dialogue.
    ui->log.clear();
    ui->finish_dialog();
    EXPECT_TRUE(her->enabled_input);
    // Pausing comes back before the picker opens (and takes it again).
    EXPECT_EQ(ui->log.names(), (std::vector<std::string>{"set_can_pause", "show_select_item_inventory", "set_can_pause"}));
    EXPECT_EQ(ui->log.all()[0].args, (eng::Array{true}));
    EXPECT_EQ(ui->offered_item, int64_t(Inv::ORNAMENT_GEMSTONE));
    EXPECT_FALSE(s->is_broken());
    ui->select_item();
    EXPECT_TRUE(s->is_broken());
    EXPECT_TRUE(vars->has_flag("statue_obstacle_destroyed"));
}

TEST_F(ObstacleStatueTest, APickerClosedWithoutTheGemLeavesItStanding) {
    StatueObstacle* s = add_obstacle();
    come();
    tree.step_seconds(1.1);
    ui->finish_dialog();
    ui->close_item_picker();
    EXPECT_FALSE(s->is_broken());
    // Something else handed over later in the room does not break it.
    ui->emit_signal("item_inventory_selected");
    EXPECT_FALSE(s->is_broken());
}

} // namespace
} // namespace qv::test
