#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dialogue/dialogue_timeline.hpp"
#include "engine/ui/control.hpp"

namespace eng {

// Plays one timeline. Get one with DialogueNode::start(name), connect its signals, add it to
// the tree; it starts when it becomes ready, runs while the tree is paused, and frees itself
// after `timeline_end`. Freeing it early (the death screen frees the GROUP) ends it with no
// signal at all.
//
// Signals:
//   timeline_start(timeline_name)  when it becomes ready, before the first event runs
//   timeline_end(timeline_name)    after the last event; never inside add_child, so a caller
//                                  may add the node and then wait for this signal
//   dialogue_signal(value)         a signal event, with its name
//
// The player moves past a line or picks an option with the advance action (and ui_up/ui_down
// among options) through the node's `_input`, only while `input_enable` is true.
class DialogueNode : public Control {
    ENG_CLASS(DialogueNode, Control)
public:
    static constexpr const char* GROUP = "dialogue_nodes";
    static constexpr const char* DEFAULT_ADVANCE_ACTION = "dialogue_next";

    enum class State {
        IDLE,     // not started yet
        RUNNING,  // inside its events
        TEXT,     // a line is shown, waiting for the player (or its own wait)
        QUESTION, // options are shown
        WAITING,  // a wait event
        CUSTOM,   // a custom event's handler has not let it go on yet
        FINISHED,
    };

    // A node for the named timeline, not in the tree yet. An empty name gives a node with no
    // events, to be given some by replace_timeline. A name that does not load is logged; the
    // node then starts and ends at once, so nobody waits on it forever.
    static DialogueNode* start(const std::string& timeline);
    // Adds the advance action (Enter, Space, the pad's A button) unless the map has it.
    static void add_default_actions();
    // Whether an action belongs to the dialogue player (so rebinding leaves it alone).
    static bool is_dialogue_action(const StringName& action);

    DialogueNode();
    static void bind_members(ClassBinder<DialogueNode>& b);

    const std::string& get_timeline_name() const { return _timeline_name; }
    // Replaces the events with a list of event dictionaries, in the timeline file's format.
    // A running node starts over at the first new event (no second timeline_start).
    // ERR_INVALID_DATA (every fault logged) keeps the old events; ERR_UNAVAILABLE once finished.
    Error replace_timeline(const Array& events);
    // The same with a compiled timeline; null is refused.
    Error set_timeline(DialogueTimelinePtr timeline);
    const DialogueTimelinePtr& get_timeline() const { return _timeline; }

    bool get_input_enable() const { return _input_enable; }
    void set_input_enable(bool enable) { _input_enable = enable; }
    const StringName& get_advance_action() const { return _advance_action; }
    void set_advance_action(const StringName& action) { _advance_action = action; }

    // Goes on from the shown line, a wait or a custom event, whatever `input_enable` says: what
    // custom handlers call. Anywhere else (options shown, not started, finished) it does nothing.
    void load_next_event();
    // What the player's advance press does: past the line, or picks the highlighted option.
    // Nothing while `input_enable` is false.
    void advance();
    // Picks an option by its place among the options shown; false when out of range or when no
    // options are shown.
    bool select_choice(int64_t index);
    // Moves the highlight among the options shown (wrapping).
    void move_choice(int64_t step);
    // Shakes the box for a moment.
    void play_shake(double seconds = 0.3);

    State get_state() const { return _state; }
    bool is_finished() const { return _state == State::FINISHED; }
    // The line shown (BBCode tags as written), its speaker and portrait. Custom events may
    // rename the speaker.
    const std::string& get_text() const { return _text; }
    const std::string& get_speaker_name() const { return _speaker; }
    void set_speaker_name(const std::string& name) { _speaker = name; }
    const std::string& get_portrait() const { return _portrait; }
    const std::string& get_theme_name() const { return _theme; }
    // The options shown, as texts, and the highlighted one (-1 when none).
    Array get_choices() const;
    int64_t get_selected_choice() const { return _selected; }

    void _input(const Ref<InputEvent>& event) final;
    void _notification(int what) override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    void _begin();
    void _run();
    void _finish();
    void _emit_timeline_end();
    void _show_question(const DialogueOp& op);

    DialogueTimelinePtr _timeline;
    std::string _timeline_name;
    StringName _advance_action{DEFAULT_ADVANCE_ACTION};
    State _state = State::IDLE;
    size_t _pc = 0;            // the next step
    uint64_t _generation = 0;  // bumped whenever something moves the timeline from outside a step
    int _depth = 0;            // nested runs (handlers that go on inside their call)
    bool _starting = false;    // inside the first run, during add_child
    bool _input_enable = true;
    bool _go_on_requested = false; // a handler past the nesting limit asked to go on
    bool _end_sent = false;

    std::string _text, _speaker, _portrait, _theme;
    double _auto_left = 0;     // TEXT: seconds until it goes on by itself (0: never); WAITING: seconds left
    size_t _question = 0;      // the QUESTION step shown
    std::vector<size_t> _shown; // indexes of the options shown
    int64_t _selected = -1;
    double _shake_left = 0;
    double _shake_length = 0;
    double _shake_time = 0;
};

} // namespace eng
