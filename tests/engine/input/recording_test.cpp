/*
 * Checks that input recorded from a session, played back into a fresh tree, brings game code to
 * the same state it reached live. play_session() feeds scripted keys and pad moves to the fixture
 * while an InputRecorder listens, and a Walker node folds its counters into a hash on each frame.
 * replay() then drives a new Walker from the recording so that the two hashes can be compared, and
 * one test does this with a stored recording and a fixed hash. The last tests give the loader bad
 * text and a missing path, and check the error and its message.
 */
#include "engine/input/input_recording.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "tests/support/input_fixture.hpp"

// Rewrite the checked-in recording on purpose (then update EXPECTED_HASH from the output):
//   QV_UPDATE_GOLDEN=1 ./engine_input_tests --gtest_filter='InputRecordingTest.TheCheckedInRecording*'

namespace eng {
namespace {

constexpr const char* GOLDEN = "tests/engine/input/data/session.qvinput.json";
// Belongs to the stored recording and to Walker together: changing what Walker counts, or the
// order in which it mixes the counters, changes this number even when the recording stays the
// same.
constexpr uint64_t EXPECTED_HASH = 6153278011373659948ull;

// The test script speaks in raw indexes and this line gives them meaning: button 0 is the bottom
// button "a", axis 0 the left stick's x and axis 5 the right trigger. It starts with the GUID that
// the fake pad is created with, so the two must stay equal.
const std::string PAD_MAPPING = std::string(FakeJoystick::GUID) +
                                ",Fake Pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,leftshoulder:b4,rightshoulder:b5,"
                                "dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a3,"
                                "righty:a4,lefttrigger:a2,righttrigger:a5,";

// A stand-in for game code: walks on the d-pad actions, counts jumps in its physics step and
// menu confirmations in its frame step. Whole numbers only, so the state hash cannot depend on
// how a compiler rounds.
class Walker : public Node {
    ENG_CLASS(Walker, Node)
public:
    void _physics_process(double) override {
        // Scaled and rounded to a whole number at once, so no fraction builds up between steps: an
        // axis of 1 adds 8, an axis of -0.5 takes away 4.
        position += std::lround(Input::get().get_axis("ui_left", "ui_right") * 8);
        if (Input::get().is_action_just_pressed("jump")) ++jumps;
        // Counts the steps for which the action is held, whereas jumps above goes up once per
        // press.
        if (Input::get().is_action_pressed("attack")) ++attack_steps;
    }
    void _process(double) override {
        if (Input::get().is_action_just_pressed("ui_accept")) ++accepts;
        // A position left of zero wraps modulo 2^64 in this cast, which the language defines, so
        // negative positions hash the same everywhere.
        mix(uint64_t(position));
        mix(uint64_t(jumps));
        mix(uint64_t(attack_steps));
        mix(uint64_t(accepts));
    }
    int64_t position = 0;
    int jumps = 0, attack_steps = 0, accepts = 0;
    uint64_t hash = 1469598103934665603ull; // FNV-1a over every frame's state

private:
    void mix(uint64_t v) {
        // Takes the bytes by shifting, lowest first, so the hash does not depend on the machine's
        // byte order. For v = 0x0102 the bytes are 0x02, 0x01 and six zeros; the zeros leave the
        // xor without effect but still multiply.
        for (int i = 0; i < 8; ++i) {
            hash ^= (v >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
};
ENG_REGISTER_CLASS(Walker);

class InputRecordingTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The ui_ actions Walker reads are not added here, so they must already be in the map
        // after the base SetUp. replay() resets the input without adding "jump" and "attack"
        // again, so the map has to outlive that reset.
        map().add_action("jump");
        map().action_add_event("jump", InputEventKey::make('X'));
        map().action_add_event("jump", InputEventJoypadButton::make(JOY_BUTTON_A, true, -1));
        map().add_action("attack");
        map().action_add_event("attack", InputEventJoypadMotion::make(JOY_AXIS_TRIGGER_RIGHT, 1.0, -1));
    }

    Walker* new_walker() { return make<Walker>("Walker", root()); }

    // 80 frames of keys, a pad plugged in and out, a trigger, the stick, two presses in one frame.
    void play_session() {
        // Null until frame 20 and again from frame 70, so steps that touch the pad must lie
        // between the two. Destroying the object is what unplugs it.
        std::unique_ptr<FakeJoystick> pad;
        for (int frame = 0; frame < 80; ++frame) {
            // Input goes in before step_frame(), so what is fed under case N is there for frame N
            // to see.
            switch (frame) {
            case 0: key(KEY_RIGHT); break;
            case 10: key('X'); break;
            case 12: key('X', false); break;
            case 20: pad = std::make_unique<FakeJoystick>("Fake Pad", FakeJoystick::GUID, PAD_MAPPING); break;
            case 25: pad->button(0, true); break;
            case 26: pad->button(0, false); break;
            case 30: pad->axis(5, 1.0); break;
            // The trigger's raw axis is let go at -1.0, not at 0.0 as the stick is at frame 60.
            case 40: pad->axis(5, -1.0); break;
            case 45: key(KEY_RIGHT, false); break;
            case 46: pad->axis(0, -0.8); break;
            case 60: pad->axis(0, 0.0); break;
            case 62:
                // Both halves arrive before the frame steps, so the key is already up when Walker
                // looks. The press counts only if "just pressed" remembers it for that frame.
                key(KEY_ENTER);
                key(KEY_ENTER, false);
                break;
            case 70: pad.reset(); break;
            default: break;
            }
            tree->step_frame();
        }
    }

    // A fresh tree and a fresh Input, as a new run of the game would have.
    uint64_t replay(const InputRecording& recording) {
        // Destroys the previous Walker along with its tree, so a caller must copy the hash it
        // wants before calling. The new Walker has to be made after the new tree, since it is
        // added under the current root.
        tree.reset();
        input().reset();
        tree = std::make_unique<SceneTree>();
        Walker* w = new_walker();
        InputPlayer(*tree, recording).play_to_end();
        return w->hash;
    }

    static std::string temp_path(const char* name) { return cat(::testing::TempDir(), "qv_input_", name); }
};

TEST_F(InputRecordingTest, AReplayReachesTheStateTheSessionReached) {
    Walker* w = new_walker();
    // Made before the first frame and stopped after the last, so that the recording covers all 80
    // frames.
    InputRecorder recorder(*tree);
    play_session();
    recorder.stop();
    uint64_t live = w->hash;
    // Guards against a session in which nothing happens, since two idle runs would agree as well.
    // Jumps come from X at frame 10 and the pad at frame 25; the trigger is held from frame 30
    // until frame 40.
    EXPECT_GT(w->jumps, 1);
    EXPECT_GT(w->attack_steps, 5);
    EXPECT_EQ(w->accepts, 2) << "the pad's bottom button, and Enter pressed and let go within one frame";

    InputRecording recording = recorder.get_recording();
    EXPECT_EQ(recording.frames, 80u);
    std::string path = temp_path("session.json");
    ASSERT_EQ(recording.save(path), Error::OK);
    InputRecording loaded;
    std::string error;
    ASSERT_EQ(InputRecording::load(path, loaded, &error), Error::OK) << error;
    remove_file(path);
    EXPECT_EQ(loaded.to_text(), recording.to_text());

    EXPECT_EQ(replay(loaded), live);
    EXPECT_EQ(replay(loaded), live) << "a second replay agrees too";
}

TEST_F(InputRecordingTest, TheCheckedInRecordingReplaysToTheKnownState) {
    std::string path = cat(QV_SOURCE_DIR, "/", GOLDEN);
    // Being set is enough, whatever the value, so "0" also rewrites the recording. That run
    // returns without comparing a hash.
    if (std::getenv("QV_UPDATE_GOLDEN")) {
        Walker* w = new_walker();
        InputRecorder recorder(*tree);
        play_session();
        recorder.stop();
        ASSERT_EQ(recorder.get_recording().save(path), Error::OK);
        std::printf("rewrote %s; EXPECTED_HASH = %llu\n", path.c_str(), (unsigned long long)w->hash);
        return;
    }
    InputRecording recording;
    std::string error;
    ASSERT_EQ(InputRecording::load(path, recording, &error), Error::OK) << error;
    // Only the stored recording is replayed here, so an edit to play_session() shows up in this
    // test only after the recording has been rewritten.
    EXPECT_EQ(replay(recording), EXPECTED_HASH);
}

TEST_F(InputRecordingTest, BadFilesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        Error error;
        const char* says;
    };
    // Each text breaks one rule. A newer version is unrecognized while version 0 is corrupt.
    // Entries are counted from 0, so the second one is "entry 1", and with 9 frames an entry at
    // frame 9 is already past the end.
    const Case cases[] = {
        {"not json", Error::ERR_FILE_UNRECOGNIZED, "not JSON"},
        {R"({"format": "qv-save", "version": 1, "frames": 1, "entries": []})", Error::ERR_FILE_UNRECOGNIZED,
         "not an input recording"},
        {R"({"format": "qv-input-recording", "version": 2, "frames": 1, "entries": []})",
         Error::ERR_FILE_UNRECOGNIZED, "newer build"},
        {R"({"format": "qv-input-recording", "version": 0, "frames": 1, "entries": []})", Error::ERR_FILE_CORRUPT,
         "\"version\""},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 1})", Error::ERR_FILE_CORRUPT,
         "\"entries\" must be a list"},
        {R"({"format": "qv-input-recording", "version": 1, "frames": -1, "entries": []})", Error::ERR_FILE_CORRUPT,
         "\"frames\""},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 1, "entries": [], "seed": 4})",
         Error::ERR_FILE_CORRUPT, "unknown field \"seed\""},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 5, "joy_disconnected": 0}, {"frame": 3, "joy_disconnected": 0}]})",
         Error::ERR_FILE_CORRUPT, "entry 1: frame 3 comes after frame 5"},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 9, "joy_disconnected": 0}]})",
         Error::ERR_FILE_CORRUPT, "entry 0: frame 9 is past the end"},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 1, "event": {"type": "smell"}}]})",
         Error::ERR_FILE_CORRUPT, "entry 0: unknown event type \"smell\""},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 1, "event": {"type": "joy_motion", "axis": 1, "value": 7}}]})",
         Error::ERR_FILE_CORRUPT, "\"value\" must be from -1 to 1"},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 1, "joy_disconnected": 0, "note": "x"}]})",
         Error::ERR_FILE_CORRUPT, "unknown field \"note\""},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 1, "joy_disconnected": 0, "event": {"type": "key", "key": "A"}}]})",
         Error::ERR_FILE_CORRUPT, "needs exactly one of"},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [
            {"frame": 1, "joy_connected": {"device": 0, "name": "Pad"}}]})",
         Error::ERR_FILE_CORRUPT, "needs exactly a \"device\", a \"name\" and a \"guid\""},
        {R"({"format": "qv-input-recording", "version": 1, "frames": 9, "entries": [{"frame": 1.5}]})",
         Error::ERR_FILE_CORRUPT, "entry 0: \"frame\" must be a whole number"},
    };
    for (const Case& c : cases) {
        InputRecording out;
        // A frame count that none of the texts contains, so a loader that wrote to its output
        // before failing would be noticed.
        out.frames = 77;
        std::string error;
        EXPECT_EQ(InputRecording::from_text(c.text, out, error), c.error) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(out.frames, 77u) << "left untouched";
    }
}

TEST_F(InputRecordingTest, AMissingFileNamesItself) {
    InputRecording out;
    std::string error;
    std::string path = temp_path("nowhere.json");
    EXPECT_EQ(InputRecording::load(path, out, &error), Error::ERR_FILE_NOT_FOUND);
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

} // namespace
} // namespace eng
