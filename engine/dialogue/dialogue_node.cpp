/*
 * Steps through a compiled timeline and draws its lines and questions in a box at the bottom of
 * the view. _run() executes steps from _pc until one has to wait, then returns and leaves _state
 * saying what is awaited. Input, the frame timer, a choice or a custom handler later sets the
 * state back to RUNNING and calls _run() again. Each of these bumps _generation first, which is
 * how a run further up the call stack learns that it was overtaken and must stop. Signals and
 * handlers can free the node, so members are touched after them only behind an ObjectRef check.
 */
#include "engine/dialogue/dialogue_node.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(DialogueNode);

namespace {

// A timeline that jumps in a circle without showing anything would hang the game.
constexpr size_t MAX_STEPS_PER_RUN = 100000;
// Handlers that go on inside their own call nest one run in another; past this the next run
// waits for the handler to return instead, so a long row of them cannot use up the stack.
constexpr int MAX_NESTED_RUNS = 64;

// Sideways reach of the shake at full strength; the vertical reach is half of it.
constexpr double SHAKE_PIXELS = 3.0;
constexpr double LINE_HEIGHT = 10.0; // px
constexpr double BOX_MARGIN = 8.0;   // px

// Used for the layout while the control's own width or height is not positive.
const Vector2 DEFAULT_VIEW(341, 192);

// The box draws plain text: "[color=yellow]x[/color]" shows as "x".
std::string strip_tags(const std::string& text) {
    // Only a bracket pair that opens with a letter or a slash and holds no space, newline or
    // second "[" counts as a tag. So "[b]" and "[/b]" vanish, while "[1]", "[]", "[see below]" and
    // an unclosed "[" stay as text.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            size_t close = text.find(']', i + 1);
            if (close != std::string::npos && close > i + 1) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                bool looks_like_tag = (std::isalpha(static_cast<unsigned char>(tag[0])) || tag[0] == '/') &&
                                      tag.find_first_of(" [\n") == std::string_view::npos;
                if (looks_like_tag) {
                    // Lands on the "]"; the loop's ++i then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string where_of(const DialogueTimelinePtr& timeline, const DialogueOp& op) {
    return cat(timeline ? timeline->source : std::string("dialogue"), ": ", op.where);
}

} // namespace

DialogueNode* DialogueNode::start(const std::string& timeline) {
    auto* node = new DialogueNode();
    node->set_name("DialogueNode");
    node->_timeline_name = timeline;
    if (timeline.empty()) {
        // An empty list compiles to a timeline with no steps, so the node finishes on its first
        // run unless replace_timeline() fills it before.
        node->_timeline = compile_dialogue_timeline(Value(Array()), "", "empty timeline");
        return node;
    }
    std::vector<std::string> errors;
    DialogueTimelinePtr loaded;
    // On failure _timeline stays null, which _run() treats like a timeline whose steps are used
    // up.
    if (load_dialogue_timeline(timeline, loaded, &errors) == Error::OK) node->_timeline = loaded;
    else
        for (const std::string& e : errors) log_error(e);
    return node;
}

void DialogueNode::add_default_actions() {
    InputMap& map = InputMap::get();
    // An existing action keeps its bindings as they are, so a second call adds no second set of
    // keys.
    if (map.has_action(DEFAULT_ADVANCE_ACTION)) return;
    map.add_action(DEFAULT_ADVANCE_ACTION);
    map.action_add_event(DEFAULT_ADVANCE_ACTION, InputEventKey::make(KEY_ENTER));
    map.action_add_event(DEFAULT_ADVANCE_ACTION, InputEventKey::make(KEY_SPACE));
    map.action_add_event(DEFAULT_ADVANCE_ACTION,
                         InputEventJoypadButton::make(JOY_BUTTON_A, true, InputEvent::DEVICE_ALL));
}

bool DialogueNode::is_dialogue_action(const StringName& action) { return action == StringName(DEFAULT_ADVANCE_ACTION); }

DialogueNode::DialogueNode() {
    // Interface dialogues pause the tree and must still run.
    set_pause_mode(PauseMode::PROCESS);
    add_to_group(GROUP);
}

void DialogueNode::bind_members(ClassBinder<DialogueNode>& b) {
    b.property("input_enable", &DialogueNode::get_input_enable, &DialogueNode::set_input_enable);
    b.property("advance_action", &DialogueNode::get_advance_action, &DialogueNode::set_advance_action);
    b.property("speaker_name", &DialogueNode::get_speaker_name, &DialogueNode::set_speaker_name);
    b.property_readonly("timeline_name", &DialogueNode::get_timeline_name);
    b.property_readonly("text", &DialogueNode::get_text);
    b.property_readonly("portrait", &DialogueNode::get_portrait);
    b.property_readonly("theme_name", &DialogueNode::get_theme_name);
    b.method("replace_timeline", &DialogueNode::replace_timeline);
    b.method("load_next_event", &DialogueNode::load_next_event);
    b.method("advance", &DialogueNode::advance);
    b.method("select_choice", &DialogueNode::select_choice);
    b.method("move_choice", &DialogueNode::move_choice);
    // Repeats the default from the header; the two must stay equal for bound and C++ callers to
    // get the same shake.
    b.method("play_shake", &DialogueNode::play_shake, {0.3});
    b.method("get_choices", &DialogueNode::get_choices);
    b.method("get_selected_choice", &DialogueNode::get_selected_choice);
    b.method("is_finished", &DialogueNode::is_finished);
    // Bound because _finish() defers the call by this name.
    b.method("_emit_timeline_end", &DialogueNode::_emit_timeline_end);
    b.signal("timeline_start", {"timeline_name"});
    b.signal("timeline_end", {"timeline_name"});
    b.signal("dialogue_signal", {"value"});
}

Error DialogueNode::replace_timeline(const Array& events) {
    if (_state == State::FINISHED) {
        log_error(cat("dialogue \"", _timeline_name, "\": replace_timeline after its end"));
        return Error::ERR_UNAVAILABLE;
    }
    std::vector<std::string> errors;
    DialogueTimelinePtr timeline = compile_dialogue_timeline(
        Value(events), _timeline_name, cat("dialogue \"", _timeline_name, "\" (events from code)"), &errors);
    if (!timeline) {
        for (const std::string& e : errors) log_error(e);
        return Error::ERR_INVALID_DATA;
    }
    return set_timeline(std::move(timeline));
}

Error DialogueNode::set_timeline(DialogueTimelinePtr timeline) {
    if (!timeline) return Error::ERR_INVALID_PARAMETER;
    if (_state == State::FINISHED) return Error::ERR_UNAVAILABLE;
    _timeline = std::move(timeline);
    // Before the start the timeline is only stored, and _begin() runs it later. After that it
    // restarts at step 0, even from a handler inside _run(): the new generation makes that outer
    // run stop once the handler returns.
    if (_state == State::IDLE) return Error::OK;
    _pc = 0;
    _shown.clear();
    _selected = -1;
    _auto_left = 0;
    ++_generation;
    _state = State::RUNNING;
    _run();
    return Error::OK;
}

void DialogueNode::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_READY:
        set_process_internal(true);
        _begin();
        break;
    case NOTIFICATION_INTERNAL_PROCESS: {
        double delta = get_process_delta_time();
        // The shake runs down in every state, also while a question or a custom event holds the
        // timeline.
        if (_shake_left > 0) {
            _shake_left = std::max(0.0, _shake_left - delta);
            _shake_time += delta;
        }
        // A text with _auto_left at 0 has no timer and stays until something moves it on.
        bool timed = _state == State::WAITING || (_state == State::TEXT && _auto_left > 0);
        if (!timed) break;
        _auto_left -= delta;
        if (_auto_left > 0) break;
        // The overshoot is dropped, not carried into the next wait. A wait of 0.5 s at 0.2 s per
        // frame leaves 0.3, 0.1, then -0.1, so it ends on the third frame.
        _auto_left = 0;
        ++_generation;
        _state = State::RUNNING;
        _run();
        break;
    }
    default: break;
    }
}

void DialogueNode::_begin() {
    if (_state != State::IDLE) return;
    ObjectRef<DialogueNode> self(this);
    _state = State::RUNNING;
    _pc = 0;
    // A timeline_start handler may call replace_timeline(), which runs the new events itself and
    // bumps _generation. The comparison below keeps them from being run a second time.
    uint64_t generation = _generation;
    // Whatever ends during add_child ends on a later frame: the caller has not had the chance
    // to wait for the end yet.
    _starting = true;
    emit_signal("timeline_start", _timeline_name);
    if (!self) return;
    if (_generation == generation && _state == State::RUNNING) _run();
    if (self) _starting = false;
}

void DialogueNode::_run() {
    ObjectRef<DialogueNode> self(this);
    // Handlers may replace the timeline while this walks it.
    DialogueTimelinePtr timeline = _timeline;
    // Read after the caller's own bump, so a difference seen later was made during this run.
    const uint64_t generation = _generation;
    DialogueVariables& vars = DialogueVariables::get();
    ++_depth;
    bool stop = false;
    for (size_t steps = 0; !stop; ++steps) {
        // A null timeline, an empty one and a jump target equal to the number of steps all end
        // here.
        if (!timeline || _pc >= timeline->ops.size()) {
            _finish();
            break;
        }
        if (steps >= MAX_STEPS_PER_RUN) {
            log_error(cat(where_of(timeline, timeline->ops[_pc]),
                          ": the timeline goes round in a loop without showing anything; ending it"));
            _finish();
            break;
        }
        // _pc already points at the following step while this one executes. A BRANCH or JUMP just
        // overwrites it, and a run started by a handler picks up after the current event.
        const DialogueOp& op = timeline->ops[_pc++];
        switch (op.kind) {
        case DialogueOp::Kind::TEXT:
            _text = op.text;
            _speaker = op.character;
            _portrait = op.portrait;
            _shown.clear();
            _selected = -1;
            _auto_left = op.seconds;
            _state = State::TEXT;
            stop = true;
            break;
        case DialogueOp::Kind::QUESTION:
            _show_question(op);
            // With no option to show, the state is still RUNNING and the loop goes on from the
            // step _show_question() chose.
            stop = _state == State::QUESTION;
            break;
        case DialogueOp::Kind::ASSIGN: op.assign.apply(vars, where_of(timeline, op)); break;
        case DialogueOp::Kind::BRANCH:
            // A true condition falls through into the "then" steps, which follow directly.
            if (!op.condition.eval(vars)) _pc = op.target;
            break;
        case DialogueOp::Kind::JUMP: _pc = op.target; break;
        case DialogueOp::Kind::THEME: _theme = op.name; break;
        case DialogueOp::Kind::WAIT:
            // A wait of 0 seconds goes straight on to the next step within the same run.
            if (op.seconds > 0) {
                _auto_left = op.seconds;
                _state = State::WAITING;
                stop = true;
            }
            break;
        case DialogueOp::Kind::END:
            _finish();
            stop = true;
            break;
        case DialogueOp::Kind::SIGNAL:
            // The state is still RUNNING here, so load_next_event() called from a listener does
            // nothing. Replacing the timeline does work and shows up as a changed generation.
            emit_signal("dialogue_signal", op.name);
            if (!self) return;
            stop = _generation != generation;
            break;
        case DialogueOp::Kind::CUSTOM: {
            DialogueEvents& events = DialogueEvents::get();
            DialogueEventHandler handler = events.get_handler(op.name);
            Dictionary data;
            std::string why;
            if (!handler) {
                log_error(cat(where_of(timeline, op), ": no handler for the custom event kind \"", op.name,
                              "\"; skipped"));
                // Leaves only the switch; the loop carries on with the next step.
                break;
            }
            if (!events.check_data(op.name, op.data, &data, why)) {
                log_error(cat(where_of(timeline, op), ": ", why, "; skipped"));
                break;
            }
            // Set before the call because load_next_event() acts only in TEXT, WAITING and CUSTOM.
            // The flag is cleared so that an earlier event's request cannot release this one.
            _state = State::CUSTOM;
            _go_on_requested = false;
            DialogueEventResult result = handler(data, *this);
            if (!self) return;
            if (_generation != generation) {
                stop = true; // the handler moved on itself (or replaced or ended the timeline)
                break;
            }
            // WAIT without a request leaves the state at CUSTOM, and a later load_next_event()
            // starts a fresh run from _pc.
            if (result == DialogueEventResult::GO_ON || _go_on_requested) _state = State::RUNNING;
            else stop = true;
            break;
        }
        }
    }
    // The end signal's handlers may have freed this node.
    if (self) --_depth;
}

void DialogueNode::_show_question(const DialogueOp& op) {
    DialogueVariables& vars = DialogueVariables::get();
    // _shown maps places on screen to indexes in op.options. If the second of three options fails
    // its condition, it holds 0 and 2, and choosing place 1 picks option 2.
    _shown.clear();
    for (size_t i = 0; i < op.options.size(); ++i)
        if (!op.options[i].has_condition || op.options[i].condition.eval(vars)) _shown.push_back(i);
    if (_shown.empty()) {
        log_warning(cat(where_of(_timeline, op), ": no option's condition holds; the question is skipped"));
        _pc = op.target;
        return;
    }
    // _run() has already moved _pc on by one, so the question is the step before it.
    _question = _pc - 1;
    _text = op.text;
    _speaker = op.character;
    _portrait = op.portrait;
    _selected = 0;
    _state = State::QUESTION;
}

void DialogueNode::_finish() {
    if (_state == State::FINISHED) return;
    // State and generation change before the signal goes out, so a listener finds the node
    // finished and the runs still on the stack stop.
    _state = State::FINISHED;
    ++_generation;
    _text.clear();
    _shown.clear();
    _selected = -1;
    if (_starting) call_deferred("_emit_timeline_end");
    else _emit_timeline_end();
}

void DialogueNode::_emit_timeline_end() {
    // Being bound, this can also be called by name, so it checks for itself that the timeline is
    // over and the signal not yet sent.
    if (_state != State::FINISHED || _end_sent) return;
    _end_sent = true;
    ObjectRef<DialogueNode> self(this);
    emit_signal("timeline_end", _timeline_name);
    if (self) queue_free();
}

void DialogueNode::load_next_event() {
    if (_state != State::TEXT && _state != State::WAITING && _state != State::CUSTOM) return;
    // At the limit the request is only noted. The run that called the handler sees the flag when
    // the handler returns and goes on in its own loop, so the stack stops growing.
    if (_state == State::CUSTOM && _depth >= MAX_NESTED_RUNS) {
        _go_on_requested = true;
        return;
    }
    _auto_left = 0;
    ++_generation;
    _state = State::RUNNING;
    _run();
}

void DialogueNode::advance() {
    if (!_input_enable) return;
    if (_state == State::TEXT) load_next_event();
    else if (_state == State::QUESTION) select_choice(_selected);
}

bool DialogueNode::select_choice(int64_t index) {
    if (_state != State::QUESTION || index < 0 || size_t(index) >= _shown.size()) return false;
    // Keeps op and option alive while the assigns are applied, whatever happens to _timeline
    // meanwhile.
    DialogueTimelinePtr timeline = _timeline;
    const DialogueOp& op = timeline->ops[_question];
    const DialogueOption& option = op.options[_shown[size_t(index)]];
    // Applied before the run, so conditions in the chosen events already see the new values.
    for (const DialogueAssign& a : option.assigns) a.apply(DialogueVariables::get(), where_of(timeline, op));
    _pc = option.target;
    _shown.clear();
    _selected = -1;
    ++_generation;
    _state = State::RUNNING;
    _run();
    return true;
}

void DialogueNode::move_choice(int64_t step) {
    if (_state != State::QUESTION || _shown.empty()) return;
    int64_t n = int64_t(_shown.size());
    // C++ gives a negative remainder for a negative number, hence the added n. With 3 options,
    // going up from 0 gives -1 % 3 = -1, then -1 + 3 = 2, the last one.
    _selected = ((_selected + step) % n + n) % n;
}

void DialogueNode::play_shake(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    // A shorter shake does not cut a longer one. The length restarts from what is left, so the
    // strength is full again: 0.2 s left and a new 0.1 s make a 0.2 s shake at full reach.
    _shake_left = std::max(_shake_left, seconds);
    _shake_length = _shake_left;
}

Array DialogueNode::get_choices() const {
    Array out;
    if (_state != State::QUESTION || !_timeline) return out;
    const DialogueOp& op = _timeline->ops[_question];
    // Same order as on screen, so a position in this list is the index select_choice() takes. Tags
    // are left in.
    for (size_t i : _shown) out.push_back(Value(op.options[i].text));
    return out;
}

void DialogueNode::_input(const Ref<InputEvent>& event) {
    if (!_input_enable || !event.is_valid()) return;
    if (_state == State::TEXT) {
        if (!event->is_action_pressed(_advance_action)) return;
        // Marked before going on, since the next run can reach the end, where a listener may free
        // this node.
        get_tree()->set_input_as_handled();
        load_next_event();
    } else if (_state == State::QUESTION) {
        if (event->is_action_pressed("ui_up", true)) {
            get_tree()->set_input_as_handled();
            move_choice(-1);
        } else if (event->is_action_pressed("ui_down", true)) {
            get_tree()->set_input_as_handled();
            move_choice(1);
        } else if (event->is_action_pressed(_advance_action) || event->is_action_pressed("ui_accept")) {
            get_tree()->set_input_as_handled();
            select_choice(_selected);
        }
    }
}

void DialogueNode::_draw_self(CanvasDrawer& drawer) {
    if (_state != State::TEXT && _state != State::QUESTION) return;
    Vector2 view = get_size();
    if (view.x <= 0 || view.y <= 0) view = DEFAULT_VIEW;
    Vector2 shake;
    if (_shake_left > 0 && _shake_length > 0) {
        // Fades linearly: with half the time left the reach is 1.5 px sideways and 0.75 px up and
        // down.
        double amount = SHAKE_PIXELS * _shake_left / _shake_length;
        shake = Vector2(std::sin(_shake_time * 90.0) * amount, std::cos(_shake_time * 70.0) * amount * 0.5);
    }

    std::vector<std::string> lines;
    std::string plain = strip_tags(_text);
    // The <= lets an empty text still give one empty line, and a trailing newline an empty last
    // one.
    for (size_t start = 0; start <= plain.size();) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        lines.push_back(plain.substr(start, end - start));
        start = end + 1;
    }
    if (_state == State::QUESTION && _timeline) {
        const DialogueOp& op = _timeline->ops[_question];
        for (size_t i = 0; i < _shown.size(); ++i)
            lines.push_back(cat(int64_t(i) == _selected ? "> " : "  ", strip_tags(op.options[_shown[i]].text)));
    }
    // The speaker takes a row of its own. One line plus a speaker makes 2 rows, so a box 28 px
    // high.
    double rows = double(lines.size()) + (_speaker.empty() ? 0 : 1);
    double height = LINE_HEIGHT * rows + 8;
    Rect2 box(Vector2(BOX_MARGIN, view.y - height - BOX_MARGIN) + shake, Vector2(view.x - 2 * BOX_MARGIN, height));
    drawer.draw_rect(box, Color(0.05, 0.05, 0.1, 0.85));
    drawer.draw_rect(box, Color(1, 1, 1, 0.9), false);
    double x = box.position.x + 6;
    double y = box.position.y + 12;
    if (!_speaker.empty()) {
        drawer.draw_string(Vector2(x, y), strip_tags(_speaker), Color(1, 0.85, 0.4));
        y += LINE_HEIGHT;
    }
    // The options are the last entries, one each, so the first of them sits at this index. For a
    // plain text _shown is empty and nothing is highlighted.
    size_t text_lines = lines.size() - _shown.size();
    for (size_t i = 0; i < lines.size(); ++i, y += LINE_HEIGHT) {
        bool highlighted = i >= text_lines && int64_t(i - text_lines) == _selected;
        drawer.draw_string(Vector2(x, y), lines[i], highlighted ? Color(1, 1, 0.3) : Color(1, 1, 1));
    }
}

} // namespace eng
