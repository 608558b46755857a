// Positional sound: volume from the distance to the current camera, pan from the side it is
// on, both following the camera and the player while it plays (the null back end's records).

#include "engine/scene3d/audio_stream_player3d.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Not zero, so a result shows that the player's own volume is added to the loss from distance.
constexpr double VOLUME_DB = -3.0;

class AudioStreamPlayer3DTest : public TreeFixture {
protected:
    // The sound file and the resource root have to exist before a player loads its stream. The
    // fixture's tree is replaced by one whose root is a Viewport, and the old tree is destroyed
    // before the new one is built so that two never exist together.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        write_bytes(dir.file("sfx/moan.wav"), make_wav(10.0));
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
        AudioServer::get().reset();
        TreeFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
        ear = make<Camera3D>("Ear", root());
        ear->set_current(true);
    }
    // The tree goes first, while the audio server its players use is still up. The cached
    // resources are dropped before the file system they were loaded through is shut down.
    void TearDown() override {
        TreeFixture::TearDown();
        AudioServer::get().reset();
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
    }
    // The player is set up but not started, so a test can still change its distances before
    // calling play().
    AudioStreamPlayer3D* sound_at(Vector3 at) {
        auto* p = make<AudioStreamPlayer3D>("Moan", root());
        p->set_stream_path("sfx/moan.wav");
        p->set_volume_db(VOLUME_DB);
        p->set_translation(at);
        return p;
    }
    // The argument is not used: this is the newest record, so it belongs to the given player only
    // while no other has started since.
    const PlaybackRecord& record_of(AudioStreamPlayer3D*) {
        const auto& records = AudioServer::get().get_null_backend()->records();
        EXPECT_FALSE(records.empty());
        return records.back();
    }

    TempDir dir{"qv_audio_3d"};
    Camera3D* ear = nullptr;
};

TEST_F(AudioStreamPlayer3DTest, VolumeFallsWithDistance) {
    struct Case {
        double distance;
        double extra_db;
    };
    // unit_size 1: full within a unit, then 6 dB less at each doubling; max_distance 20.
    const Case cases[] = {{0, 0}, {0.5, 0}, {1, 0}, {2, -6.0206}, {4, -12.0412}, {16, -24.0824}, {25, -80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AudioStreamPlayer3D* p = sound_at({0, 0, -c.distance});
        p->set_max_distance(20);
        p->play();
        // At distance 4 the loss is 20·log10(1/4) = -12.0412 dB, so -15.0412 is expected.
        // Distances below one unit, zero included, lose nothing, and 25 is beyond the limit of 20
        // and drops by 80 dB.
        EXPECT_NEAR(record_of(p).volume_db, VOLUME_DB + c.extra_db, 1e-3);
        p->free();
    }
    // unit_size widens the full-volume ring.
    AudioStreamPlayer3D* p = sound_at({0, 0, -4});
    p->set_unit_size(2);
    p->play();
    // Distance 4 is now one doubling of the unit instead of two, so half the loss remains.
    EXPECT_NEAR(record_of(p).volume_db, VOLUME_DB - 6.0206, 1e-3);
}

TEST_F(AudioStreamPlayer3DTest, PanFollowsTheSide) {
    struct Case {
        const char* what;
        double heading_degrees;
        Vector3 at;
        double pan;
    };
    // Pan is the sideways part of the unit direction in the camera's own space: (3, 0, -3) gives
    // 3/√18 = √0.5. A turn of 90 degrees to the left points the camera's right side along -Z.
    const Case cases[] = {
        {"ahead", 0, {0, 0, -3}, 0},
        {"to the right", 0, {3, 0, 0}, 1},
        {"to the left", 0, {-3, 0, 0}, -1},
        {"ahead and to the right", 0, {3, 0, -3}, std::sqrt(0.5)},
        {"behind: centred", 0, {0, 0, 3}, 0},
        {"above: centred", 0, {0, 5, 0}, 0},
        {"ahead of a camera turned left is its right", 90, {0, 0, -3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Turned before play(), because the record's `pan` is read as it was at the start.
        ear->set_rotation_degrees({0, c.heading_degrees, 0});
        AudioStreamPlayer3D* p = sound_at(c.at);
        p->play();
        EXPECT_NEAR(record_of(p).pan, c.pan, 1e-9);
        p->free();
    }
}

TEST_F(AudioStreamPlayer3DTest, VolumeAndPanFollowWhileItPlays) {
    AudioStreamPlayer3D* p = sound_at({2, 0, 0});
    p->play();
    EXPECT_NEAR(record_of(p).pan, 1, 1e-9);
    EXPECT_NEAR(record_of(p).volume_db, VOLUME_DB - 6.0206, 1e-3);

    ear->set_translation({4, 0, 0}); // past it: now it is on the left, as far away
    tree->step_frame();
    // The `last_` values hold the latest update, while `pan` and `volume_db` checked above are
    // those playback began with.
    EXPECT_NEAR(record_of(p).last_pan, -1, 1e-9);
    EXPECT_NEAR(record_of(p).last_volume_db, VOLUME_DB - 6.0206, 1e-3);
    // One unit straight ahead of the moved camera: centred and back at full volume.
    p->set_translation({4, 0, -1});
    tree->step_frame();
    EXPECT_NEAR(record_of(p).last_pan, 0, 1e-9);
    EXPECT_NEAR(record_of(p).last_volume_db, VOLUME_DB, 1e-9);
    p->set_volume_db(-10);
    // No frame is stepped here, so a volume change has to reach the back end at once.
    EXPECT_NEAR(record_of(p).last_volume_db, -10, 1e-9) << "its own volume still counts";

    ear->free(); // no camera: heard as it is, centred
    p->set_translation({40, 0, 0});
    tree->step_frame();
    EXPECT_NEAR(record_of(p).last_volume_db, -10, 1e-9);
    EXPECT_NEAR(record_of(p).last_pan, 0, 1e-9);
}

} // namespace
} // namespace eng
