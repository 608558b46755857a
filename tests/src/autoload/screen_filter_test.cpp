// Screen filters: what each value of video/filter shows, and when the overlay follows a change.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/audio/audio_server.hpp"
#include "engine/input/input_map.hpp"
#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/screen_filter.hpp"
#include "src/scripts/scene_utilities.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// Checks how ScreenFilter turns the video/filter setting into visible overlays and shader
// parameters, using the project's own content and a temporary settings folder. SetUp prepares the
// process-wide services, and start() then builds a tree with the autoloads and, unless told
// otherwise, reads the settings. After that a test changes a value through Config and looks at the
// filter's nodes and CRT material straight away, without stepping frames. The last test does
// without the fixture and builds a bare tree of its own.
class ScreenFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // The environment variable wins over the path compiled in, so a built test can run against
        // another source folder.
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        eng::set_user_data_dir(dir.str());
        eng::OS::get().set_locale_override("en_US");
        eng::AudioServer::get().reset();
        eng::InputMap::get().load_default();
    }
    void TearDown() override {
        // The tree goes first, so the autoloads are destroyed while the content, settings folder
        // and audio server are still in place.
        tree.reset();
        eng::ResourceFS::shutdown();
        eng::OS::get().set_locale_override(std::nullopt);
        // Undoes the debug and mobile overrides, which would otherwise carry over into later tests
        // of the same process.
        eng::OS::get().clear_feature_overrides();
        eng::set_user_data_dir("");
        eng::InputMap::get().load_default();
        eng::AudioServer::get().reset();
    }
    void start(bool check = true) {
        tree.reset(); // one set of singletons at a time
        tree = std::make_unique<eng::SceneTree>(new eng::Viewport());
        add_autoloads(*tree);
        // Both pointers belong to the current tree's autoloads and are looked up again on every
        // start(), because the reset above ends the old ones.
        config = Config::singleton();
        filter = ScreenFilter::singleton();
        ASSERT_NE(filter, nullptr);
        // Stopping here leaves the settings unread, for tests that look at the state before that
        // or do the reading themselves.
        if (!check) return;
        config->init_config();
        config->check_file();
    }
    // Reads the filter's own material, which can be queried even while the rect doesn't use it.
    eng::Value param(const char* name) const { return filter->get_crt_material()->get_shader_param(name); }

    eng::TempDir dir{"qv_filter_test"};
    std::unique_ptr<eng::SceneTree> tree;
    Config* config = nullptr;
    ScreenFilter* filter = nullptr;
};

TEST_F(ScreenFilterTest, EachFilterShowsItsOverlay) {
    start();
    struct Case {
        const char* value;
        bool rect, grain, vhs;
        // curvature, vignette, horizontal lines, vertical lines; unset: left as they were
        std::optional<std::array<bool, 4>> flags;
    };
    // The order matters. crt_future sets no flags, so it must still show those of crt_no_curve
    // before it: false, false, true, true. The second crt_curved proves that the overlay comes
    // back after none, and the unknown value sepia must then switch it all off again.
    const Case cases[] = {
        {"crt_simple", true, false, false, std::array{false, false, false, false}},
        {"crt_curved", true, false, true, std::array{false, true, false, false}},
        {"crt_no_curve", true, false, false, std::array{false, false, true, true}},
        {"crt_future", true, false, false, std::nullopt},
        {"filmgrain", false, true, false, std::nullopt},
        {"none", false, false, false, std::nullopt},
        {"crt_curved", true, false, true, std::array{false, true, false, false}},
        {"sepia", false, false, false, std::nullopt},
    };
    std::array<bool, 4> last{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        config->set_value("video", "filter", c.value);
        EXPECT_EQ(filter->get_rect()->is_visible(), c.rect);
        // Hiding is not enough: the rect must also give up its material when no CRT filter is
        // chosen.
        EXPECT_EQ(filter->get_rect()->get_material().get() != nullptr, c.rect);
        EXPECT_EQ(filter->get_film_grain()->is_visible(), c.grain);
        EXPECT_EQ(filter->vhs_add, c.vhs);
        // The same flag must be readable by property name as well as through the field.
        EXPECT_EQ(filter->get("vhs_add"), eng::Value(c.vhs));
        if (c.rect) {
            EXPECT_EQ(filter->get_rect()->get_material().get(), filter->get_crt_material().get());
        }
        // Updated before the checks, so a row without flags is compared with the latest row that
        // had them.
        if (c.flags) last = *c.flags;
        if (c.rect) {
            EXPECT_EQ(param("show_curvature"), eng::Value(last[0]));
            EXPECT_EQ(param("show_vignette"), eng::Value(last[1]));
            EXPECT_EQ(param("show_horizontal_scan_lines"), eng::Value(last[2]));
            EXPECT_EQ(param("show_vertical_scan_lines"), eng::Value(last[3]));
        }
    }
}

TEST_F(ScreenFilterTest, OtherSettingsLeaveTheOverlayAlone) {
    start();
    config->set_value("video", "filter", "crt_curved");
    // The stored filter is still crt_curved, so a refresh would show the rect again.
    filter->get_rect()->hide(); // marks whether a refresh ran
    config->set_value("video", "vfx_level", 1);
    // Same key in another section. Acting on this none would leave the rect hidden as well, so it
    // is vhs_add, still true, that shows it was ignored.
    config->set_value("gameplay", "filter", "none");
    EXPECT_FALSE(filter->get_rect()->is_visible());
    EXPECT_TRUE(filter->vhs_add);
}

TEST_F(ScreenFilterTest, StoredFilterShowsOnceTheSettingsAreChecked) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Config reads it.
    std::ofstream(dir.file("settings.json")) << R"({"video": {"filter": "filmgrain"}})";
    start(false);
    EXPECT_FALSE(filter->get_film_grain()->is_visible()) << "nothing read yet";
    config->init_config();
    config->check_file();
    EXPECT_TRUE(filter->get_film_grain()->is_visible());
}

TEST_F(ScreenFilterTest, ResizingTheWindowUpdatesTheScreenSize) {
    start();
    auto* root = dynamic_cast<eng::Viewport*>(tree->get_root());
    ASSERT_NE(root, nullptr);
    config->set_value("video", "filter", "crt_no_curve");
    EXPECT_EQ(param("screen_size"), eng::Value(root->get_window_size()));
    // The filter isn't set again, so the new size has to reach the material through the resize
    // itself.
    root->_set_window_size(eng::Vector2(1280, 720));
    EXPECT_EQ(param("screen_size"), eng::Value(eng::Vector2(1280, 720)));
    EXPECT_TRUE(filter->get_rect()->is_visible());
}

TEST_F(ScreenFilterTest, VhsOverlaysKeepTheirLookUntilRebuilt) {
    start();
    config->set_value("video", "filter", "crt_curved");
    auto* overlay = new CrtVhsAdd();
    // Hidden by hand first, so being visible afterwards proves that entering the tree sets the
    // state from vhs_add.
    overlay->hide();
    tree->get_root()->add_child(overlay);
    EXPECT_TRUE(overlay->is_visible());

    config->set_value("video", "filter", "none");
    EXPECT_FALSE(filter->vhs_add);
    EXPECT_FALSE(filter->get_rect()->is_visible());
    EXPECT_TRUE(overlay->is_visible()) << "follows the filter of when it was built";

    auto* rebuilt = new CrtVhsAdd();
    tree->get_root()->add_child(rebuilt);
    EXPECT_FALSE(rebuilt->is_visible());
}

TEST_F(ScreenFilterTest, ControlIsHiddenOnDebugAndMobileBuilds) {
    struct Case {
        bool debug, mobile, shown;
    };
    // Either feature alone hides the control. The overrides are set before start(), since each
    // round builds a new filter; a failure prints the pair, such as 10 for debug without mobile.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        eng::OS::get().set_feature_override("debug", c.debug);
        eng::OS::get().set_feature_override("mobile", c.mobile);
        start(false);
        EXPECT_EQ(filter->get_control()->is_visible(), c.shown) << c.debug << c.mobile;
    }
}

TEST_F(ScreenFilterTest, CarriesTheProjectMaterial) {
    // With the settings unread, the 341 by 192 below is the material's starting value and not a
    // window size.
    start(false);
    EXPECT_FALSE(filter->get_rect()->is_visible());
    EXPECT_EQ(filter->get_crt_material()->get_shader(), "crt");
    EXPECT_EQ(filter->get_crt_material()->get_shader_param("screen_size"), eng::Value(eng::Vector2(341, 192)));
}

TEST(ScreenFilterAlone, WithoutSettingsOrItsMaterialStillWorks) {
    // No content mounted and no Config: a plain CRT material and the default filter.
    eng::LogCapture log;
    eng::SceneTree tree;
    // The capture above must already be running here, as the load failure is logged while the
    // filter is built or added. It also relies on the fixture's TearDown having unmounted the
    // content of earlier tests.
    auto* filter = new ScreenFilter();
    tree.get_root()->add_child(filter);
    EXPECT_TRUE(log.contains("cannot load assets/tres/crt_shader_material"));
    EXPECT_FALSE(filter->get_rect()->is_visible());
    EXPECT_FALSE(filter->get_film_grain()->is_visible());
    EXPECT_FALSE(filter->vhs_add);
    ASSERT_TRUE(filter->get_crt_material());
    EXPECT_EQ(filter->get_crt_material()->get_shader(), "crt");
}

} // namespace
} // namespace qv
