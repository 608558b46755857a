/*
 * Runs a playable marimba with free play and a song mode in which notes fall towards a catch zone.
 * `start_song` starts a chart player, whose note events spawn the falling notes, and later the
 * music; the area callbacks then open and close each note for pressing, and hits and misses move
 * the score bar. `playing_song` and `_song_id` tell the callbacks and the waiting task whether a
 * song still counts. `song_ended` only announces the end: `finish_song` must be called to return
 * to free play.
 */
#include "src/ui_elements/marimba.hpp"

#include <algorithm>
#include <array>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "src/ui_elements/marimba_btn.hpp"
#include "src/ui_elements/marimba_btn_note.hpp"

namespace qv {

namespace {

constexpr double CHART_DELAY = 1.0; // s after the start: the chart begins
constexpr double SONG_DELAY = 1.4;  // s after the chart: the music, so the notes fall first
constexpr int SONG_KEY_SPACING = 10; // px
// In notes, not points: `update_progress` multiplies it by `score_per_note`.
constexpr int MISS_PENALTY = 5;
constexpr int FIRST_CHART_NOTE = 84;

struct Lane {
    const char* dir;
    const char* start;
};
// Chart notes 84-87 and where each falls from.
constexpr std::array<Lane, 4> LANES = {{{"left", "StartPosL"}, {"down", "StartPosU"}, {"up", "StartPosR"}, {"right", "StartPosD"}}};
// In the order of the keys' `what_note` numbers, which is not the order of LANES.
constexpr std::array<const char*, 4> DIRECTIONS = {"ui_left", "ui_up", "ui_right", "ui_down"}; // keys 0-3
constexpr std::array<const char*, 7> FREE_KEYS = {"MarimbaBTN",  "MarimbaBTN2", "MarimbaBTN3", "MarimbaBTN4",
                                                  "MarimbaBTN5", "MarimbaBTN6", "MarimbaBTN7"};
constexpr std::array<const char*, 4> SONG_KEYS = {"MarimbaBTNL", "MarimbaBTND", "MarimbaBTNU", "MarimbaBTNR"};

// Groups span the whole tree, so this keeps the loops below to keys and notes under this node. The
// root counts as inside itself.
bool inside(const eng::Node* root, const eng::Node* node) {
    for (; node; node = node->get_parent())
        if (node == root) return true;
    return false;
}

} // namespace

void Marimba::bind_members(eng::ClassBinder<Marimba>& b) {
    b.property("active", &Marimba::active);
    b.property("playing_song", &Marimba::playing_song);
    b.property("score_reached", &Marimba::score_reached);
    b.property("notes_spawned", &Marimba::notes_spawned);
    b.property("notes_pressed", &Marimba::notes_pressed);
    b.property("score_per_note", &Marimba::score_per_note);
    b.method("enter_marimba", &Marimba::enter_marimba);
    b.method("start_song", &Marimba::start_song);
    b.method("finish_song", &Marimba::finish_song);
    b.method("exit_marimba", &Marimba::exit_marimba);
    b.method("update_progress", &Marimba::update_progress);
    b.method("_on_MidiPlayer_midi_event", &Marimba::_on_MidiPlayer_midi_event);
    b.method("_on_player_finished", &Marimba::_on_player_finished);
    b.method("_on_AreaCenter_area_entered", &Marimba::_on_AreaCenter_area_entered);
    b.method("_on_AreaCenter_area_exited", &Marimba::_on_AreaCenter_area_exited);
    b.method("_on_AreaBottom_area_entered", &Marimba::_on_AreaBottom_area_entered);
    b.method("_on_BtnLower_button_down", &Marimba::_on_BtnLower_button_down);
    b.method("_on_BtnRaise_button_down", &Marimba::_on_BtnRaise_button_down);
    b.method("_on_shift_released", &Marimba::_on_shift_released);
    b.method("_on_prompt_visibility_changed", &Marimba::_on_prompt_visibility_changed);
    b.method("_on_BtnReturn_pressed", &Marimba::_on_BtnReturn_pressed);
    b.signal("song_ended");
    b.signal("marimba_exited");
}

eng::ProgressBar* Marimba::_bar() const { return get_node_as<eng::ProgressBar>("HPScore"); }
eng::MidiPlayer* Marimba::_chart() const { return get_node_as<eng::MidiPlayer>("MidiPlayer"); }
eng::MidiPlayer* Marimba::_song() const { return get_node_as<eng::MidiPlayer>("Song"); }

void Marimba::_ready() {
    _note_scene = eng::ResourceLoader::load_scene("src/ui_elements/marimba_btn_note");
    _sparkle_scene = eng::ResourceLoader::load_scene("src/game_objects/vfx/shine_particle");
    for (eng::Node* key : get_tree()->get_nodes_in_group("marimba_btn"))
        if (inside(this, key)) key->connect("note_pressed", eng::callable_mp(this, &Marimba::_on_key_note_pressed));
    set_process_input(true);
    _on_prompt_visibility_changed();
    exit_marimba(); // it starts hidden
}

// A nil argument means none, so a method that takes a parameter cannot be given nil through here.
void Marimba::_call_keys(const char* method, const eng::Value& arg) {
    for (eng::Node* key : get_tree()->get_nodes_in_group("marimba_btn")) {
        if (!inside(this, key)) continue;
        if (arg.is_nil()) key->call(method);
        else key->call(method, arg);
    }
}

void Marimba::_show_song_keys(bool song) {
    for (const char* name : FREE_KEYS)
        if (auto* key = get_node_as<eng::CanvasItem>(eng::cat("HbxKeys/", name))) key->set_visible(!song);
    for (const char* name : SONG_KEYS)
        if (auto* key = get_node_as<eng::CanvasItem>(eng::cat("HbxKeys/", name))) key->set_visible(song);
    if (auto* row = get_node_as<eng::Control>("HbxKeys")) row->add_constant_override("separation", song ? SONG_KEY_SPACING : 0);
    // Made transparent rather than hidden, so it keeps its place in the layout and its visibility
    // stays with `_on_prompt_visibility_changed`.
    if (auto* shift = get_node_as<eng::CanvasItem>("HbxHelperKeyShift")) shift->set_modulate(eng::Color(1, 1, 1, song ? 0.0 : 1.0));
    if (auto* marker = get_node_as<eng::CanvasItem>("HSeparatorPressRange")) marker->set_visible(song);
    if (eng::ProgressBar* bar = _bar()) {
        bar->set_visible(song);
        // Full in both directions: a song starts at the maximum, and points lost earlier do not
        // carry over.
        bar->set_value(bar->get_max());
    }
    for (eng::Node* key : get_tree()->get_nodes_in_group("marimba_btn"))
        if (auto* k = dynamic_cast<MarimbaBtn*>(key); k && inside(this, k)) k->play_sound = !song;
}

// An action pressed in code stays pressed until it is released, so both `finish_song` and
// `exit_marimba` let go of all four.
void Marimba::_release_directions() {
    for (const char* action : DIRECTIONS) eng::Input::get().action_release(action);
}

// Starts from free play whatever state was left: `finish_song` clears an unfinished song before
// the keys are made active.
void Marimba::enter_marimba() {
    finish_song();
    show();
    _call_keys("set_active", true);
    active = true;
}

void Marimba::start_song() {
    notes_spawned = 0;
    notes_pressed = 0;
    _show_song_keys(true);
    // Read after `_show_song_keys` has filled the bar, so the score begins at the bar's maximum;
    // without a bar it is 0.
    score_reached = _bar() ? int(_bar()->get_value()) : 0;
    playing_song = true;
    _song_timing(++_song_id);
}

// The chart starts 1.0 s after `start_song` and the music 1.4 s later, at 2.4 s. The id is passed
// in because `playing_song` alone is not enough: a song stopped and started again during a wait
// leaves it true. With id 5 stopped (6) and restarted (7), the old task wakes with 5 and ends.
eng::Task Marimba::_song_timing(uint64_t song) {
    co_await eng::wait(CHART_DELAY);
    if (!playing_song || song != _song_id) co_return;
    if (eng::MidiPlayer* chart = _chart()) chart->play();
    co_await eng::wait(SONG_DELAY);
    if (!playing_song || song != _song_id) co_return;
    if (eng::MidiPlayer* audio = _song()) audio->play();
}

void Marimba::finish_song() {
    // First: the notes freed below leave the catch zone, and that is no miss.
    playing_song = false;
    ++_song_id;
    for (eng::Node* note : get_tree()->get_nodes_in_group("marimba_note"))
        if (inside(this, note)) note->queue_free();
    // Cleared by hand because `queue_free` frees the notes only later, and the next song must not
    // begin with ids from this one.
    _in_zone.clear();
    if (eng::MidiPlayer* chart = _chart()) chart->stop();
    if (eng::MidiPlayer* audio = _song()) audio->stop();
    _show_song_keys(false);
    _release_directions();
}

// Leaves a running song as it is; `_leave` ends it first. `marimba_exited` goes out while `active`
// is still true.
void Marimba::exit_marimba() {
    hide();
    _call_keys("set_active", false);
    emit_signal("marimba_exited");
    active = false;
    _release_directions();
}

// `value` counts notes: with `score_per_note` at 2, a hit adds 2 and a miss takes 10.
void Marimba::update_progress(double value) {
    eng::ProgressBar* bar = _bar();
    if (!bar) return;
    bar->set_value(bar->get_value() + value * score_per_note);
    // Read back from the bar so that the bar's limits hold for the score too; a fraction is cut
    // off, 97.5 giving 97.
    score_reached = int(bar->get_value());
}

void Marimba::_process(double) {
    // While inactive `_leaving` is not touched, so coming back with the chord still held finds it
    // true and does not leave.
    if (!active) return;
    const eng::Input& input = eng::Input::get();
    const bool chord = input.is_action_pressed("ui_start") && input.is_action_pressed("ui_select");
    // Once per holding of the chord: leaving and coming back must not leave again at once.
    if (chord && !_leaving) {
        _leaving = true;
        _leave();
    } else if (!chord) {
        _leaving = false;
    }
}

void Marimba::_leave() {
    if (playing_song) finish_song();
    exit_marimba();
}

void Marimba::_on_BtnReturn_pressed() {
    if (active) _leave();
}

void Marimba::_input(const eng::Ref<eng::InputEvent>& event) {
    if (!active) return;
    if (auto* touch = dynamic_cast<const eng::InputEventScreenTouch*>(event.get())) {
        if (touch->is_pressed()) _spawn_sparkle(touch->get_position());
    } else if (auto* drag = dynamic_cast<const eng::InputEventScreenDrag*>(event.get())) {
        auto* cooldown = get_node_as<eng::Timer>("TimerCooldownDragParticle");
        if (cooldown && cooldown->is_stopped()) {
            _spawn_sparkle(drag->get_position());
            cooldown->start();
        }
    }
}

void Marimba::_spawn_sparkle(eng::Vector2 at) {
    if (!_sparkle_scene) return;
    auto* sparkle = dynamic_cast<eng::Node2D*>(_sparkle_scene->instance());
    if (!sparkle) return;
    sparkle->set_position(at);
    add_child(sparkle);
}

void Marimba::_on_MidiPlayer_midi_event(int type, int, int note) {
    if (!playing_song || type != eng::MidiPlayer::NOTE_ON) return;
    // Note 84 becomes lane 0 and 87 lane 3; 83 and 88 fall outside and are ignored.
    const int lane = note - FIRST_CHART_NOTE;
    if (lane < 0 || lane >= int(LANES.size()) || !_note_scene) return;
    auto* layer = get_node_as<eng::Node2D>("Notes");
    auto* start = get_node_as<eng::Node2D>(eng::cat("Notes/", LANES[size_t(lane)].start));
    auto* falling = dynamic_cast<MarimbaBtnNote*>(_note_scene->instance());
    if (!layer || !start || !falling) {
        // Not in the tree yet, so nothing else would free it; deleting null is harmless.
        delete falling;
        return;
    }
    falling->dir = LANES[size_t(lane)].dir;
    falling->set_position(start->get_position());
    falling->connect("pressed", eng::callable_mp(this, &Marimba::_on_note_pressed));
    layer->add_child(falling);
    ++notes_spawned;
}

void Marimba::_on_player_finished() {
    // The chart or the music, whichever ends first; the other one's end is the same song's.
    if (!playing_song || _song_ended_for == _song_id) return;
    // Marks this song as announced, so that the second player to end finds its id here.
    // `playing_song` stays true.
    _song_ended_for = _song_id;
    emit_signal("song_ended");
}

void Marimba::_on_key_note_pressed(int what_note) {
    // Keys 4 and up have no direction: they neither press an action nor cost points.
    if (what_note < 0 || what_note >= int(DIRECTIONS.size())) return;
    if (playing_song) {
        // A touched key reaches the falling notes as its direction; pressed and let go in one
        // frame, so the next touch is a fresh press and a held key is not pressed twice.
        eng::Input::get().action_press(DIRECTIONS[size_t(what_note)]);
        eng::Input::get().action_release(DIRECTIONS[size_t(what_note)]);
    }
    // An empty zone means there was nothing to hit, and the key costs the same as a missed note.
    if (_in_zone.empty()) update_progress(-MISS_PENALTY);
}

void Marimba::_on_note_pressed() {
    ++notes_pressed;
    update_progress(1);
}

void Marimba::_on_AreaCenter_area_entered(eng::Node* area) {
    auto* falling = dynamic_cast<MarimbaBtnNote*>(area);
    if (!falling || !playing_song) return;
    // Ids rather than pointers, so an entry can outlive its note without dangling.
    _in_zone.push_back(falling->get_instance_id());
    falling->can_press = true;
}

// Leaving the zone closes a note for pressing in every case; the penalty is only for one that
// leaves during a song, was not pressed and is not already being freed.
void Marimba::_on_AreaCenter_area_exited(eng::Node* area) {
    auto* falling = dynamic_cast<MarimbaBtnNote*>(area);
    if (!falling) return;
    std::erase(_in_zone, falling->get_instance_id());
    falling->can_press = false;
    if (!playing_song || falling->was_pressed || falling->is_queued_for_deletion()) return;
    falling->miss();
    update_progress(-MISS_PENALTY);
}

void Marimba::_on_AreaBottom_area_entered(eng::Node* area) {
    if (auto* falling = dynamic_cast<MarimbaBtnNote*>(area)) falling->queue_free();
}

void Marimba::_on_BtnLower_button_down() { _call_keys("down_key"); }
void Marimba::_on_BtnRaise_button_down() { _call_keys("up_key"); }
void Marimba::_on_shift_released() { _call_keys("center_key"); }

void Marimba::_on_prompt_visibility_changed() {
    auto* icon = get_node_as<eng::CanvasItem>("HbxHelperKeyShift/BtnLower/HelperIconBtn");
    // `is_visible` is the icon's own flag, so hiding the row around it here does not change the
    // next answer.
    const bool shown = icon && icon->is_visible();
    if (auto* row = get_node_as<eng::CanvasItem>("HbxHelperKeyShift")) row->set_visible(shown);
    if (auto* row = get_node_as<eng::CanvasItem>("HbxHelper/Hbx")) row->set_visible(shown);
    // Touch play has no chord to leave by.
    if (auto* back = get_node_as<eng::CanvasItem>("BtnReturn")) back->set_visible(!shown);
}

ENG_REGISTER_SCRIPT(Marimba, "src/ui_elements/marimba");

} // namespace qv
