/*
 * Moves the shooter through its pages: the title, the round, the game-over page and back to the
 * title. _process takes one attack press per page: it clears _polling, and _title or the end of
 * _game_over sets it again, so presses during the waits of the two coroutines are ignored. In the
 * round the spawn timer adds zombies, and the "dead" signal of each adds to the score.
 * _on_Player_dead ends the round through _game_over, which settles the record before it waits.
 */
#include "stages/doomclone/main.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "stages/doomclone/player.hpp"
#include "stages/doomclone/zombie.hpp"

namespace qv {

namespace {
constexpr int64_t SCORE_PER_KILL = 10;
constexpr double SPAWN_RANGE = 27.0;   // units from the middle, on x and z
constexpr double START_DELAY = 1.0;    // s between the start and the round
constexpr double GAME_OVER_WAIT = 3.0; // s of the red screen, deaf to input
constexpr const char* ACH_RECORD = "ach13";
constexpr uint64_t MIN_LOOP_FRAMES = 60; // a track that ends sooner could not play: not tried again
} // namespace

void DoomcloneMain::bind_members(eng::ClassBinder<DoomcloneMain>& b) {
    b.property("is_gameover", &DoomcloneMain::is_gameover);
    b.property("highscore", &DoomcloneMain::highscore);
    b.property("score", &DoomcloneMain::score);
    b.method("_on_TimerSpawnEnemy_timeout", &DoomcloneMain::_on_TimerSpawnEnemy_timeout);
    b.method("_on_enemy_dead", &DoomcloneMain::_on_enemy_dead);
    b.method("_on_Player_dead", &DoomcloneMain::_on_Player_dead);
    b.method("_on_music_finished", &DoomcloneMain::_on_music_finished);
}

void DoomcloneMain::_set_label(const char* path, const std::string& text) {
    if (auto* label = get_node_as<eng::Label>(path)) label->set_text(text);
}

void DoomcloneMain::_ready() { _title(); }

void DoomcloneMain::_play_music(const char* path) {
    if (auto* music = get_node_as<eng::MidiPlayer>(path)) music->play();
    // Noted even when the player node is absent; _on_music_finished measures the length of the
    // track from this frame.
    _music_frame = get_tree()->get_frame();
}

// Both tracks loop while their page is up; one that could not play (no file, no synthesiser)
// ends at once and stays silent instead of being read again every frame.
void DoomcloneMain::_on_music_finished(const std::string& path) {
    // Any path but "MidiPlayer" counts as the title track. During START_DELAY the page is still
    // TITLE, so it is the cleared _polling that keeps the title track from starting over.
    const bool wanted = path == "MidiPlayer" ? _page == Page::PLAYING && !is_gameover : _page == Page::TITLE && _polling;
    // A track started at frame 1000 that ends at frame 1030 ran for 30 frames, under 60, and is
    // left silent; one that ends at frame 5000 starts again.
    if (!wanted || get_tree()->get_frame() - _music_frame < MIN_LOOP_FRAMES) return;
    _play_music(path.c_str());
}

void DoomcloneMain::_title() {
    _page = Page::TITLE;
    _play_music("MidiPlayer2");
    _set_label("CanvasLayer/Screens/MainScr/Label3", eng::format_text("HIGHSCORE: %d", {eng::Value(highscore)}));
    if (auto* red = get_node_as<eng::CanvasItem>("CanvasLayer/HUD/RectRed")) red->hide();
    if (auto* screens = get_node_as<eng::CanvasItem>("CanvasLayer/Screens")) screens->show();
    if (auto* page = get_node_as<eng::CanvasItem>("CanvasLayer/Screens/MainScr")) page->show();
    if (auto* page = get_node_as<eng::CanvasItem>("CanvasLayer/Screens/GameOver")) page->hide();
    // revive returns early for a living player, as on the first title page, but the player is put
    // back at the origin, unturned, either way.
    if (auto* player = get_node_as<DoomclonePlayer>("Player")) {
        player->revive();
        player->set_translation({});
        player->set_rotation({});
    }
    is_gameover = false;
    _polling = true;
}

void DoomcloneMain::_process(double) {
    if (!_polling || !eng::Input::get().is_action_just_pressed("attack")) return;
    // Cleared before the page changes: _start_game takes over a second, and another press in that
    // time would start a second round.
    _polling = false;
    if (_page == Page::TITLE) _start_game();
    else _title();
}

// Runs up to its first co_await inside _process and continues over later frames. The page becomes
// PLAYING only after the delay, and the score is zeroed before the spawn timer starts, so no kill
// of the new round is lost.
eng::Task DoomcloneMain::_start_game() {
    if (auto* music = get_node_as<eng::MidiPlayer>("MidiPlayer2")) music->stop();
    co_await eng::next_frame();
    if (auto* sound = get_node_as<eng::AudioStreamPlayer>("Player/AudioShootPistol")) sound->play();
    co_await eng::wait(START_DELAY);
    if (auto* screens = get_node_as<eng::CanvasItem>("CanvasLayer/Screens")) screens->hide();
    _play_music("MidiPlayer");
    _page = Page::PLAYING;
    if (auto* player = get_node_as<DoomclonePlayer>("Player")) player->can_move = true;
    score = 0;
    _set_label("CanvasLayer/HUD/Label", "0");
    if (auto* timer = get_node_as<eng::Timer>("TimerSpawnEnemy")) timer->start();
}

void DoomcloneMain::_on_TimerSpawnEnemy_timeout() {
    // A timeout that arrives once the player is dead must not add a zombie behind the red screen.
    if (is_gameover) return;
    eng::Random& random = eng::global_random();
    // A fresh stream for each zombie, drawn from the game's one source so a seeded run repeats.
    eng::Random spawn(random.next_u64());
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(ZOMBIE_SCENE);
    auto* zombie = scene ? dynamic_cast<DoomcloneZombie*>(scene->instance()) : nullptr;
    eng::Node* enemies = get_node_or_null("Enemies");
    if (!zombie || !enemies) {
        // The zombie has no parent yet, so nothing else would free it.
        if (zombie) zombie->free();
        return;
    }
    // x and z are drawn separately, so zombies rise anywhere in a square 54 units wide, not in a
    // circle.
    const double x = spawn.randf_range(-SPAWN_RANGE, SPAWN_RANGE);
    const double z = spawn.randf_range(-SPAWN_RANGE, SPAWN_RANGE);
    zombie->set_translation({x, 0, z});
    // Placed and connected before add_child, because entering the tree runs the zombie's _ready,
    // which starts its rise.
    zombie->connect("dead", eng::callable_mp(this, &DoomcloneMain::_on_enemy_dead));
    enemies->add_child(zombie);
}

void DoomcloneMain::_on_enemy_dead() {
    score += SCORE_PER_KILL;
    _set_label("CanvasLayer/HUD/Label", std::to_string(score));
}

void DoomcloneMain::_on_Player_dead() { _game_over(); }

// The part before the wait runs at once, within the call that reports the death: the score is
// judged, spawning stops and the red screen shows. The zombies stay in the arena until the wait is
// over.
eng::Task DoomcloneMain::_game_over() {
    is_gameover = true;
    _page = Page::GAME_OVER;
    std::string text = eng::format_text("SCORE: %d", {eng::Value(score)});
    // A tie is no record. Scores go up in tens, so against the starting 666 a round of 66 kills
    // (660) falls short and 67 kills (670) sets one.
    if (score > highscore) {
        if (Achievments* ach = Achievments::singleton()) ach->obtain_ach(ACH_RECORD);
        highscore = score;
        text += " NEW RECORD!";
    }
    _set_label("CanvasLayer/Screens/GameOver/Label3", text);
    if (auto* timer = get_node_as<eng::Timer>("TimerSpawnEnemy")) timer->stop();
    if (auto* red = get_node_as<eng::CanvasItem>("CanvasLayer/HUD/RectRed")) red->show();
    if (auto* music = get_node_as<eng::MidiPlayer>("MidiPlayer")) music->stop();
    if (Audio* audio = Audio::singleton()) audio->play_sfx("death_gingle");
    co_await eng::wait(GAME_OVER_WAIT);
    for (eng::Node* z : get_tree()->get_nodes_in_group(DoomcloneZombie::GROUP)) z->queue_free();
    if (auto* screens = get_node_as<eng::CanvasItem>("CanvasLayer/Screens")) screens->show();
    if (auto* page = get_node_as<eng::CanvasItem>("CanvasLayer/Screens/MainScr")) page->hide();
    if (auto* page = get_node_as<eng::CanvasItem>("CanvasLayer/Screens/GameOver")) page->show();
    // Set last, so a player still firing at the moment of death cannot skip the game-over page.
    _polling = true;
}

ENG_REGISTER_SCRIPT(DoomcloneMain, "stages/doomclone/main");

} // namespace qv
