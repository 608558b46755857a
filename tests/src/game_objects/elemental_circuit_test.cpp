// The circuit glyph: its look by kind, absorbing it in a room, and its uses as an icon.

#include <gtest/gtest.h>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/sprite.hpp"
#include "src/game_objects/elemental_circuit.hpp"
#include "tests/src/game_objects/elemental_circuits/spell_fixture.hpp"

namespace qv::test {
namespace {

using A = GVar::EC_ACTION;
constexpr int64_t CUSTOM = int64_t(GVar::EC_MODE::CUSTOM);
constexpr int64_t SUBWEAPON = int64_t(GVar::EC_MODE::SUBWEAPON);

class GlyphTest : public SpellTest {
protected:
    // A failed ASSERT here keeps the test body from running, so tests may use `heroine` without
    // checking it. Mana of 3 out of 60 makes a refill easy to tell from none.
    void SetUp() override {
        SpellTest::SetUp();
        ASSERT_NE(spawn_heroine(100), nullptr);
        data().set("player_mp_now", 3);
        data().set("player_mp_max", 60);
        count(scenario, "circuit_obtained", obtained_signals);
    }
    // A glyph as a room places it: mode first, then the circuit, then into the room over her.
    ElementalCircuit* place(int64_t mode, int64_t circuit, bool for_ui = false) {
        auto* g = instance_as<ElementalCircuit>("src/game_objects/elemental_circuit");
        if (!g) return nullptr;
        // Decided before the glyph enters the tree, because an icon has no area to detect her and
        // stays even when its circuit is owned.
        g->is_for_ui = for_ui;
        g->set_circuit_mode(mode);
        // Every mode but ABILITY takes this second way, CUSTOM and SUBWEAPON included.
        if (mode == ABILITY) g->set_ability(circuit);
        else g->set_action(circuit);
        // The same x at which the heroine was spawned, so she stands on the glyph from the start.
        g->set_position({100, FLOOR - 40});
        scenario->add_child(g);
        count(g, "absorbed", absorbed_signals);
        return g;
    }
    // Keeps a reference to `n`, so the counter has to live for as long as the emitter may still
    // send the signal.
    static void count(eng::Object* emitter, const char* signal, int& n) {
        emitter->connect(signal, eng::Callable::from_function(emitter, [&n](std::span<const eng::Value>) {
                             ++n;
                             return eng::Value();
                         }));
    }
    static eng::Vector2 icons_scale(const ElementalCircuit* g) { return g->get_node_as<eng::Node2D>("Icons")->get_scale(); }
    static double speed(const ElementalCircuit* g) { return g->get_anim_player()->get_speed_scale(); }
    // Holds up until the glyph absorbs (true) or `seconds` pass.
    bool hold_up_until_absorbing(ElementalCircuit* g, double seconds = 1.5) {
        // The key stays pressed on both ways out. A caller that needs it up again must release it,
        // unless the glyph has done so for its description.
        eng::Input::get().action_press("ui_up");
        // Counts 60 frames to a second, so 1.5 seconds are at most 90 steps. Returning on the
        // first absorbing frame lets callers time the rest from the start of the absorption.
        for (int i = 0; i < int(seconds * 60); ++i) {
            tree.step_frame();
            if (g->is_absorbing()) return true;
        }
        return false;
    }

    int obtained_signals = 0;
    int absorbed_signals = 0;
};

// A subweapon glyph is stored and drawn as an action one, so those two rows expect the same
// colours and the same icon.
TEST_F(GlyphTest, EachKindHasItsTintOutlineAndIcon) {
    struct Case {
        int64_t mode, circuit;
        const char* tint;
        const char* outline;
        const char* icon; // the one icon shown, or none
    } cases[] = {
        {ACTION, int64_t(A::PYRO_PROIECTUM), "004cff", "002478", "Icons/Action"},
        {SUBWEAPON, int64_t(A::PYRO_PROIECTUM), "004cff", "002478", "Icons/Action"},
        {ABILITY, int64_t(GVar::EC_ABILITY::SLIDE), "cb1111", "780000", "Icons/Ability"},
        {CUSTOM, 0, "565656", "000000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ElementalCircuit* g = place(c.mode, c.circuit, true);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->circuit_mode, c.mode == SUBWEAPON ? ACTION : c.mode);
        for (const char* part : {"TriangleDown", "TriangleUp", "Shine", "TriangleFront"})
            EXPECT_EQ(g->get_node_as<eng::CanvasItem>(part)->get_modulate(), eng::Color::html(c.tint)) << part;
        EXPECT_EQ(g->get_node_as<eng::Light2D>("Light2D")->get_color(), eng::Color::html(c.tint));
        for (const char* icon : {"Icons/Action", "Icons/Ability", "Icons/Subweapon"}) {
            auto* s = g->get_node_as<eng::Sprite>(icon);
            // The null check comes first because the CUSTOM row has no icon, and a std::string
            // must not be built from a null pointer. The outline below is checked on the hidden
            // icons too.
            EXPECT_EQ(s->is_visible(), c.icon && std::string(c.icon) == icon) << icon;
            auto mat = s->get_material().cast<eng::ShaderMaterial>();
            ASSERT_TRUE(mat) << icon;
            EXPECT_EQ(mat->get_shader_param("line_color").to_color(), eng::Color::html(c.outline)) << icon;
        }
        if (c.icon) {
            // The circuit's number is used directly as the frame of its icon.
            EXPECT_EQ(g->get_node_as<eng::Sprite>(c.icon)->get_frame(), c.circuit);
        }
        g->free();
    }
    // Every glyph has its own outline, never the scene's shared one.
    ElementalCircuit* a = place(ACTION, 1, true);
    ElementalCircuit* b = place(ABILITY, 1, true);
    // Compares the material objects and not their colours. Were they one object, the outline set
    // by the second glyph would also recolour the first, which is still in the room.
    EXPECT_NE(a->get_node_as<eng::Sprite>("Icons/Action")->get_material(), b->get_node_as<eng::Sprite>("Icons/Action")->get_material());
}

TEST_F(GlyphTest, HoldingUpOnItAbsorbsItAndGrantsTheCircuit) {
    ElementalCircuit* g = place(ACTION, int64_t(A::PYRO_PROIECTUM));
    eng::ObjectRef<ElementalCircuit> ref(g);
    tree.step_frames(3);
    EXPECT_TRUE(heroine->near_circuit);
    EXPECT_TRUE(g->entered_player);
    // The sound may have been played before this point, so the check below counts from here.
    const size_t hum = played("ec_absorbing");
    ASSERT_TRUE(hold_up_until_absorbing(g));
    EXPECT_EQ(heroine->get_state_name(), "circuit");
    EXPECT_EQ(played("ec_absorbing"), hum + 1);
    // While absorbing the animation runs at 2.0; a glyph at rest is back at 0.5, as the cancelling
    // test shows.
    EXPECT_DOUBLE_EQ(speed(g), 2.0);
    tree.step_seconds(0.75);
    EXPECT_LT(icons_scale(g).x, 0.75) << "the icon shrinks while it is absorbed";
    // Halfway through nothing is granted yet, so letting go now would still leave her without the
    // circuit.
    EXPECT_FALSE(ElementalCircuits::has(ACTION, int64_t(A::PYRO_PROIECTUM)));

    tree.step_seconds(0.8);
    // About 1.55 seconds after the start the circuit is hers. The grant comes with the description
    // and does not wait for it to be closed.
    EXPECT_TRUE(ElementalCircuits::has(ACTION, int64_t(A::PYRO_PROIECTUM)));
    EXPECT_EQ(obtained_signals, 1);
    EXPECT_EQ(absorbed_signals, 1);
    EXPECT_EQ(played("ec_absorbed"), 1u);
    EXPECT_EQ(ui->log.last_args("show_circuit_desc"), eng::Array({int64_t(A::PYRO_PROIECTUM), ACTION}));
    EXPECT_EQ(ui->log.last_args("update_hud_values"), eng::Array({false}));
    EXPECT_FALSE(eng::Input::get().is_action_pressed("ui_up")) << "the held up is let go for the description";
    EXPECT_FALSE(heroine->near_circuit);
    EXPECT_EQ(heroine->get_state_name(), "idle");
    EXPECT_EQ(mana(), 3) << "a new circuit is no refill";

    // The description ends; the glyph finishes its last animation and goes.
    ASSERT_TRUE(ui->finish_dialog());
    tree.step_seconds(1.5);
    // The glyph frees itself, so it is asked for through the reference; `g` may no longer be used
    // here.
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(data().get("player_ec_action").to_array(), eng::Array({int64_t(A::PYRO_PROIECTUM)}));
}

TEST_F(GlyphTest, LettingGoOfUpCancelsAndRestoresTheIcons) {
    ElementalCircuit* g = place(ACTION, int64_t(A::LUX_PILAR));
    tree.step_frames(3);
    // Let go before absorbing starts: nothing starts.
    eng::Input::get().action_press("ui_up");
    // Twenty frames are a third of a second, too short a hold to start the absorption. The second
    // that follows shows that the short press left nothing running.
    tree.step_frames(20);
    eng::Input::get().action_release("ui_up");
    tree.step_seconds(1.0);
    EXPECT_FALSE(g->is_absorbing());
    EXPECT_EQ(heroine->get_state_name(), "idle");

    ASSERT_TRUE(hold_up_until_absorbing(g));
    tree.step_seconds(0.5);
    // Makes sure the icons have shrunk; otherwise finding them at full size after the release
    // would prove nothing.
    ASSERT_LT(icons_scale(g).x, 1.0);
    eng::Input::get().action_release("ui_up");
    tree.step_frames(2);
    EXPECT_FALSE(g->is_absorbing()) << "her change of state cancels it";
    EXPECT_EQ(icons_scale(g), eng::Vector2(1, 1));
    EXPECT_DOUBLE_EQ(speed(g), 0.5);
    // Longer than a whole absorption takes, so a grant still on its way after the cancelling would
    // show up here.
    tree.step_seconds(2.0);
    EXPECT_FALSE(ElementalCircuits::has(ACTION, int64_t(A::LUX_PILAR)));
    EXPECT_EQ(absorbed_signals, 0);
    EXPECT_TRUE(heroine->near_circuit) << "she still stands on it";
}

TEST_F(GlyphTest, AnOwnedCircuitOrNoCircuitFillsTheManaInstead) {
    struct Case {
        int64_t mode, circuit;
    } cases[] = {{CUSTOM, 0}, {ACTION, int64_t(A::CONGELATIO)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The row before filled the mana to 60, which would hide whether this one does.
        data().set("player_mp_now", 3);
        ElementalCircuit* g = place(c.mode, c.circuit);
        eng::ObjectRef<ElementalCircuit> ref(g);
        // The glyph has to be in the room before the circuit becomes owned. In the other order it
        // would remove itself at the start and there would be nothing to absorb.
        tree.step_frames(2);
        // Owned by now, after the glyph came into the room (another glyph of it was taken).
        if (c.mode == ACTION) own(ACTION, c.circuit);
        ASSERT_TRUE(hold_up_until_absorbing(g));
        tree.step_seconds(1.6);
        EXPECT_EQ(mana(), 60);
        EXPECT_EQ(absorbed_signals, 0);
        EXPECT_FALSE(ui->log.called("show_circuit_desc"));
        EXPECT_EQ(obtained_signals, 0);
        // Let go by hand, so the next row begins its hold from a released key.
        eng::Input::get().action_release("ui_up");
        tree.step_seconds(1.5);
        EXPECT_FALSE(ref.get()) << "consumed";
    }
    // The single entry is the one written by `own`; absorbing the glyph added no second.
    EXPECT_EQ(data().get("player_ec_action").to_array().size(), 1u) << "never granted twice";
}

// Owned before the three glyphs are placed. Only the first is removed: the second is an icon, and
// the third has a mode that grants nothing, so its 0 is not looked up as a circuit.
TEST_F(GlyphTest, AGlyphOfAnOwnedCircuitIsGoneAsTheRoomStartsButAnIconStays) {
    own(ACTION, int64_t(A::VOLTUSA));
    eng::ObjectRef<ElementalCircuit> pickup(place(ACTION, int64_t(A::VOLTUSA)));
    eng::ObjectRef<ElementalCircuit> icon(place(ACTION, int64_t(A::VOLTUSA), true));
    eng::ObjectRef<ElementalCircuit> custom(place(CUSTOM, 0));
    tree.step_frames(2);
    EXPECT_FALSE(pickup.get());
    ASSERT_TRUE(icon.get());
    EXPECT_FALSE(icon->has_node("AreaDetectPlayer")) << "an icon detects nobody";
    EXPECT_TRUE(icon->get_node_as<eng::Sprite>("Icons/Action")->is_visible());
    EXPECT_TRUE(custom.get()) << "a glyph of no circuit is never owned";
}

TEST_F(GlyphTest, TheHeroinesGlyphSurvivesItsAbsorbedAnimation) {
    auto* glyph = heroine->get_node_as<ElementalCircuit>("BodyNode/ElementalCircuitAction");
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->is_for_ui);
    EXPECT_FALSE(glyph->has_node("AreaDetectPlayer"));
    int ends = 0;
    count(glyph, "absorbed_anim_end", ends);
    // Played directly, without an absorption. For a glyph in a room this animation ends with the
    // glyph being freed; here it must end once and leave the node in place.
    glyph->get_anim_player()->play("absorbed");
    tree.step_seconds(3.0);
    EXPECT_EQ(ends, 1);
    // Compares the pointer, so a new glyph put in its place would not pass.
    EXPECT_EQ(heroine->get_node_as<ElementalCircuit>("BodyNode/ElementalCircuitAction"), glyph);
    EXPECT_FALSE(heroine->near_circuit) << "she cannot absorb her own glyph";
}

} // namespace
} // namespace qv::test
