// The small controls of the pause pages and the travel map, each from its scene: what they show
// for what their users hand them, and the set switch's changes of the play-through's set.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/ui_elements/_map_full_position_button.hpp"
#include "src/ui_elements/_travel_station_indication.hpp"
#include "src/ui_elements/attrb_icon_elemental.hpp"
#include "src/ui_elements/attrb_icon_physical.hpp"
#include "src/ui_elements/btn_medallion_door.hpp"
#include "src/ui_elements/button_alchemy_list_pause.hpp"
#include "src/ui_elements/button_inventory_item.hpp"
#include "src/ui_elements/button_switch_set.hpp"
#include "src/ui_elements/dev_grid_lines.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

// Builds each control from its own scene inside the combat fixture's room, so that the tests see
// the nodes and textures the scene really has.
class PauseWidgetsTest : public CombatTest {
protected:
    // Runs `before` between instancing and add_child, which lets a test set the values a control
    // reads when it enters the tree. The room owns the control from then on. A scene that gives no
    // T returns null, which callers assert on.
    template <class T>
    T* add(const char* scene, const std::function<void(T&)>& before = {}) {
        T* w = instance_as<T>(scene);
        if (!w) return nullptr;
        if (before) before(*w);
        room->add_child(w);
        return w;
    }
    // Tests search this path for a part of it, so they do not depend on the directory or the
    // ending in full.
    static std::string sheet_of(const eng::Sprite* s) { return s->get_texture()->get_image_path(); }
};

TEST_F(PauseWidgetsTest, TheSetSwitchWrapsBothWaysAndTintsItsLight) {
    // This ability is what keeps the switch visible; the next test leaves it out and finds the
    // switch hidden.
    data().get("player_ec_ability").to_array().push_back(int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT));
    // The last of the four sets, 0 to 3 for A to D, so that the first "next" already has to wrap.
    data().set("player_current_set", int64_t(3));
    auto* sw = add<ButtonSwitchSet>("src/ui_elements/button_switch_set");
    ASSERT_NE(sw, nullptr);
    std::vector<int64_t> heard;
    sw->connect("set_changed", eng::Callable::from_function(sw, [&heard](std::span<const eng::Value> args) {
                    heard.push_back(args[0].to_int());
                    return eng::Value();
                }));
    auto* label = sw->get_node_as<eng::Label>("Label");
    auto* light = sw->get_node_as<eng::CanvasItem>("LightSet");
    EXPECT_TRUE(sw->is_visible());
    EXPECT_EQ(label->get_text(), "D");
    EXPECT_EQ(light->get_modulate().to_html(), "f9f9de00");

    // One call of switch_set with the set, letter and signal it must leave behind. Each step
    // starts from the set the step before it left.
    struct Step {
        const char* dir;
        bool emit;
        int64_t set;
        const char* letter;
    };
    // Traced from set 3: next wraps to 0, prev wraps back to 3, the silent prev gives 2 and the
    // last prev gives 1.
    const Step steps[] = {{"next", true, 0, "A"}, {"prev", true, 3, "D"}, {"prev", false, 2, "C"}, {"prev", true, 1, "B"}};
    // Counted before the steps, so that sounds played while the control was built do not matter.
    const size_t clicks = played("ui_big_btn_focused");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.letter);
        heard.clear();
        sw->switch_set(s.dir, s.emit);
        EXPECT_EQ(data().get("player_current_set").to_int(), s.set);
        EXPECT_EQ(label->get_text(), s.letter);
        // With emit false the set and the letter still change and only the signal stays away, so a
        // caller can move the switch without waking its listeners.
        EXPECT_EQ(heard, s.emit ? std::vector<int64_t>{s.set} : std::vector<int64_t>{});
    }
    // Four clicks for four steps: the silent one is heard as well.
    EXPECT_EQ(played("ui_big_btn_focused"), clicks + 4);
    EXPECT_EQ(light->get_modulate().to_html(), "f9f9de00") << "the press leaves the light to the listener";
    // The light still had the colour of set 3 although the set is now 1. refresh_letter is the
    // call that brings it into line, so a listener has to make it after a change.
    sw->refresh_letter();
    EXPECT_EQ(light->get_modulate().to_html(), "ff08ffff");
    // From set 1 the press goes to 2, the same path as "next".
    sw->emit_signal("pressed");
    EXPECT_EQ(data().get("player_current_set").to_int(), 2) << "a press is the next set";
}

TEST_F(PauseWidgetsTest, WithoutSetsTheSwitchHidesButStillReadsTheSet) {
    // Sets run from 0 to 3, so 9 has no letter. The switch falls back to set 0 and shows A instead
    // of looking up a letter that does not exist.
    data().set("player_current_set", int64_t(9)); // a damaged record
    auto* sw = add<ButtonSwitchSet>("src/ui_elements/button_switch_set");
    ASSERT_NE(sw, nullptr);
    EXPECT_FALSE(sw->is_visible());
    EXPECT_EQ(sw->current_set, 0);
    EXPECT_EQ(sw->get_node_as<eng::Label>("Label")->get_text(), "A");
}

TEST_F(PauseWidgetsTest, TheElementalIconsFrameAndSheetFollowItsType) {
    struct Case {
        // The type picks the sheet and the element picks the frame. Types 1 to 4 have a tinted
        // sheet each, while 0 and 5 keep the scene's own. Frame 7 stands for no usable element:
        // type 0 shows it even with element 4, and element 12 gets it for being out of range.
        int64_t type, element;
        int frame;
        const char* sheet; // "" for the scene's own
    };
    const Case cases[] = {
        {0, 4, 7, ""}, {1, 1, 1, "elemental_red"}, {2, 2, 2, "elemental_blue"}, {3, 6, 6, "elemental_gray"},
        {4, 0, 0, "elemental_green"}, {5, 5, 5, ""}, {1, 12, 7, "elemental_red"}, // an element beyond the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat(c.type, " ", c.element));
        // Capturing the row by reference is sound because add runs the function before it returns,
        // while the row is still the current one.
        auto* icon = add<AttrbIconElemental>("src/ui_elements/attrb_icon_elemental", [&c](AttrbIconElemental& i) {
            i.type = c.type;
            i.attrb_elemental = c.element;
        });
        ASSERT_NE(icon, nullptr);
        auto* sprite = icon->get_node_as<eng::Sprite>("Sprite");
        EXPECT_EQ(sprite->get_frame(), c.frame);
        const std::string sheet = sheet_of(sprite);
        // The ".p" at the end of the fallback matters: "elemental.p" does not occur in a name such
        // as elemental_red, so a tinted sheet cannot pass for the plain one.
        EXPECT_NE(sheet.find(*c.sheet ? c.sheet : "attributes/elemental.p"), std::string::npos) << sheet;
    }
}

TEST_F(PauseWidgetsTest, ThePhysicalIconShowsOneLookAtTheStatesFrame) {
    // Listed in the order of the type, so the index of a look is also the type that shows it.
    const char* looks[] = {"Color", "ColorIcon", "Gray"};
    for (int64_t type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        auto* icon = add<AttrbIconPhysical>("src/ui_elements/attrb_icon_physical", [type](AttrbIconPhysical& i) {
            i.type = type;
            i.attrb_physical = int64_t(GVar::ATTRB_PHYSICAL::GAS);
        });
        ASSERT_NE(icon, nullptr);
        for (int64_t look = 0; look < 3; ++look) {
            auto* sprite = icon->get_node_as<eng::Sprite>(looks[look]);
            EXPECT_EQ(sprite->is_visible(), look == type) << looks[look];
            // The frame is set on all three looks, hidden ones included, so it depends on the
            // state alone and not on the type.
            EXPECT_EQ(sprite->get_frame(), 2);
        }
    }
}

TEST_F(PauseWidgetsTest, TheAlchemyListButtonNamesItsEntry) {
    struct Case {
        // The type picks the list and ide the entry in it, with -1 for no entry. Type 2 is the one
        // that shows dashes for that instead of "None".
        int64_t type, ide;
        std::string text;
    };
    const Case cases[] = {
        {0, -1, "None"}, {1, -1, "None"}, {2, -1, "- - - -"}, {3, -1, "None"},
        {0, int64_t(GVar::ALLOYS::C), "Carbon"},
        {1, 0, ElementalCircuits::get_circuit_string(int64_t(GVar::EC_MODE::ACTION), 0, true)},
        {3, int64_t(GVar::EC_SUBWEAPON::AXE), ElementalCircuits::get_circuit_string(int64_t(GVar::EC_MODE::SUBWEAPON), 0, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat(c.type, " ", c.ide));
        auto* button = add<ButtonAlchemyListPause>("src/ui_elements/button_alchemy_list_pause", [&c](ButtonAlchemyListPause& b) {
            b.type = c.type;
            b.ide = c.ide;
        });
        ASSERT_NE(button, nullptr);
        // Two of the expected texts come from a lookup. Were it to return nothing, an empty button
        // would match it and the comparison below would prove little.
        EXPECT_FALSE(c.text.empty());
        EXPECT_EQ(button->get_text(), c.text);
    }
}

TEST_F(PauseWidgetsTest, AnInventoryButtonMadeDisabledDimsItsIconFromTheStart) {
    auto* button = add<ButtonInventoryItem>("src/ui_elements/button_inventory_item", [](ButtonInventoryItem& b) {
        b.item = int64_t(GVar::INVENTORY_ITEM::CARPATITIA);
        // Disabled before it enters the tree, so the dimming has to come from the button's own
        // start and not from a later change.
        b.set_disabled(true);
    });
    ASSERT_NE(button, nullptr);
    auto* sprite = button->get_node_as<eng::Sprite>("Sprite");
    EXPECT_EQ(sprite->get_frame(), int(GVar::INVENTORY_ITEM::CARPATITIA));
    EXPECT_DOUBLE_EQ(sprite->get_modulate().a, 0.4);
    // Called by name, this reaches the method that restyles the icon: alpha goes from 0.4 back to
    // 1, and the disabled state set directly on the button above stays as it was.
    button->call("set_disabled", false);
    EXPECT_DOUBLE_EQ(sprite->get_modulate().a, 1.0);
    EXPECT_TRUE(button->is_disabled()) << "only the icon's look changes";
}

TEST_F(PauseWidgetsTest, TheMedallionSlotShowsItsMedallionOrTheEmptyShape) {
    auto* slot = add<BtnMedallionDoor>("src/ui_elements/btn_medallion_door");
    ASSERT_NE(slot, nullptr);
    auto* empty = slot->get_node_as<eng::CanvasItem>("MedallionEmpty");
    auto* medallion = slot->get_node_as<eng::Sprite>("KeysObjects");
    EXPECT_TRUE(empty->is_visible());
    EXPECT_FALSE(medallion->is_visible());
    // With an argument, update_ico stores the value in ico and swaps the empty shape for the
    // medallion. Without one it redraws from the stored value.
    slot->call("update_ico", int64_t(GVar::KEYS_OBJECTS::MEDALLION_S));
    EXPECT_FALSE(empty->is_visible());
    EXPECT_TRUE(medallion->is_visible());
    EXPECT_EQ(medallion->get_frame(), int(GVar::KEYS_OBJECTS::MEDALLION_S));
    // Hidden by hand so that the next call has something to put right; otherwise the medallion
    // would be visible whether or not the call did anything.
    medallion->hide();
    slot->call("update_ico");
    EXPECT_TRUE(medallion->is_visible()) << "no argument redraws the slot from its own value";
    EXPECT_EQ(slot->ico, int64_t(GVar::KEYS_OBJECTS::MEDALLION_S));
    const size_t ticks = played("ui_changed_value3");
    slot->grab_focus();
    EXPECT_TRUE(slot->get_node_as<eng::CanvasItem>("Hint")->is_visible());
    // Gaining focus shows the hint and plays one tick. Losing it hides the hint again.
    EXPECT_EQ(played("ui_changed_value3"), ticks + 1);
    slot->release_focus();
    EXPECT_FALSE(slot->get_node_as<eng::CanvasItem>("Hint")->is_visible());
}

TEST_F(PauseWidgetsTest, AStationLightsItsMarkerWhileFocused) {
    auto* station = add<MapFullPositionButton>("src/ui_elements/_map_full_position_button");
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->is_in_group("map_full_button"));
    auto* marker = station->get_node_as<eng::TextureRect>("Control/PositionIndicator");
    auto* anim = station->get_node_as<eng::AnimationPlayer>("Control/AnimationPlayer");
    station->grab_focus();
    // The dot before the p rules out position_indicator_gray, which the marker goes back to when
    // focus leaves.
    EXPECT_NE(marker->get_texture()->get_image_path().find("position_indicator.p"), std::string::npos);
    EXPECT_EQ(std::string(anim->get_assigned_animation().c_str()), "focused");
    station->release_focus();
    EXPECT_NE(marker->get_texture()->get_image_path().find("position_indicator_gray"), std::string::npos);
    EXPECT_EQ(std::string(anim->get_assigned_animation().c_str()), "RESET");
}

TEST_F(PauseWidgetsTest, TheTravelPanelsButtonsSayGoOrStay) {
    auto* panel = add<TravelStationIndication>("src/ui_elements/_travel_station_indication");
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> heard;
    // Each signal name is captured by value, since the loop variable is gone by the time a button
    // is pressed. The names are string literals, so the copied pointer stays valid.
    for (const char* s : {"accept_pressed", "cancel_pressed"})
        panel->connect(s, eng::Callable::from_function(panel, [&heard, s](std::span<const eng::Value>) {
                           heard.push_back(s);
                           return eng::Value();
                       }));
    // Pressed in the opposite order to the connections, so the recorded order shows which button
    // sends which signal.
    panel->get_node("BtnExit")->emit_signal("pressed");
    panel->get_node("BtnSelect")->emit_signal("pressed");
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel_pressed", "accept_pressed"}));
}

TEST_F(PauseWidgetsTest, TheGridShowsOnlyInDebugBuildsAndWhenEnabled) {
    struct Case {
        bool debug, enabled, shown;
    };
    // The grid needs both conditions: the first row has the two together, and the others take away
    // one each.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(eng::cat(c.debug, " ", c.enabled));
        // Declared outside the branches because the tags have to last until the grid has been
        // added and checked. The build running the tests may be a debug one itself, so the other
        // branch names "debug" as absent.
        std::optional<FeatureTags> tags;
        if (c.debug) tags.emplace(std::initializer_list<std::string>{"debug"});
        else tags.emplace(std::initializer_list<std::string>{}, std::initializer_list<std::string>{"debug"});
        auto* grid = add<DevGridLines>("src/ui_elements/dev_grid_lines", [&c](DevGridLines& g) { g.enabled = c.enabled; });
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->is_visible(), c.shown);
        if (c.shown) {
            EXPECT_DOUBLE_EQ(grid->get_modulate().a, 0.47);
        }
        // Freed at once, while this row's tags are still in force, so no grid is carried into the
        // next row.
        grid->free();
    }
}

} // namespace
} // namespace qv::test
