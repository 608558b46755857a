// Interface scenes as content writes them: layout, looks and focus wiring set as props, then
// driven by input like a menu.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/tab_container.hpp"
#include "tests/support/ui_fixture.hpp"
#include "tests/support/view_fixture.hpp"

namespace eng {
namespace {

constexpr const char* MENU = R"({
  "format": 1,
  "resources": {
    "look": {"type": "Theme", "props": {
      "colors": {"Label": {"font_color": "#5efbff"}},
      "constants": {"VBoxContainer": {"separation": 2}}}},
    "red": {"type": "StyleBoxFlat", "props": {"bg_color": "#b72d2d"}}
  },
  "root": {
    "name": "Menu", "type": "Control",
    "props": {"anchor_right": 1, "anchor_bottom": 1, "theme": {"$res": "look"}},
    "children": [
      {"name": "Center", "type": "CenterContainer",
       "props": {"anchor_right": 1, "anchor_bottom": 1, "mouse_filter": 2},
       "children": [
        {"name": "VBox", "type": "VBoxContainer", "children": [
          {"name": "Title", "type": "Label", "props": {"text": "OPTIONS", "custom_colors": {"font_color": "#87f0fa"}}},
          {"name": "BtnPlay", "type": "Button", "unique": true,
           "props": {"rect_min_size": [60, 12], "focus_neighbour_top": "../BtnQuit",
                     "custom_styles": {"normal": {"$res": "red"}}}},
          {"name": "BtnLang", "type": "OptionButton",
           "props": {"rect_min_size": [60, 12], "items": [{"text": "en", "id": 0}, {"text": "es", "id": 1}], "selected": 1}},
          {"name": "BtnQuit", "type": "Button",
           "props": {"rect_min_size": [60, 12], "focus_neighbour_bottom": "../BtnPlay", "disabled": true}},
          {"name": "Hint", "type": "Label", "props": {"text": "HINT"}}
        ]}
      ]}
    ]
  }
})";

class UiSceneTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_EQ(ResourceFS::init(QV_SOURCE_DIR), Error::OK);
        ResourceLoader::clear_cache();
        std::string error;
        ASSERT_EQ(ResourceLoader::load_scene_from_text(MENU, "menu.scene.json", scene, &error), Error::OK) << error;
        menu = static_cast<Control*>(scene->instance());
        root()->add_child(menu);
        settle();
    }
    void TearDown() override {
        scene = Ref<PackedScene>();
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
        UiFixture::TearDown();
    }
    template <class T>
    T* at(const char* path) const {
        return menu->get_node_as<T>(path);
    }

    Ref<PackedScene> scene;
    Control* menu = nullptr;
};

TEST_F(UiSceneTest, LaysOutAsWritten) {
    EXPECT_RECT_NEAR(menu->get_rect(), Rect2(0, 0, 341, 192));
    auto* vbox = at<Control>("Center/VBox");
    auto* title = at<Label>("Center/VBox/Title");
    auto* play = at<Button>("Center/VBox/BtnPlay");
    // Centred in the view; the theme's separation of 2 between rows.
    EXPECT_DOUBLE_EQ(vbox->get_position().x, std::floor((341 - vbox->get_size().x) / 2));
    EXPECT_DOUBLE_EQ(play->get_position().y, title->get_size().y + 2);
    EXPECT_EQ(title->get_color("font_color"), Color::html("#87f0fa")) << "the label's own colour";
    EXPECT_EQ(at<Label>("Center/VBox/Hint")->get_color("font_color"), Color::html("#5efbff")) << "the scene's theme";
    auto* quit = at<Button>("Center/VBox/BtnQuit");
    EXPECT_EQ(play->get_stylebox("normal").cast<StyleBoxFlat>()->get_bg_color(), Color::html("#b72d2d"));
    EXPECT_NE(quit->get_stylebox("normal").get(), play->get_stylebox("normal").get()) << "the override is the button's alone";
    auto* lang = at<OptionButton>("Center/VBox/BtnLang");
    EXPECT_EQ(lang->get_selected_id(), 1);
    EXPECT_EQ(lang->get_text(), "es");
}

TEST_F(UiSceneTest, FocusWiringFromTheFileDrivesTheMenu) {
    auto* play = at<Button>("Center/VBox/BtnPlay");
    auto* lang = at<OptionButton>("Center/VBox/BtnLang");
    auto* quit = at<Button>("Center/VBox/BtnQuit");
    menu->get_node_as<Control>("%BtnPlay")->grab_focus();
    inject_tap("ui_up"); // wraps to the last through the neighbour
    EXPECT_TRUE(quit->has_focus()) << "a disabled button still takes the focus";
    inject_tap("ui_down");
    EXPECT_TRUE(play->has_focus());
    tap_key(KEY_DOWN);
    EXPECT_TRUE(lang->has_focus());
    record(lang, "item_selected");
    tap_key(KEY_ENTER);
    EXPECT_EQ(lang->get_text(), "en");
    EXPECT_EQ(events, std::vector<std::string>{"BtnLang:item_selected 0"});
}

TEST_F(UiSceneTest, ADuplicateKeepsItsLayoutAndLooks) {
    auto* copy = static_cast<Control*>(at<Control>("Center/VBox/BtnPlay")->duplicate());
    copy->set_name("Copy");
    at<Control>("Center/VBox")->add_child(copy);
    settle();
    EXPECT_EQ(copy->get_custom_minimum_size(), Vector2(60, 12));
    EXPECT_EQ(copy->get_stylebox("normal").cast<StyleBoxFlat>()->get_bg_color(), Color::html("#b72d2d"));
    EXPECT_EQ(copy->get_focus_neighbour(Control::MARGIN_TOP), NodePath("../BtnQuit"));
    EXPECT_GT(copy->get_position().y, at<Control>("Center/VBox/Hint")->get_position().y) << "laid out as the last row";
}

} // namespace
} // namespace eng
