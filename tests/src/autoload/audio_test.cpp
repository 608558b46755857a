// Sound and music by name: styles, restarts, fades, the hit filter's slow motion, and the bank
// holding every name the game plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"

namespace qv {
namespace {

// The environment variable wins over the path built in, so the tests can run against a source tree
// in another place.
const char* source_dir() {
    const char* s = std::getenv("QV_SOURCE_DIR");
    return s ? s : QV_SOURCE_DIR;
}

// Uses the real resources of the source tree but only a bare scene tree with the Audio node, not
// the whole game state. Time moves only when a test steps the tree, which is what makes the fade
// timings below exact.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Mounted first, because Audio reads its bank from the resources; the last assertion here
        // shows that the bank has arrived.
        ASSERT_EQ(eng::ResourceFS::init(source_dir()), eng::Error::OK);
        eng::AudioServer::get().reset();
        // The time scale belongs to the engine singleton and outlives a test. It is reset before
        // and after, so a test that ends in slow motion does not slow the next one.
        eng::Engine::get().reset_time_scale();
        audio = new Audio();
        tree.add_autoload("Audio", audio);
        ASSERT_FALSE(audio->names("music").empty());
    }
    void TearDown() override {
        eng::Engine::get().reset_time_scale();
        // The tree is a member and is destroyed after this, so the audio nodes outlive the mounted
        // resources.
        eng::ResourceFS::shutdown();
    }
    // Asking for a sound makes its player if there is none yet. The result is null when the node
    // is of another type, such as a music track.
    eng::AudioStreamPlayer* sfx(const char* name) { return dynamic_cast<eng::AudioStreamPlayer*>(audio->get_sound_node(name)); }

    eng::SceneTree tree;
    Audio* audio = nullptr;
};

// Each style of a track has its own player, and a change of style moves the volume from one to the
// other while the track goes on.
TEST_F(AudioTest, RequestingThePlayingTrackOnlyChangesItsStyle) {
    audio->play_music("birstall", "high");
    MusicTrack* track = audio->get_music("birstall");
    tree.step_seconds(4);
    const double pos = track->player("high")->get_playback_position();
    audio->play_music("birstall", "low");
    // Long enough for the change of style to finish, so the volumes can be compared exactly with
    // their end values.
    tree.step_seconds(4);
    EXPECT_FALSE(track->is_stopped());
    EXPECT_EQ(track->get_style(), "low");
    EXPECT_GE(track->player("low")->get_playback_position(), pos);
    EXPECT_DOUBLE_EQ(track->player("low")->get_volume_db(), track->base_volume_db);
    EXPECT_DOUBLE_EQ(track->player("high")->get_volume_db(), MusicTrack::SILENT_DB);

    // A restart fades it out and starts it over.
    audio->play_music("birstall", "low", 3.0, true);
    // Checked before any step: the track is back at its beginning at once and does not wait for
    // the 3 seconds to pass.
    EXPECT_LT(track->player("low")->get_playback_position(), 0.1);
    // Goes past the 3-second fade, whose end must not stop the track that has just been started
    // over.
    tree.step_seconds(4);
    EXPECT_FALSE(track->is_stopped());
}

TEST_F(AudioTest, AnotherTrackFadesTheOldOneOutAndSilenceStopsAll) {
    audio->play_music("birstall");
    tree.step_seconds(3.5);
    audio->play_music("clocktower");
    // The old track still sounds 1.5 seconds after the change and is gone after 3.5, so the
    // default fade ends between the two.
    tree.step_seconds(1.5);
    EXPECT_FALSE(audio->get_music("birstall")->is_stopped()); // still fading
    tree.step_seconds(2);
    EXPECT_TRUE(audio->get_music("birstall")->is_stopped());
    audio->play_music("silence");
    // Silence counts as the current music by name, although is_playing_music is false.
    EXPECT_TRUE(audio->is_music_playing("silence"));
    EXPECT_FALSE(audio->is_playing_music);
    tree.step_seconds(3.5);
    EXPECT_TRUE(audio->get_music("clocktower")->is_stopped());
    audio->change_music_style("low"); // nothing to change while silent
    EXPECT_TRUE(audio->get_music("clocktower")->is_stopped());
}

// The current name and the playing flag are separate: stopping a track clears the flag but leaves
// its name in place.
TEST_F(AudioTest, StoppingOneTrackKeepsItCurrent) {
    audio->play_music("tension_battle");
    audio->stop_music("tension_battle");
    EXPECT_TRUE(audio->is_music_playing("tension_battle"));
    EXPECT_FALSE(audio->is_playing_music);
}

TEST_F(AudioTest, FadesTakeTheirTimeAndOnlyFadeOutsStop) {
    audio->play_sfx("fire_burning_loop");
    audio->stop_sfx("fire_burning_loop", true, 2);
    tree.step_seconds(1);
    EXPECT_TRUE(audio->sfx_is_playing("fire_burning_loop"));
    // Half-way through the 2-second fade. The tolerance of 2 dB leaves room for time moving in
    // whole frames.
    EXPECT_NEAR(sfx("fire_burning_loop")->get_volume_db(), -40, 2);
    // Brings the total to 2.2 seconds, past the end of the fade, where the sound is stopped and
    // not just silent.
    tree.step_seconds(1.2);
    EXPECT_FALSE(audio->sfx_is_playing("fire_burning_loop"));

    // A quiet base volume: the end of a fade-in must not stop it.
    audio->load_bank(R"({"sfx": ["ambient_rain"], "loop": ["ambient_rain"], "music": [], "voice": [], "volume_db": {"ambient_rain": -30}})");
    audio->play_sfx("ambient_rain", true, 4);
    // The fade-in starts from silence at once, before the first frame, so the sound is not heard
    // at full volume for a moment.
    EXPECT_DOUBLE_EQ(sfx("ambient_rain")->get_volume_db(), Audio::SILENT_DB);
    tree.step_seconds(4.5);
    EXPECT_TRUE(audio->sfx_is_playing("ambient_rain"));
    // The fade ends at the bank's volume for this sound, here -30.
    EXPECT_DOUBLE_EQ(sfx("ambient_rain")->get_volume_db(), -30);
}

TEST_F(AudioTest, UnknownNamesAreReportedAndLeaveTheMusicPlaying) {
    audio->play_music("birstall");
    tree.step_seconds(3.5);
    MusicTrack* track = audio->get_music("birstall");
    ASSERT_NE(track, nullptr);
    eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend();
    ASSERT_NE(null, nullptr);
    const std::string high = "assets/music/birstall_high.ogg";
    // The baseline for the end of the test: if the count is still 1 there, none of the bad names
    // restarted the track.
    ASSERT_EQ(null->count_starts(high), 1u);

    eng::LogCapture log;
    audio->play_sfx("no_such_sound");
    // Asks for a restart and a short fade, so a name that was looked up too late would already
    // have touched the current track.
    audio->play_music("no_such_track", "low", 0.5, true);
    audio->stop_music("no_such_track", 0.5);
    audio->play_music("fire_burning_loop", "low"); // a sound, not a track
    audio->stop_music("fire_burning_loop");
    // Outlasts the fades asked for above, so one begun by mistake would have done its damage by
    // now.
    tree.step_seconds(4);
    EXPECT_TRUE(log.contains("no sound named \"no_such_sound\""));
    EXPECT_TRUE(log.contains("no sound named \"no_such_track\""));
    EXPECT_TRUE(log.contains("\"fire_burning_loop\" is not a music track"));
    EXPECT_FALSE(audio->sfx_is_playing("fire_burning_loop"));

    // The track plays on as it was: current, in its style, at its volume, never restarted.
    EXPECT_TRUE(audio->is_music_playing("birstall"));
    EXPECT_TRUE(audio->is_playing_music);
    EXPECT_FALSE(track->is_stopped());
    EXPECT_EQ(track->get_style(), "high");
    EXPECT_DOUBLE_EQ(track->player("high")->get_volume_db(), track->base_volume_db);
    EXPECT_EQ(null->count_starts(high), 1u);
    // Counted because the loop would also pass with no matching record at all; exactly one must be
    // found, still playing at the base volume.
    int playing = 0;
    for (const eng::PlaybackRecord& r : null->records())
        if (r.path.find("birstall_high") != std::string::npos) {
            EXPECT_EQ(r.end, eng::PlaybackRecord::End::PLAYING);
            EXPECT_DOUBLE_EQ(r.last_volume_db, track->base_volume_db);
            playing++;
        }
    EXPECT_EQ(playing, 1);
}

TEST_F(AudioTest, HitFilterSlowsTimeWithoutCancellingOtherSlowMotion) {
    eng::AudioServer& s = eng::AudioServer::get();
    // A second owner of the time scale. The hit's stronger slow motion covers it for a while, and
    // 0.3 must come back afterwards, not 1.0.
    auto* boss_death = new eng::TimeScaleOwner(0.3);
    audio->hit_filter_audio_start();
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), Audio::HIT_SLOW_SCALE);
    // The second argument is the effect's place in the bus's chain, so these numbers must follow
    // the bus layout: 0 for music, 2 for effects, 3 for voice.
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->music_idx, 0));
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->effects_idx, 2));
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->voice_idx, 3));
    tree.step_seconds(1.0);
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 0.3);
    // At a scale of 0.3 four stepped seconds are 1.2 seconds of game time, enough for the
    // one-second wait of the filters.
    tree.step_seconds(4.0);
    EXPECT_FALSE(s.is_bus_effect_enabled(audio->music_idx, 0));
    // Ends the owner's hold on the time scale; without this the last check could not reach 1.0.
    eng::delete_object(boss_death);
    // With true the filter of the effects bus stays off, while time is slowed all the same.
    audio->hit_filter_audio_start(true);
    EXPECT_FALSE(s.is_bus_effect_enabled(audio->effects_idx, 2));
    tree.step_seconds(2.0);
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
}

// Hits in quick succession: each keeps its own 0.05 game seconds (half a real second) of slow
// motion, and the filters stay on until a second after the last of them.
TEST_F(AudioTest, OverlappingHitFiltersEachKeepTheirOwnSlowMotion) {
    eng::AudioServer& s = eng::AudioServer::get();
    auto scale = [] { return eng::Engine::get().get_time_scale(); };
    audio->hit_filter_audio_start();
    tree.step_seconds(0.25);
    audio->hit_filter_audio_start(true);
    // The hits began at 0 and 0.25 and last half a second each. At 0.6 the first has ended and the
    // second runs until 0.75; at 0.85, after the next step, both are over.
    tree.step_seconds(0.35); // the first is over, the second is not
    EXPECT_DOUBLE_EQ(scale(), Audio::HIT_SLOW_SCALE);
    tree.step_seconds(0.25);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    // The second hit was asked for without the effects filter, yet it must not switch off the one
    // the first hit turned on.
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->effects_idx, 2));

    // A third hit just before the filters would go off: they stay on through its slow motion.
    auto* timer = audio->get_node_as<eng::Timer>("TimerHitFilterAudio");
    ASSERT_NE(timer, nullptr);
    // Goes frame by frame to within 0.03 seconds of the end. The cap of 120 frames keeps the loop
    // finite if the timer does not advance.
    for (int i = 0; i < 120 && timer->get_time_left() > 0.03; ++i) tree.step_frame();
    // The timer must still be running, or the third hit would turn the filters on anew and not
    // extend them.
    ASSERT_FALSE(timer->is_stopped());
    ASSERT_LE(timer->get_time_left(), 0.03);
    audio->hit_filter_audio_start();
    // At a tenth of normal speed 0.4 seconds are 0.04 of game time, more than the 0.03 that were
    // left. The filters are on only because the third hit renewed the wait.
    tree.step_seconds(0.4);
    EXPECT_DOUBLE_EQ(scale(), Audio::HIT_SLOW_SCALE);
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->music_idx, 0));
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->effects_idx, 2));
    tree.step_seconds(0.2);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    // Now 1.3 seconds after the third hit, and 1.6 after the next step. The filters go off between
    // the two, at about 1.5: half a second of slow motion and one second more.
    tree.step_seconds(0.7);
    EXPECT_TRUE(s.is_bus_effect_enabled(audio->voice_idx, 3));
    tree.step_seconds(0.3);
    EXPECT_FALSE(s.is_bus_effect_enabled(audio->music_idx, 0));
    EXPECT_FALSE(s.is_bus_effect_enabled(audio->voice_idx, 3));
}

// The bank names hundreds of sounds and a room plays a few: a name gets its player the first time
// it is played or asked for, once, under its group and with its bank volume; asking whether it
// plays, or naming it as the wrong kind, makes nothing.
TEST_F(AudioTest, PlayersAreMadeForTheNamesAskedForAndOnlyOnce) {
    // Counts the children of a group node, which is the number of players made in that group so
    // far.
    auto made = [&](const char* group) { return audio->get_node(group)->get_child_count(); };
    EXPECT_FALSE(audio->names("sfx").empty());
    EXPECT_EQ(made("Sfx") + made("Bgm") + made("Voice"), 0u) << "the whole bank is known, nothing is made";

    // Loading a bank replaces the names of the one before, as the check of the sfx names shows.
    ASSERT_TRUE(audio->load_bank(R"({"sfx": ["coin_get", "door_loop"], "music": ["birstall"], "voice": ["hey"],
                                    "volume_db": {"coin_get": -12, "hey": -3}})"));
    EXPECT_EQ(audio->names("sfx"), (std::vector<std::string>{"coin_get", "door_loop"}));
    EXPECT_FALSE(audio->sfx_is_playing("coin_get"));
    audio->play_sfx("birstall"); // a track, not a sound
    EXPECT_EQ(audio->get_music("coin_get"), nullptr);
    EXPECT_EQ(made("Sfx") + made("Bgm") + made("Voice"), 0u);

    audio->play_sfx("coin_get");
    auto* coin = audio->get_node_as<eng::AudioStreamPlayer>("Sfx/coin_get");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(audio->sfx_is_playing("coin_get"));
    EXPECT_DOUBLE_EQ(coin->get_volume_db(), -12);
    // Playing it again must reuse the player, so the pointer and the count stay the same.
    audio->play_sfx("coin_get");
    EXPECT_EQ(audio->get_sound_node("coin_get"), coin);
    EXPECT_EQ(made("Sfx"), 1u);

    auto* door = dynamic_cast<eng::AudioStreamPlayer*>(audio->get_sound_node("door_loop"));
    ASSERT_NE(door, nullptr);
    // The bank above has no loop list, so the loop can come only from the name.
    EXPECT_TRUE(door->get_stream()->has_loop()) << "named as a loop";
    audio->play_voice("hey");
    ASSERT_NE(audio->get_node_as<eng::AudioStreamPlayer>("Voice/hey"), nullptr);
    audio->play_music("birstall");
    ASSERT_NE(audio->get_node_as<MusicTrack>("Bgm/birstall"), nullptr);
    EXPECT_EQ(audio->get_music("birstall"), audio->get_node("Bgm/birstall"));
    // Two sounds, one track and one voice. Asking for door_loop made its player although it was
    // never played.
    EXPECT_EQ(made("Sfx") + made("Bgm") + made("Voice"), 4u);
}

// Every literal name the game code plays is in the bank.
TEST_F(AudioTest, BankHoldsEveryNameTheCodePlays) {
    std::set<std::string> bank;
    for (const char* g : {"sfx", "music", "voice"})
        for (const std::string& n : audio->names(g)) bank.insert(n);
    for (const char* n : {"woosh_airkick", "enemy_damage_stab", "ui_device_plug", "ui_device_unplug"}) EXPECT_TRUE(bank.count(n)) << n;
    // Matches a direct call such as play_sfx("coin_get") and a call by name such as "play_sfx",
    // "coin_get"; the second group is the name in both. A name held in a variable or put together
    // at run time is not found.
    const std::regex call(R"re((play_sfx|stop_sfx|sfx_is_playing|play_voice|play_music|stop_music|is_music_playing|change_music_style)"?,?\s*\(?\s*"([a-z0-9_]+)")re");
    const std::regex named(R"re("(ui_device_plug|ui_device_unplug)")re");
    int seen = 0;
    for (const char* folder : {"src", "stages"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(source_dir()) / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // Kept in a named string because the regex iterators point into it.
            const std::string s = text.str();
            for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[2];
                // These are words the functions take as a track, a target or a style, and they
                // have no entry in the bank.
                if (name == "silence" || name == "all" || name == "high" || name == "low") continue;
                seen++;
                EXPECT_TRUE(bank.count(name)) << entry.path() << ": " << name;
            }
            // Only counts them, as these names were checked against the bank above.
            for (auto it = std::sregex_iterator(s.begin(), s.end(), named); it != std::sregex_iterator(); ++it) seen++;
        }
    // A scan that found nothing would otherwise pass without having checked a name.
    EXPECT_GT(seen, 0);
}

// Every effect a scene plays from the effects folder is a name of the bank, so it is recorded
// under the name the game knows it by.
TEST_F(AudioTest, BankHoldsEveryEffectTheScenesStream) {
    const std::vector<std::string> known = audio->names("sfx");
    const std::set<std::string> bank(known.begin(), known.end());
    // The first group is the file name without folder and extension, the form in which the bank
    // lists it.
    const std::regex stream(R"re("assets/sfx/([a-z0-9_]+)[.](ogg|wav)")re");
    int seen = 0;
    for (const char* folder : {"src", "stages"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(source_dir()) / folder)) {
            const std::string name = entry.path().filename().string();
            // The suffix has 11 characters. The length is tested first, since size() - 11 would
            // wrap round for a shorter name and compare would throw.
            if (name.size() < 11 || name.compare(name.size() - 11, 11, ".scene.json") != 0) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (auto it = std::sregex_iterator(s.begin(), s.end(), stream); it != std::sregex_iterator(); ++it) {
                seen++;
                EXPECT_TRUE(bank.count((*it)[1])) << entry.path() << ": " << (*it)[1];
            }
        }
    EXPECT_GT(seen, 5);
}

} // namespace
} // namespace qv
