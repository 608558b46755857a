// The small scripts scenes attach to nodes: what each does when its node is ready.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/font.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/scripts/scene_utilities.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// No fixture is needed, since the lookup only asks the registry for a class and creates no node.
TEST(SceneUtilityScripts, ScenesFindEachByItsPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"src/scripts/_autohide_godrays", "AutohideGodrays"},
        {"src/scripts/_crt_vhs_add", "CrtVhsAdd"},
        {"src/scripts/_shader_3d_auto_show", "Shader3dAutoShow"},
        {"src/scripts/auto_hide_on_run", "AutoHideOnRun"},
        {"src/scripts/auto_start_animation_player", "AutoStartAnimationPlayer"},
        {"src/scripts/replace_venice_fnt", "ReplaceVeniceFnt"},
    };
    for (const auto& [path, cls] : cases) {
        const eng::ClassInfo* info = eng::script_class_for(path);
        // An assertion, because the next line reads through the pointer.
        ASSERT_NE(info, nullptr) << path;
        EXPECT_EQ(info->name, cls);
    }
}

// With the settings store running on a fresh folder.
class SceneUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // The environment variable takes precedence over the path built into the test, so the
        // binary can run against another source folder.
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        // Set before the settings are initialised, so that they are read and written in the
        // temporary folder and not in the user's own.
        eng::set_user_data_dir(dir.str());
        eng::OS::get().set_locale_override("en_US");
        eng::AudioServer::get().reset();
        eng::InputMap::get().load_default();
        add_autoloads(tree);
        // The singleton is there only after add_autoloads() has put the settings store into the
        // tree.
        config = Config::singleton();
        config->init_config();
        config->check_file();
    }
    // Puts back the process-wide state that SetUp changed, as later tests in the same process
    // share it. The tree is still alive here; it goes with the fixture's members afterwards.
    void TearDown() override {
        eng::ResourceFS::shutdown();
        eng::TranslationServer::get().set_locale("en");
        eng::OS::get().set_locale_override(std::nullopt);
        eng::set_user_data_dir("");
        eng::InputMap::get().load_default();
        eng::AudioServer::get().reset();
    }
    // Visibility is set before the node enters the tree, because the script acts when it becomes
    // ready and would otherwise have its result overwritten. The tree owns the node from then on.
    template <class T>
    T* add(bool visible = true) {
        auto* n = new T();
        n->set_visible(visible);
        tree.get_root()->add_child(n);
        return n;
    }

    // Declared before the tree and so destroyed after it: the folder is still there while the
    // nodes are taken down.
    eng::TempDir dir{"qv_scripts_test"};
    eng::SceneTree tree;
    Config* config = nullptr;
};

TEST_F(SceneUtilityTest, GodRaysOnlyAtTheHighestEffectsLevel) {
    for (auto [level, shown] : {std::pair{0, false}, {1, false}, {2, true}}) {
        // The level is written before the node is added, and each level gets a new node, because
        // the script decides when it becomes ready.
        config->set_value("video", "vfx_level", level);
        EXPECT_EQ(add<AutohideGodrays>()->is_visible(), shown) << level;
    }
}

TEST(SceneUtilityAlone, GodRaysWithoutSettingsTakeTheMiddleLevel) {
    // A bare tree without autoloads, so the scripts find no settings store and must fall back on
    // their own defaults.
    eng::SceneTree tree;
    auto* rays = new AutohideGodrays();
    tree.get_root()->add_child(rays);
    EXPECT_FALSE(rays->is_visible());
    // No screen filter at all: no VHS overlay.
    auto* vhs = new CrtVhsAdd();
    tree.get_root()->add_child(vhs);
    EXPECT_FALSE(vhs->is_visible());
}

TEST_F(SceneUtilityTest, ShowAndHideAtStart) {
    // Each node starts in the opposite state to the one expected, so the result can only come from
    // the script.
    EXPECT_TRUE(add<Shader3dAutoShow>(false)->is_visible());
    EXPECT_FALSE(add<AutoHideOnRun>(true)->is_visible());
    // Only the ready step acts: showing it again later sticks.
    auto* helper = add<AutoHideOnRun>(true);
    helper->show();
    tree.step_frames(2);
    EXPECT_TRUE(helper->is_visible());
}

TEST_F(SceneUtilityTest, AnimationPlayerStartsTheNamedAnimation) {
    // Builds the player without adding it to the tree. The animation and the name to start must
    // both be in place before it becomes ready.
    auto make = [](const char* start) {
        auto* player = new AutoStartAnimationPlayer();
        auto anim = eng::Ref<eng::Animation>::make();
        anim->set_length(1.0);
        player->add_animation("glow", anim);
        player->anim_name_autostart = start;
        return player;
    };
    auto* glowing = make("glow");
    tree.get_root()->add_child(glowing);
    // Already playing with no frame stepped: the start happens as the node is added.
    EXPECT_TRUE(glowing->is_playing());
    EXPECT_EQ(glowing->get_current_animation(), "glow");

    auto* idle = make("");
    tree.get_root()->add_child(idle);
    EXPECT_FALSE(idle->is_playing());

    eng::LogCapture log;
    // A misspelt name must leave the player idle and be reported with the name as written, not
    // stop the scene.
    auto* wrong = make("glwo");
    tree.get_root()->add_child(wrong);
    EXPECT_FALSE(wrong->is_playing());
    EXPECT_TRUE(log.contains("no animation \"glwo\""));
}

TEST_F(SceneUtilityTest, TitleFontIsReplacedOutsideEnglish) {
    // Connects the counter before the label enters the tree, because the font is replaced as the
    // label becomes ready and a later connection would miss the signal.
    auto make = [this](int outline, eng::Color colour, int& replaced) {
        auto* label = new ReplaceVeniceFnt();
        label->outline_size = outline;
        label->outline_color = colour;
        label->connect("font_replaced", eng::Callable::from_function(
                                            label, [&replaced](std::span<const eng::Value>) -> eng::Value {
                                                replaced++;
                                                return {};
                                            },
                                            "count"));
        tree.get_root()->add_child(label);
        return label;
    };
    config->set_value("gameplay", "lang", "en");
    int replaced = 0;
    // In English the label keeps its own font and sends no signal, so the counter stays at 0.
    EXPECT_FALSE(make(1, eng::Color(1, 0, 0), replaced)->has_font_override("font"));
    EXPECT_EQ(replaced, 0);

    config->set_value("gameplay", "lang", "pt_BR");
    // Two labels with different outlines, so that a font shared between them would show the wrong
    // values on one of them.
    auto* thick = make(3, eng::Color(0, 0, 1), replaced);
    auto* plain = make(1, eng::Color(1, 0, 0), replaced);
    EXPECT_EQ(replaced, 2);
    ASSERT_TRUE(thick->has_font_override("font"));
    eng::Ref<eng::Font> a = thick->get_font("font");
    eng::Ref<eng::Font> b = plain->get_font("font");
    EXPECT_EQ(a->get_outline_size(), 3);
    EXPECT_EQ(a->get_outline_color(), eng::Color(0, 0, 1));
    EXPECT_EQ(b->get_outline_size(), 1);
    EXPECT_EQ(b->get_outline_color(), eng::Color(1, 0, 0));
    // Each label has its own copy; the loaded font stays as it is.
    EXPECT_NE(a.get(), b.get());
    auto shared = eng::ResourceLoader::load(ReplaceVeniceFnt::FONT_PATH).cast<eng::Font>();
    ASSERT_TRUE(shared);
    EXPECT_NE(shared.get(), a.get());
    // The loaded font still has outline 1 although one label asked for 3, so the label's settings
    // went to its copy.
    EXPECT_EQ(shared->get_outline_size(), 1);
    // These references are let go, and the labels after them, so that nothing here keeps the font
    // alive for the next load to find.
    shared = {};
    a = b = {};

    // Without the font the label keeps its own and says why.
    thick->queue_free();
    plain->queue_free();
    // queue_free() only marks the labels; they are gone once a frame has passed.
    tree.step_frames(1);
    // With the resource files unmounted the font can't be loaded. TearDown calls shutdown again,
    // so it has to bear a second call.
    eng::ResourceFS::shutdown();
    eng::LogCapture log;
    auto* bare = make(1, eng::Color(1, 0, 0), replaced);
    EXPECT_FALSE(bare->has_font_override("font"));
    // Still 2 from before: a failed load must not announce a replacement.
    EXPECT_EQ(replaced, 2);
    EXPECT_TRUE(log.contains("cannot load assets/tres/fonts/venice_replace"));
}

} // namespace
} // namespace qv
