/*
 * Turns a timeline, read from a JSON file or handed over as a list of events, into one flat list
 * of steps. load_dialogue_timeline() maps the name to a path, the file is read and parsed, and
 * Compiler walks the nested events, laying branches and option events out in line and joining them
 * with jumps. Faults are collected with their place instead of stopping the walk at the first, and
 * a single one means that no timeline is returned. Conditions and assignments are worked out only
 * when the timeline plays, against DialogueVariables.
 */
#include "engine/dialogue/dialogue_timeline.hpp"

#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/io/json.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"

namespace eng {

namespace {

// Lists given by code may contain themselves; files are bounded by the JSON depth limit anyway.
constexpr size_t MAX_NESTING = 64;
// A wait longer than a day is a typo.
constexpr double MAX_SECONDS = 86400.0;

// For error messages: the value as JSON, cut to its first 57 characters plus "..." when it is
// longer than 60.
std::string show(const Value& v) {
    std::string s = to_json(v);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

struct CompareName {
    const char* text;
    DialogueCompare op;
};
// The error text for a bad "op" in condition() spells out the same list and has to change with it.
constexpr CompareName COMPARE_NAMES[] = {
    {"==", DialogueCompare::EQ}, {"!=", DialogueCompare::NE}, {"<", DialogueCompare::LT},
    {">", DialogueCompare::GT},  {"<=", DialogueCompare::LE}, {">=", DialogueCompare::GE},
};

// Good for one timeline: call list() on the top events, then finish(), and take out only if ok()
// is true. The walk goes on after a fault, so otherwise steps may be absent or have no proper
// target.
class Compiler {
public:
    Compiler(std::string source, std::vector<std::string>* errors) : _source(std::move(source)), _errors(errors) {}

    // where grows with the nesting, as in "events[2].then[0]". It is kept in each step too, so
    // messages at play time can name the event.
    void list(const Value& v, const std::string& where, size_t depth) {
        if (depth > MAX_NESTING) {
            fail(where, cat("branches nested deeper than ", MAX_NESTING, " levels"));
            return;
        }
        const Array* a = v.as_array();
        if (!a) {
            fail(where, cat("expected a list of events, got ", show(v)));
            return;
        }
        for (size_t i = 0; i < a->size(); ++i) event((*a)[i], cat(where, "[", i, "]"), depth);
    }

    // Jumps are resolved after the whole walk because a label may stand later than its jump. A
    // label at the very end resolves to the number of steps, which the player takes as the end of
    // the timeline.
    void finish() {
        for (const Fixup& f : _fixups) {
            auto it = _labels.find(f.label);
            if (it == _labels.end()) fail(f.where, cat("no label \"", f.label, "\" in this timeline"));
            else out.ops[f.op].target = it->second;
        }
    }

    bool ok() const { return _faults == 0; }

    DialogueTimeline out;

private:
    // A jump whose label finish() still has to look up. op is an index because pointers into
    // out.ops would break when it grows.
    struct Fixup {
        size_t op;
        std::string label;
        std::string where;
    };

    // Counts the fault even when the caller gave no list, so ok() does not depend on one.
    void fail(const std::string& where, const std::string& what) {
        ++_faults;
        if (_errors) _errors->push_back(cat(_source, ": ", where, ": ", what));
    }

    // Returns the step's index so that its target can be patched later. Keep the index, not a
    // reference: further calls can move the vector's contents.
    size_t emit(DialogueOp op) {
        out.ops.push_back(std::move(op));
        return out.ops.size() - 1;
    }

    // Reports each unknown key, so a misspelt field is a fault and not silently ignored. A key
    // that is not a text matches nothing.
    bool fields(const Dictionary& d, const std::string& where, std::initializer_list<std::string_view> allowed) {
        bool good = true;
        for (const auto& [key, value] : d) {
            bool known = false;
            if (const std::string* k = key.as_string())
                for (std::string_view a : allowed) known = known || *k == a;
            if (!known) {
                fail(cat(where, ".", key.to_string()), "unknown field");
                good = false;
            }
        }
        return good;
    }

    // True means the caller can go on, not that a value was found: for an absent optional key,
    // result keeps what the caller put there. Callers write "good = text(...) && good" in that
    // order so that the check runs, and reports, even after an earlier fault.
    bool text(const Dictionary& d, const char* key, const std::string& where, bool required, bool non_empty,
              std::string& result) {
        const Value* v = d.find(Value(key));
        if (!v) {
            if (required) fail(cat(where, ".", key), "missing");
            return !required;
        }
        if (!v->is_string()) {
            fail(cat(where, ".", key), cat("expected a text, got ", show(*v)));
            return false;
        }
        if (non_empty && v->as_string()->empty()) {
            fail(cat(where, ".", key), "must not be empty");
            return false;
        }
        result = *v->as_string();
        return true;
    }

    // Both ends of the range are allowed. As in text(), an absent optional key returns true and
    // leaves result alone.
    bool seconds(const Dictionary& d, const char* key, const std::string& where, bool required, double& result) {
        const Value* v = d.find(Value(key));
        if (!v) {
            if (required) fail(cat(where, ".", key), "missing");
            return !required;
        }
        if (!v->is_num() || !std::isfinite(v->to_real()) || v->to_real() < 0 || v->to_real() > MAX_SECONDS) {
            fail(cat(where, ".", key), cat("expected seconds from 0 to ", MAX_SECONDS, ", got ", show(*v)));
            return false;
        }
        result = v->to_real();
        return true;
    }

    bool var_value(const Value& v, const std::string& where, Value& result) {
        if (to_dialogue_value(v, result)) return true;
        fail(where, cat("expected a whole number or a text, got ", show(v)));
        return false;
    }

    // Notes which variable is used, with what value and where; arithmetic marks += and -=.
    void use(const std::string& name, const Value& value, bool arithmetic, const std::string& where) {
        out.variables.push_back({name, value, arithmetic, where});
    }

    // Reads either a group, "all" or "any" with a list, or a single comparison. On false, c may be
    // half filled, but a fault has then been counted and no timeline comes out.
    bool condition(const Value& v, const std::string& where, size_t depth, DialogueCondition& c) {
        if (depth > MAX_NESTING) {
            fail(where, cat("conditions nested deeper than ", MAX_NESTING, " levels"));
            return false;
        }
        const Dictionary* d = v.as_dictionary();
        if (!d) {
            fail(where, cat("expected a condition object, got ", show(v)));
            return false;
        }
        bool all = d->has(Value("all")), any = d->has(Value("any"));
        if (all || any) {
            // The group key must stand alone. With both "all" and "any" present, "any" is reported
            // as an unknown field, and so is a "variable" beside either of them.
            if (!fields(*d, where, {all ? "all" : "any"})) return false;
            const char* key = all ? "all" : "any";
            const Value* listed = d->find(Value(key));
            const Array* terms = listed ? listed->as_array() : nullptr;
            // An empty group is refused here; eval() would take an empty "all" as true and an
            // empty "any" as false.
            if (!terms || terms->empty()) {
                fail(cat(where, ".", key), "expected a non-empty list of conditions");
                return false;
            }
            c.kind = all ? DialogueCondition::Kind::ALL : DialogueCondition::Kind::ANY;
            // A bad term does not end the loop, so faults in the later ones are reported too.
            bool good = true;
            for (size_t i = 0; i < terms->size(); ++i) {
                DialogueCondition term;
                if (condition((*terms)[i], cat(where, ".", key, "[", i, "]"), depth + 1, term))
                    c.terms.push_back(std::move(term));
                else good = false;
            }
            return good;
        }
        bool good = fields(*d, where, {"variable", "op", "value"});
        good = text(*d, "variable", where, true, true, c.variable) && good;
        std::string op;
        if (text(*d, "op", where, true, true, op) && !op.empty()) {
            bool found = false;
            for (const CompareName& n : COMPARE_NAMES)
                if (op == n.text) {
                    c.op = n.op;
                    found = true;
                }
            if (!found) {
                fail(cat(where, ".op"), cat("\"", op, "\" is not one of ==, !=, <, >, <=, >="));
                good = false;
            }
        } else {
            good = false;
        }
        if (const Value* value = d->find(Value("value"))) {
            good = var_value(*value, cat(where, ".value"), c.value) && good;
        } else {
            fail(cat(where, ".value"), "missing");
            good = false;
        }
        // Only a complete comparison is recorded as a use of the variable.
        if (good) use(c.variable, c.value, false, where);
        return good;
    }

    void event(const Value& v, const std::string& where, size_t depth) {
        const Dictionary* d = v.as_dictionary();
        if (!d) {
            fail(where, cat("an event is an object with a \"type\", not ", show(v)));
            return;
        }
        // type below refers to the string held by this local, so the local has to outlive every
        // use of it.
        const Value type_value = d->get(Value("type"));
        if (!type_value.is_string()) {
            fail(cat(where, ".type"), type_value.is_nil() ? "missing" : cat("expected a text, got ", show(type_value)));
            return;
        }
        const std::string& type = *type_value.as_string();
        DialogueOp op;
        op.where = where;

        if (type == "text") {
            op.kind = DialogueOp::Kind::TEXT;
            bool good = fields(*d, where, {"type", "character", "portrait", "text", "wait"});
            good = text(*d, "character", where, false, false, op.character) && good;
            good = text(*d, "portrait", where, false, false, op.portrait) && good;
            good = text(*d, "text", where, true, false, op.text) && good;
            good = seconds(*d, "wait", where, false, op.seconds) && good;
            if (good) emit(std::move(op));
        } else if (type == "question") {
            question(*d, where, depth);
        } else if (type == "condition") {
            op.kind = DialogueOp::Kind::BRANCH;
            // The result is dropped on purpose: the fault is counted, and going on lets the nested
            // lists be checked as well.
            fields(*d, where, {"type", "if", "then", "else"});
            // Conditions count their own depth from 0, apart from the depth of the event lists.
            if (const Value* c = d->find(Value("if"))) condition(*c, cat(where, ".if"), 0, op.condition);
            else fail(cat(where, ".if"), "missing");
            // The target for a false condition is known only once the "then" steps are laid out.
            // With the branch at 5 and two steps in "then", those take 6 and 7. Without "else" the
            // target is 8. With an "else" of one step, 8 is the jump over it, the branch goes to 9
            // and the jump to 10.
            size_t branch = emit(std::move(op));
            if (const Value* then = d->find(Value("then"))) list(*then, cat(where, ".then"), depth + 1);
            if (const Value* otherwise = d->find(Value("else"))) {
                DialogueOp jump;
                jump.kind = DialogueOp::Kind::JUMP;
                jump.where = where;
                size_t j = emit(std::move(jump));
                out.ops[branch].target = out.ops.size();
                list(*otherwise, cat(where, ".else"), depth + 1);
                out.ops[j].target = out.ops.size();
            } else {
                out.ops[branch].target = out.ops.size();
            }
        } else if (type == "set") {
            op.kind = DialogueOp::Kind::ASSIGN;
            bool good = fields(*d, where, {"type", "variable", "value", "op"});
            good = text(*d, "variable", where, true, true, op.assign.variable) && good;
            // Stays "=" when the event has no "op", because text() then leaves it alone.
            std::string how = "=";
            if (text(*d, "op", where, false, false, how)) {
                if (how == "=") op.assign.op = DialogueAssign::Op::SET;
                else if (how == "+=") op.assign.op = DialogueAssign::Op::ADD;
                else if (how == "-=") op.assign.op = DialogueAssign::Op::SUBTRACT;
                else {
                    fail(cat(where, ".op"), cat("\"", how, "\" is not one of =, +=, -="));
                    good = false;
                }
            } else {
                good = false;
            }
            if (const Value* value = d->find(Value("value"))) {
                if (var_value(*value, cat(where, ".value"), op.assign.value)) {
                    // DialogueAssign::apply() takes the value as a whole number for += and -=
                    // without looking at its type, so a text has to be refused here.
                    if (op.assign.op != DialogueAssign::Op::SET && op.assign.value.is_string()) {
                        fail(cat(where, ".value"), cat("\"", how, "\" needs a whole number"));
                        good = false;
                    }
                } else {
                    good = false;
                }
            } else {
                fail(cat(where, ".value"), "missing");
                good = false;
            }
            if (good) {
                use(op.assign.variable, op.assign.value, op.assign.op != DialogueAssign::Op::SET, where);
                emit(std::move(op));
            }
        } else if (type == "signal" || type == "theme") {
            // Both events carry a single text under different keys; it lands in op.name either
            // way.
            const char* key = type == "signal" ? "name" : "theme";
            op.kind = type == "signal" ? DialogueOp::Kind::SIGNAL : DialogueOp::Kind::THEME;
            bool good = fields(*d, where, {"type", key});
            good = text(*d, key, where, true, true, op.name) && good;
            if (good) emit(std::move(op));
        } else if (type == "wait") {
            op.kind = DialogueOp::Kind::WAIT;
            bool good = fields(*d, where, {"type", "seconds"});
            good = seconds(*d, "seconds", where, true, op.seconds) && good;
            if (good) emit(std::move(op));
        } else if (type == "end") {
            op.kind = DialogueOp::Kind::END;
            if (fields(*d, where, {"type"})) emit(std::move(op));
        } else if (type == "label") {
            std::string name;
            bool good = fields(*d, where, {"type", "name"});
            if (text(*d, "name", where, true, true, name) && good) {
                // A label makes no step of its own; it stands for the index of the next one
                // emitted, so after four steps it is 4. emplace() keeps the first of two equal
                // labels, and the second is reported.
                if (!_labels.emplace(name, out.ops.size()).second)
                    fail(cat(where, ".name"), cat("the label \"", name, "\" is used twice"));
            }
        } else if (type == "jump") {
            op.kind = DialogueOp::Kind::JUMP;
            std::string label;
            bool good = fields(*d, where, {"type", "label"});
            if (text(*d, "label", where, true, true, label) && good) {
                // The target is filled in by finish().
                size_t j = emit(std::move(op));
                _fixups.push_back({j, label, cat(where, ".label")});
            }
        } else if (type == "custom") {
            // Only the shape is checked here. Whether the kind has a handler and the data fits its
            // fields is decided by DialogueNode::_run() on reaching the step, so a kind may be
            // registered after the timeline was compiled.
            op.kind = DialogueOp::Kind::CUSTOM;
            bool good = fields(*d, where, {"type", "kind", "data"});
            if (text(*d, "kind", where, true, true, op.name) && DialogueEvents::is_builtin_type(op.name)) {
                fail(cat(where, ".kind"), cat("\"", op.name, "\" is a built-in event type, not a custom kind"));
                good = false;
            } else if (op.name.empty()) {
                // text() leaves op.name empty when it fails, and the && above then skips the
                // built-in check, so that case ends up here.
                good = false;
            }
            if (const Value* data = d->find(Value("data"))) {
                if (const Dictionary* record = data->as_dictionary()) {
                    // The step holds a duplicate, not the record in the caller's list.
                    op.data = record->duplicate(true);
                } else {
                    fail(cat(where, ".data"), cat("expected an object, got ", show(*data)));
                    good = false;
                }
            }
            if (good) emit(std::move(op));
        } else {
            fail(cat(where, ".type"), cat("unknown event type \"", type, "\""));
        }
    }

    // Lays the options' events out one after another behind the question, each closed by a jump.
    // With the question at 3 and two options of one event each, option 0 has its event at 4 and
    // its jump at 5, option 1 has 6 and 7, and both jumps and the question's own target go to 8.
    void question(const Dictionary& d, const std::string& where, size_t depth) {
        DialogueOp op;
        op.kind = DialogueOp::Kind::QUESTION;
        op.where = where;
        // These results are not needed: faults are counted anyway, and the options below still get
        // checked.
        fields(d, where, {"type", "character", "portrait", "text", "options"});
        text(d, "character", where, false, false, op.character);
        text(d, "portrait", where, false, false, op.portrait);
        text(d, "text", where, false, false, op.text);
        const Value options_value = d.get(Value("options"));
        const Array* options = options_value.as_array();
        if (!options || options->empty()) {
            fail(cat(where, ".options"), options_value.is_nil() ? "missing" : "expected a non-empty list of options");
            return;
        }
        size_t q = emit(std::move(op));
        // Collected apart from the step, because the nested list() calls add to out.ops and would
        // invalidate a reference to the question.
        std::vector<DialogueOption> built;
        std::vector<size_t> to_end;
        for (size_t i = 0; i < options->size(); ++i) {
            std::string owhere = cat(where, ".options[", i, "]");
            const Dictionary* o = (*options)[i].as_dictionary();
            if (!o) {
                fail(owhere, cat("an option is an object with a \"text\", not ", show((*options)[i])));
                continue;
            }
            DialogueOption option;
            fields(*o, owhere, {"text", "condition", "set", "jump", "events"});
            text(*o, "text", owhere, true, true, option.text);
            // The player shows an option without a condition every time. One that fails to compile
            // also gives false here, but its fault keeps the timeline from being returned.
            if (const Value* c = o->find(Value("condition")))
                option.has_condition = condition(*c, cat(owhere, ".condition"), 0, option.condition);
            if (const Value* sets = o->find(Value("set"))) {
                if (const Dictionary* s = sets->as_dictionary()) {
                    for (const auto& [key, value] : *s) {
                        std::string swhere = cat(owhere, ".set.", key.to_string());
                        DialogueAssign a;
                        if (!key.is_string() || key.as_string()->empty()) {
                            fail(swhere, "a variable needs a name");
                            continue;
                        }
                        a.variable = *key.as_string();
                        if (!var_value(value, swhere, a.value)) continue;
                        // An option's "set" has no way to write += or -=, so its uses are not
                        // marked as arithmetic.
                        use(a.variable, a.value, false, swhere);
                        option.assigns.push_back(std::move(a));
                    }
                } else {
                    fail(cat(owhere, ".set"), cat("expected an object of variable -> value, got ", show(*sets)));
                }
            }
            std::string jump;
            // has() is asked first because text() treats the key as required here and would report
            // an absent "jump" as missing.
            bool has_jump = o->has(Value("jump")) && text(*o, "jump", owhere, true, true, jump);
            // The index of the option's first event, or of its closing jump when it has none.
            option.target = out.ops.size();
            if (const Value* events = o->find(Value("events"))) list(*events, cat(owhere, ".events"), depth + 1);
            DialogueOp close;
            close.kind = DialogueOp::Kind::JUMP;
            close.where = owhere;
            size_t j = emit(std::move(close));
            // An option with both "events" and "jump" plays its events first and then goes to the
            // label.
            if (has_jump) _fixups.push_back({j, jump, cat(owhere, ".jump")});
            else to_end.push_back(j);
            built.push_back(std::move(option));
        }
        size_t end = out.ops.size();
        out.ops[q].options = std::move(built);
        // Where the player goes on when none of the options can be shown.
        out.ops[q].target = end;
        for (size_t j : to_end) out.ops[j].target = end;
    }

    std::string _source;
    std::vector<std::string>* _errors;
    size_t _faults = 0;
    // One set of names for the whole timeline. Nested lists share it, so a jump can lead into or
    // out of a branch, and a name used in one branch is taken in the others.
    std::map<std::string, size_t> _labels;
    std::vector<Fixup> _fixups;
};

} // namespace

// out is written only on success. Leading slashes are dropped, so "/town/intro" and "town/intro"
// give the same path.
bool dialogue_timeline_path(std::string_view name, std::string& out, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = cat("timeline name \"", name, "\": ", why);
        return false;
    };
    if (name.empty()) return refuse("empty");
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return refuse("holds a control character");
    if (name.find("://") != std::string_view::npos)
        return refuse("a timeline is named by its path in the timeline folder");
    std::string_view rel = name;
    while (!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) rel.remove_prefix(1);
    std::string normal;
    if (rel.empty() || !normalize_path(rel, normal) || normal.empty())
        return refuse("it leaves the timeline folder or names no file");
    // The suffix is added to whatever name was given, so names are written without it.
    out = path_join(DIALOGUE_TIMELINE_ROOT, normal) + DIALOGUE_TIMELINE_SUFFIX;
    return true;
}

// Orders two whole numbers or two texts. Any other pair counts as different and without an order:
// 3 against "3" is true for != and false for the other five. Texts compare character by character,
// so "10" comes before "9".
bool dialogue_compare(const Value& lhs, DialogueCompare op, const Value& rhs) {
    int order = 0;
    if (lhs.type() == ValueType::INT && rhs.type() == ValueType::INT) {
        int64_t a = lhs.to_int(), b = rhs.to_int();
        order = a < b ? -1 : a > b ? 1 : 0;
    } else if (lhs.is_string() && rhs.is_string()) {
        int c = lhs.as_string()->compare(*rhs.as_string());
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        return op == DialogueCompare::NE;
    }
    switch (op) {
    case DialogueCompare::EQ: return order == 0;
    case DialogueCompare::NE: return order != 0;
    case DialogueCompare::LT: return order < 0;
    case DialogueCompare::GT: return order > 0;
    case DialogueCompare::LE: return order <= 0;
    case DialogueCompare::GE: return order >= 0;
    }
    return false;
}

// A comparison passes 0 as the fallback for its variable, so "less than 5" holds for one that was
// not set yet. Groups stop at the first term that settles them.
bool DialogueCondition::eval(const DialogueVariables& vars) const {
    switch (kind) {
    case Kind::COMPARE: return dialogue_compare(vars.get_variable(variable, Value(0)), op, value);
    case Kind::ALL:
        for (const DialogueCondition& t : terms)
            if (!t.eval(vars)) return false;
        return true;
    case Kind::ANY:
        for (const DialogueCondition& t : terms)
            if (t.eval(vars)) return true;
        return false;
    }
    return false;
}

// For += and -=, a variable that holds something other than a whole number, or a result out of
// range, gives false and leaves the variable as it was. DialogueNode does not look at the result,
// so the timeline goes on after the logged error.
bool DialogueAssign::apply(DialogueVariables& vars, std::string_view where) const {
    if (op == Op::SET) return vars.set_variable(variable, value);
    Value now = vars.get_variable(variable, Value(0));
    if (now.type() != ValueType::INT) {
        log_error(cat(where, ": cannot add to dialogue variable \"", variable, "\", which holds ", show(now)));
        return false;
    }
    int64_t result = 0;
    // The builtins return true on overflow, so adding 1 to 9223372036854775807 is refused instead
    // of wrapping to a negative number.
    bool overflow = op == Op::ADD ? __builtin_add_overflow(now.to_int(), value.to_int(), &result)
                                  : __builtin_sub_overflow(now.to_int(), value.to_int(), &result);
    if (overflow) {
        log_error(cat(where, ": dialogue variable \"", variable, "\" would leave the whole-number range"));
        return false;
    }
    return vars.set_variable(variable, Value(result));
}

DialogueTimelinePtr compile_dialogue_timeline(const Value& events, std::string name, std::string source,
                                              std::vector<std::string>* errors) {
    // source is copied here for the fault messages and moved into the timeline only at the end.
    Compiler compiler(source, errors);
    compiler.list(events, "events", 0);
    compiler.finish();
    // Steps built so far are thrown away with the compiler, so callers get a whole timeline or
    // null.
    if (!compiler.ok()) return nullptr;
    auto timeline = std::make_shared<DialogueTimeline>(std::move(compiler.out));
    timeline->name = std::move(name);
    timeline->source = std::move(source);
    return timeline;
}

DialogueTimelinePtr parse_dialogue_timeline(std::string_view json, std::string name, std::string source,
                                            std::vector<std::string>* errors) {
    // Records the message and returns null. It is used both to leave at once and, with the result
    // dropped, to note a fault and carry on.
    auto fail = [&](const std::string& what) -> DialogueTimelinePtr {
        if (errors) errors->push_back(cat(source, ": ", what));
        return nullptr;
    };
    Value root;
    JsonError json_error;
    JsonOptions options;
    // Whole numbers have to arrive as INT, since the format check below and dialogue_compare()
    // test for that type.
    options.integers_as_int = true;
    if (parse_json(json, root, &json_error, options) != Error::OK)
        return fail(cat("line ", json_error.line, ", column ", json_error.column, ": ", json_error.message));
    const Dictionary* top = root.as_dictionary();
    if (!top) return fail("a timeline file is an object with \"format\" and \"events\"");
    // An unknown field or a wrong format does not end the parse. The events are still compiled so
    // that their faults are reported in the same go, and the result is dropped at the end.
    bool good = true;
    for (const auto& [key, value] : *top) {
        std::string k = key.to_string();
        if (k != "format" && k != "events") {
            fail(cat(k, ": unknown field"));
            good = false;
        }
    }
    Value format = top->get(Value("format"));
    if (format.type() != ValueType::INT || format.to_int() != DIALOGUE_TIMELINE_FORMAT) {
        fail(cat("format: expected ", DIALOGUE_TIMELINE_FORMAT, ", got ", format.is_nil() ? "nothing" : show(format)));
        good = false;
    }
    const Value* events = top->find(Value("events"));
    if (!events) return fail("events: missing");
    DialogueTimelinePtr timeline = compile_dialogue_timeline(*events, std::move(name), source, errors);
    return good ? timeline : nullptr;
}

// out is set only on success, so the caller's timeline survives a failed load. The path becomes
// the timeline's source and heads its messages.
Error load_dialogue_timeline_file(std::string_view path, std::string name, DialogueTimelinePtr& out,
                                  std::vector<std::string>* errors) {
    std::string text;
    Error err = ResourceFS::read_text(path, text);
    if (err != Error::OK) {
        if (errors)
            errors->push_back(err == Error::ERR_FILE_NOT_FOUND
                                  ? cat(path, ": no such timeline file")
                                  : cat(path, ": cannot read the timeline (", error_name(err), ")"));
        return err;
    }
    DialogueTimelinePtr timeline = parse_dialogue_timeline(text, std::move(name), std::string(path), errors);
    if (!timeline) return Error::ERR_PARSE_ERROR;
    out = std::move(timeline);
    return Error::OK;
}

// A refused name returns before any file is read. The timeline is called by the name as given,
// while its source is the path made from it.
Error load_dialogue_timeline(std::string_view name, DialogueTimelinePtr& out, std::vector<std::string>* errors) {
    std::string path, why;
    if (!dialogue_timeline_path(name, path, &why)) {
        if (errors) errors->push_back(why);
        return Error::ERR_FILE_BAD_PATH;
    }
    return load_dialogue_timeline_file(path, std::string(name), out, errors);
}

} // namespace eng
