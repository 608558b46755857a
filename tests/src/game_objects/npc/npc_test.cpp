/*
 * Places characters, cats and two animated figures into a combat scenario and checks how they
 * look, turn and respond. Properties are set before a node joins the scenario, as its set-up there
 * depends on them. The tests then mostly emit the signals of timers, prompts and view notifiers by
 * hand, so they need neither input nor long waits. Results are read from the sprite or animation
 * player, from the recorded UI calls and sounds, and for cats from the saved flags that decide
 * whether one is met again.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/npc/ahalcana.hpp"
#include "src/game_objects/npc/ahuizote_burning_alchemist.hpp"
#include "src/game_objects/npc/cat.hpp"
#include "src/game_objects/npc/npc.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

class NpcTest : public CombatTest {
protected:
    // The callback runs before the node is added to the scenario, so whatever it sets is already
    // there when the character gets ready. The scenario owns the node; tests that place several
    // free each one themselves.
    NPC* place_npc(const std::function<void(NPC&)>& before = {}, eng::Vector2 at = {100, 100}) {
        auto* npc = instance_as<NPC>("src/game_objects/npc/npc");
        if (!npc) return nullptr;
        if (before) before(*npc);
        npc->set_position(at);
        scenario->add_child(npc);
        return npc;
    }
    static eng::AnimatedSprite* sprite_of(NPC* npc) { return npc->get_node_as<eng::AnimatedSprite>("AnimatedSprite"); }
};

TEST_F(NpcTest, EachCharacterRenamesTheNodeAndTakesItsOwnFrames) {
    for (const char* character : NPC::CHARACTERS) {
        SCOPED_TRACE(character);
        // Goes through the property name, the way scene data would set it, so the registered
        // property is tested along with the setter.
        NPC* npc = place_npc([&](NPC& n) { n.set("character", character); });
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->get_name().str(), std::string("NPC") + character);
        EXPECT_EQ(scenario->get_node_or_null(eng::NodePath(std::string("NPC") + character)), npc)
            << "room scripts reach it by that name";
        eng::AnimatedSprite* sprite = sprite_of(npc);
        ASSERT_TRUE(sprite->get_sprite_frames());
        std::string lower = character;
        // The cast is needed because std::tolower has undefined behaviour for negative values, and
        // char may be signed.
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(sprite->get_sprite_frames()->get_path(), "res://src/game_objects/npc/" + lower + "_spriteframes.res.json");
        EXPECT_TRUE(sprite->is_playing());
        EXPECT_EQ(sprite->get_animation(), "idle");
        // Every pose is drawn art of the character, not a placeholder.
        const eng::Ref<eng::SpriteFrames>& frames = sprite->get_sprite_frames();
        // Loops over the frames after asserting that there are some; with a count of zero the
        // inner loop would pass without looking at anything.
        for (const char* anim : {"idle", "talk", "crouch"}) {
            ASSERT_GT(frames->get_frame_count(anim), 0) << anim;
            for (int i = 0; i < frames->get_frame_count(anim); ++i) {
                eng::Ref<eng::Texture> tex = frames->get_frame(anim, i);
                ASSERT_TRUE(tex && tex->has_image()) << anim << " " << i;
                // The dot after the name makes the match cover the whole file stem, so art of a
                // character whose name merely begins the same way would fail.
                EXPECT_NE(tex->get_image_path().find("npc/" + lower + "."), std::string::npos) << tex->get_image_path();
            }
        }
        npc->free();
    }
}

TEST_F(NpcTest, ANewCharacterTakesOverAndAnUnknownOneIsRefused) {
    NPC* npc = place_npc();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->get_name().str(), "NPCGabriel");
    // Holds a reference to the old frames, so the comparison after the change is between two live
    // resources.
    const eng::Ref<eng::SpriteFrames> gabriel = sprite_of(npc)->get_sprite_frames();
    npc->set_character("Margaret");
    EXPECT_EQ(npc->get_name().str(), "NPCMargaret");
    EXPECT_NE(sprite_of(npc)->get_sprite_frames(), gabriel);
    EXPECT_FALSE(sprite_of(npc)->is_playing()) << "a change of look stops the sprite";
    eng::LogCapture logs;
    // The unknown name is refused as a whole: it is logged, and both the character and the node's
    // name stay with Margaret.
    npc->set("character", "Nobody");
    EXPECT_TRUE(logs.contains("no character \"Nobody\""));
    EXPECT_EQ(npc->get_character(), "Margaret");
    EXPECT_EQ(npc->get_name().str(), "NPCMargaret");
}

// The order matters: "crouch" first moves the sprite away from its default, so that an ignored
// "dance" and the return to "idle" can both be told apart from nothing having happened.
TEST_F(NpcTest, PlayKnowsOnlyTheAnimationsItsFramesHave) {
    NPC* npc = place_npc();
    npc->play("crouch");
    EXPECT_EQ(sprite_of(npc)->get_animation(), "crouch");
    npc->play("dance");
    EXPECT_EQ(sprite_of(npc)->get_animation(), "crouch") << "an animation it lacks changes nothing";
    // Called by name without an argument, so this also covers the default value that scripts rely
    // on.
    npc->call("play");
    EXPECT_EQ(sprite_of(npc)->get_animation(), "idle") << "its own animation by default";
}

// The character stands at x 100 and the heroine at 40, so facing her means a scale of -1. Every
// check begins by turning it the wrong way. The timer obeys auto_facing, whereas coming into view
// and a direct facing_to_player() turn it in both cases.
TEST_F(NpcTest, ItTurnsToTheHeroineOnItsTimerWhenAskedAndAlwaysWhenItComesIntoView) {
    struct Case {
        const char* name;
        bool auto_facing;
    } cases[] = {{"auto", true}, {"held", false}};
    FakeHeroine* heroine = add_heroine({40, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NPC* npc = place_npc([&](NPC& n) { n.auto_facing = c.auto_facing; });
        npc->face_to(1);
        npc->get_node_as<eng::Timer>("TimerAutoFacing")->emit_signal("timeout");
        EXPECT_EQ(npc->get_scale().x, c.auto_facing ? -1.0 : 1.0);
        npc->face_to(1);
        npc->get_node("VisibilityNotifierCameraArea")->emit_signal("screen_entered");
        EXPECT_EQ(npc->get_scale().x, -1.0);
        heroine->set_position({300, 100});
        npc->facing_to_player();
        EXPECT_EQ(npc->get_scale().x, 1.0);
        // She walks past it and out of its reach on the other side.
        heroine->set_position({110, 100});
        tree.step_frames(2);
        heroine->set_position({20, 100});
        tree.step_frames(2);
        EXPECT_EQ(npc->get_scale().x, c.auto_facing ? -1.0 : 1.0) << "leaving its reach";
        // Back to the left side, where the second case expects to find her.
        heroine->set_position({40, 100});
        npc->free();
    }
}

class CatTest : public CombatTest {
protected:
    // Number, auto_queue and direction are set before the cat is added, because the coat, the
    // facing and the decision to vanish are settled once it is in the scenario.
    Cat* place_cat(int64_t number, bool auto_queue = true, int64_t dir = 1) {
        auto* cat = instance_as<Cat>("src/game_objects/npc/cat");
        if (!cat) return nullptr;
        cat->cat = number;
        cat->auto_queue = auto_queue;
        cat->dir = dir;
        cat->set_position({120, 100});
        scenario->add_child(cat);
        return cat;
    }
    // Sends the prompt's signal directly, so the heroine need not stand near the cat or press
    // anything.
    static void talk_to(Cat* cat) { cat->get_node("InteractableArea2DIndicator")->emit_signal("interact_requested"); }
    // Reads the list, appends and stores it again, so key objects that were already there are
    // kept.
    void give_fish_toy() {
        eng::Array keys = data().get("player_key_objects").to_array();
        keys.push_back(int64_t(GVar::KEYS_OBJECTS::FISH_TOY));
        data().set("player_key_objects", keys);
    }
};

TEST_F(CatTest, ItWearsItsOwnCoatFacesItsWayAndIdles) {
    for (int64_t n = 0; n < Cat::CATS; ++n) {
        // Cat 1 alone is turned to the left, which covers both directions within the one loop over
        // the coats.
        Cat* cat = place_cat(n, true, n == 1 ? -1 : 1);
        ASSERT_NE(cat, nullptr);
        auto* sprite = cat->get_node_as<eng::Sprite>("Sprite");
        EXPECT_EQ(sprite->get_texture()->get_image_path(), eng::cat("res://assets/sprites/npc/cat_", n, ".png"));
        EXPECT_TRUE(sprite->get_texture()->has_image()) << "drawn, not a placeholder";
        EXPECT_EQ(sprite->get_scale().x, n == 1 ? -1.0 : 1.0);
        EXPECT_EQ(cat->get_state(), "idle");
        cat->free();
    }
    eng::LogCapture logs;
    // A number without a cat is logged and replaced by 0, so the node stays usable.
    Cat* stray = place_cat(7);
    EXPECT_TRUE(logs.contains("no cat 7"));
    EXPECT_EQ(stray->cat, 0);
}

TEST_F(CatTest, WithoutTheFishToyItOnlyAnswersOncePerVisit) {
    FakeHeroine* heroine = add_heroine();
    Cat* cat = place_cat(1);
    tree.step_frame();
    talk_to(cat);
    EXPECT_EQ(ui->log.count("show_quick_text"), 1u);
    EXPECT_EQ(ui->log.last_args("show_quick_text").get(0).to_string(), "HOWCUTE");
    EXPECT_EQ(ui->log.last_args("show_quick_text").get(1).to_object(), heroine);
    // The prompt's shape is gone a frame after the answer. Without the shape she cannot call up
    // the prompt again during this visit, and no rescue flag is set, so the cat will be there next
    // time.
    tree.step_frame();
    EXPECT_EQ(cat->get_node_or_null(eng::NodePath("InteractableArea2DIndicator/CollisionShape2D")), nullptr)
        << "the prompt does not come back this visit";
    EXPECT_FALSE(vars->has_flag("sophiacat1"));
}

// Three meetings with cat 2: the rescue sets "sophiacat2" and removes the cat, the next one with
// auto_queue on leaves because of that flag, and the one with auto_queue off stays although it
// counts as rescued.
TEST_F(CatTest, WithTheFishToyItIsRescuedForGoodUnlessItStaysAsAGuest) {
    add_heroine();
    give_fish_toy();
    Cat* cat = place_cat(2);
    // The cat frees itself after the rescue, so the raw pointer must not be used from then on. The
    // reference can still be asked whether the object exists.
    eng::ObjectRef<Cat> ref(cat);
    const size_t meows = played("cat_meow");
    talk_to(cat);
    EXPECT_TRUE(vars->has_flag("sophiacat2"));
    EXPECT_EQ(ui->log.last_args("show_quick_text").get(0).to_string(), "IGOTYOU");
    EXPECT_EQ(played("cat_meow"), meows + 1);
    tree.step_frame();
    EXPECT_FALSE(ref.is_valid());

    Cat* next_visit = place_cat(2);
    eng::ObjectRef<Cat> gone(next_visit);
    tree.step_frame();
    EXPECT_FALSE(gone.is_valid()) << "a rescued cat is not met again";

    Cat* guest = place_cat(2, false);
    tree.step_frame();
    ASSERT_NE(guest, nullptr);
    EXPECT_TRUE(guest->is_rescued());
    // The fish toy is still in the inventory here, so the plain answer comes from the flag and not
    // from a missing toy.
    talk_to(guest);
    EXPECT_EQ(ui->log.last_args("show_quick_text").get(0).to_string(), "HOWCUTE") << "rescued once only";
}

TEST_F(CatTest, ItMeowsOnItsTimerAndIsHeardOnlyOnScreen) {
    Cat* cat = place_cat(0);
    const size_t meows = played("cat_meow");
    // Fires the timer by hand. The second that follows lets the meow animation run out, after
    // which the state returns to idle with no further call.
    cat->get_node_as<eng::Timer>("TimerMeow")->emit_signal("timeout");
    EXPECT_EQ(cat->get_state(), "meow");
    tree.step_seconds(1.0);
    EXPECT_EQ(cat->get_state(), "idle") << "back to idling after its meow";
    EXPECT_EQ(played("cat_meow"), meows) << "off screen it is not heard";
    // The room camera's view over the cat.
    add_area(scenario, cat->get_position(), VisibilityNotifierCameraArea::VIEW_AREA_NAME, {170, 96});
    tree.step_frames(2);
    cat->change_state("meow");
    tree.step_seconds(0.2);
    EXPECT_EQ(played("cat_meow"), meows + 1);
}

// Shows that the signal belongs to the death animation: "show" runs for the same two seconds
// without sending it, and "dead" sends it exactly once.
TEST_F(CombatTest, AhalcanaTellsWhenHerDeathEndsAndTheAlchemistPlaysWhatHeIsTold) {
    auto* ahalcana = instance_as<Ahalcana>("src/game_objects/npc/ahalcana");
    scenario->add_child(ahalcana);
    auto* anim = ahalcana->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    EXPECT_EQ(anim->get_current_animation().str(), "idle");
    EXPECT_EQ(ahalcana->get_name().str(), "NPCAhalcana");
    int ended = 0;
    ahalcana->connect("animation_dead_finished", eng::Callable::from_function(ahalcana, [&](std::span<const eng::Value>) {
                          ++ended;
                          return eng::Value();
                      }));
    ahalcana->play_anim("show");
    tree.step_seconds(2.0);
    EXPECT_EQ(ended, 0);
    ahalcana->play_anim("dead");
    tree.step_seconds(2.0);
    EXPECT_EQ(ended, 1);

    auto* alchemist = instance_as<AhuizoteBurningAlchemist>("src/game_objects/npc/ahuizote_burning_alchemist");
    scenario->add_child(alchemist);
    auto* fire = alchemist->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    EXPECT_EQ(fire->get_current_animation().str(), "idle");
    for (const char* a : {"empty", "burning", "burned"}) {
        alchemist->call("play_anim", a);
        // Compared right after the call with no frame in between, so a short animation cannot end
        // before the check.
        EXPECT_EQ(fire->get_assigned_animation().str(), a);
    }
}

} // namespace
} // namespace qv::test
