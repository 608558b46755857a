// Scene changes: the wait, the fade out, the switch, the fade in and the signal, also in a paused
// tree; scenes that cannot be reached leave everything as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/core/callable.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/autoload/scene_changer.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv {
namespace {

// Drives SceneChanger frame by frame in a scene tree, against two small scene files written to a
// temporary content folder. SetUp mounts that folder, registers the changer as an autoload, hooks
// its scene_changed signal and puts a hand-made Start scene in place. The tests call change_scene,
// step the tree and read the outcome through fade_alpha(), current() and the signal counters. A
// change is spread over many frames, so its result can be checked only after stepping.
constexpr double FRAME = 1.0 / 60.0;

class SceneChangerTest : public eng::TreeFixture {
protected:
    void SetUp() override {
        eng::TreeFixture::SetUp();
        ASSERT_TRUE(content.ok());
        write("rooms/next.scene.json", R"({"format": 1, "root": {"name": "Next", "type": "Node2D"}})");
        write("rooms/broken.scene.json", R"({"format": 1, "root": {"name": "Broken", "type": "NoSuchClass"}})");
        ASSERT_EQ(eng::ResourceFS::init(content.str()), eng::Error::OK);
        eng::ResourceLoader::clear_cache();

        changer = new SceneChanger();
        tree->add_autoload("SceneChanger", changer);
        changer->connect("scene_changed",
                         eng::Callable::from_function(
                             changer,
                             [this](std::span<const eng::Value>) -> eng::Value {
                                 _on_scene_changed();
                                 return {};
                             },
                             "test"));
        auto* start = make<eng::Node2D>("Start", root());
        // No rooms/start file is written; the name is set by hand so that previous_scene_filename
        // has something to record.
        start->set_filename("res://rooms/start");
        tree->set_current_scene(start);
    }
    void TearDown() override {
        eng::TreeFixture::TearDown();
        eng::ResourceLoader::clear_cache();
    }

    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(content.file(rel)).parent_path());
        std::ofstream(content.file(rel)) << text;
    }
    // A hidden Fade counts as 0, whatever alpha its modulate still holds.
    double fade_alpha() const { return changer->Fade->is_visible() ? changer->Fade->get_modulate().a : 0.0; }
    std::string current() const {
        eng::Node* scene = tree->get_current_scene();
        return scene ? std::string(scene->get_name().c_str()) : "";
    }
    void _on_scene_changed() {
        ++signals;
        // Read while the signal is being sent: a signal that came before the switch would record
        // Start here.
        at_signal = current();
    }

    eng::TempDir content{"qv_scene_changer"};
    SceneChanger* changer = nullptr;
    int signals = 0;
    std::string at_signal;
};

TEST_F(SceneChangerTest, AChangeWaitsFadesOutSwitchesFadesInThenSignalsEvenWhilePaused) {
    tree->set_pause(true);
    ASSERT_TRUE(changer->change_scene("rooms/next"));
    EXPECT_TRUE(changer->changing_scene);

    // Frame of each milestone, in frames since the call.
    int fade_out_starts = -1, switched = -1, fade_in_done = -1, signalled = -1;
    // Like the -1 of the frame counters, this value means "not reached" and fails its check below.
    double alpha_at_switch = -1;
    for (int frame = 1; frame <= 120 && signalled < 0; ++frame) {
        tree->step_frame();
        if (fade_out_starts < 0 && fade_alpha() > 0) fade_out_starts = frame;
        if (switched < 0 && current() == "Next") {
            switched = frame;
            alpha_at_switch = fade_alpha();
        }
        // Comes after the switch test on purpose: a switch without any fade in gives both the same
        // frame, which the EXPECT_GT below rejects.
        if (switched > 0 && fade_in_done < 0 && fade_alpha() == 0) fade_in_done = frame;
        if (signals > 0) signalled = frame;
    }
    ASSERT_GT(signalled, 0) << "the change never finished in a paused tree";
    // With 1/60 s per step, frame 6 is 0.1 s and passes, while frame 5 is about 0.083 s and fails.
    // The 1e-9 absorbs rounding.
    EXPECT_GE(fade_out_starts * FRAME, 0.1 - 1e-9) << "the fade starts only after the wait";
    EXPECT_GT(switched, fade_out_starts);
    EXPECT_NEAR(alpha_at_switch, 1.0, 1e-6) << "the switch happens behind full black";
    EXPECT_GT(fade_in_done, switched);
    EXPECT_GE(signalled, fade_in_done);
    EXPECT_EQ(at_signal, "Next");
    EXPECT_EQ(signals, 1);
    EXPECT_FALSE(changer->changing_scene);
    EXPECT_EQ(changer->previous_scene_filename, "res://rooms/start");
    EXPECT_TRUE(tree->is_paused()) << "a change leaves the pause alone";
}

TEST_F(SceneChangerTest, ScenesThatCannotBeReachedAreRefusedWithoutFadeOrSignal) {
    struct Case {
        const char* path;
        const char* line;
    };
    // Three ways to fail: no such file, a file whose root type is unknown, and a path that climbs
    // out of the mounted folder. They share one changer, so a refusal must also leave it fit for
    // the next call.
    const Case cases[] = {
        {"rooms/missing", "Failed to change scene, rooms/missing doesn't exists."},
        {"rooms/broken", "rooms/broken"},
        {"../outside", "Failed to change scene, ../outside doesn't exists."},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        EXPECT_FALSE(changer->change_scene(c.path)) << c.path;
        EXPECT_TRUE(log.contains(c.line)) << c.path;
        EXPECT_FALSE(changer->changing_scene) << c.path;
        bool faded = false;
        // 90 frames are 1.5 s, well past the 0.1 s wait, so a fade that was merely delayed would
        // still be caught.
        for (int i = 0; i < 90; ++i) {
            tree->step_frame();
            faded = faded || fade_alpha() > 0;
        }
        EXPECT_FALSE(faded) << c.path;
        EXPECT_EQ(current(), "Start") << c.path;
        EXPECT_EQ(signals, 0) << c.path;
        EXPECT_TRUE(changer->previous_scene_filename.empty()) << c.path;
    }
}

TEST_F(SceneChangerTest, TheMissingSceneLineIsExact) {
    eng::LogCapture log;
    changer->change_scene("src/screens/splashscreen");
    ASSERT_EQ(log.count("Failed to change scene"), 1u);
    bool exact = false;
    // Compares whole records, since a search for a part would also accept extra text around the
    // message.
    for (const eng::LogRecord& r : log.records())
        exact = exact || r.text == "Failed to change scene, src/screens/splashscreen doesn't exists.";
    EXPECT_TRUE(exact);
}

TEST_F(SceneChangerTest, ASecondChangeWhileOneRunsIsDroppedAndTheFirstFinishes) {
    ASSERT_TRUE(changer->change_scene("rooms/next"));
    // Three frames are 0.05 s, so the first change is still in its wait.
    tree->step_frames(3);
    EXPECT_FALSE(changer->change_scene("rooms/next"));
    tree->step_seconds(2.0);
    // Both calls name the same scene, so the signal count is what tells a dropped call from a
    // queued one.
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(current(), "Next");
    EXPECT_FALSE(changer->changing_scene);
}

TEST_F(SceneChangerTest, FreeingTheChangerMidwayLeavesNothingBehind) {
    ASSERT_TRUE(changer->change_scene("rooms/next"));
    tree->step_frames(3);
    changer->free(); // the fixture checks that the waiting instance and coroutine went too
    changer = nullptr;
    // Runs past the wait, when a surviving coroutine would go on to leave Start.
    tree->step_seconds(1.0);
    EXPECT_EQ(current(), "Start");
}

} // namespace
} // namespace qv
