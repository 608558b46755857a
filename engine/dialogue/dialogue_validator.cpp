/*
 * Checks dialogue timelines without running them and gathers every fault as a line of text. A
 * folder check normalises the path, then walks the tree depth first, loading each timeline file
 * and passing those that compile to the single-timeline check. That check compares custom events
 * with the registry and variable uses with the declared defaults. All stages append to one error
 * list, so a fault in one file does not stop the others from being checked.
 */
#include "engine/dialogue/dialogue_validator.hpp"

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/io/json.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"

namespace eng {

namespace {

// Packs cannot make loops (links are not followed), but a bound keeps a hostile one cheap.
constexpr int MAX_FOLDER_DEPTH = 32;

// The size test must come first: for a shorter `s` the subtraction would wrap around and substr
// would throw.
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// `name_prefix` grows with `folder`, so Eldralis/margaret-first.json below the root gets the name
// "Eldralis/margaret-first". The root is depth 0, so folders at depth 32 are still listed and one
// at 33 is reported instead.
void walk(const std::string& folder, const std::string& name_prefix, int depth,
          const DialogueValidationOptions& options, DialogueValidationReport& report) {
    if (depth > MAX_FOLDER_DEPTH) {
        report.errors.push_back(cat(folder, ": folders nested deeper than ", MAX_FOLDER_DEPTH, " levels"));
        return;
    }
    for (const std::string& entry : ResourceFS::list_dir(folder)) {
        std::string path = path_join(folder, entry);
        // Tested before the suffix, so a folder whose name ends in ".json" is entered, not loaded.
        if (ResourceFS::is_dir(path)) {
            walk(path, cat(name_prefix, entry, "/"), depth + 1, options, report);
            continue;
        }
        if (!ends_with(entry, DIALOGUE_TIMELINE_SUFFIX)) continue;
        // Counted before loading, so files that fail to compile are included.
        ++report.files;
        std::string name =
            name_prefix + entry.substr(0, entry.size() - std::string_view(DIALOGUE_TIMELINE_SUFFIX).size());
        DialogueTimelinePtr timeline;
        // `timeline` is set only on success; on failure the loader has already put its messages in
        // the report.
        if (load_dialogue_timeline_file(path, name, timeline, &report.errors) == Error::OK)
            validate_dialogue_timeline(*timeline, options, report.errors);
    }
}

} // namespace

DialogueValidationOptions DialogueValidationOptions::current() {
    DialogueValidationOptions o;
    o.events = &DialogueEvents::get();
    o.definitions = &DialogueVariables::get().get_definitions();
    return o;
}

void validate_dialogue_timeline(const DialogueTimeline& timeline, const DialogueValidationOptions& options,
                                std::vector<std::string>& errors) {
    if (options.events) {
        for (const DialogueOp& op : timeline.ops) {
            if (op.kind != DialogueOp::Kind::CUSTOM) continue;
            std::string why;
            if (!options.events->check_data(op.name, op.data, nullptr, why))
                errors.push_back(cat(timeline.source, ": ", op.where, ": ", why));
        }
    }
    if (options.definitions) {
        for (const DialogueTimeline::VariableUse& use : timeline.variables) {
            // Only text versus non-text is told apart: a default of 0 used with "yes" gives `holds
            // a whole number, not "yes"`.
            const Value* declared = options.definitions->find(Value(use.name));
            if (!declared) {
                errors.push_back(cat(timeline.source, ": ", use.where, ": the variable \"", use.name,
                                     "\" is not declared in the definitions"));
            } else if (declared->is_string() != use.value.is_string()) {
                errors.push_back(cat(timeline.source, ": ", use.where, ": the variable \"", use.name, "\" holds ",
                                     declared->is_string() ? "a text" : "a whole number", ", not ",
                                     to_json(use.value)));
            }
        }
    }
}

DialogueValidationReport validate_dialogue_timelines(std::string_view folder,
                                                     const DialogueValidationOptions& options) {
    DialogueValidationReport report;
    std::string root;
    if (!validate_resource_path(folder, root)) {
        report.errors.push_back(cat(folder, ": not a resource folder"));
        return report;
    }
    // Must precede the folder test, which would otherwise report a missing root as a fault.
    if (!ResourceFS::exists(root)) return report;
    if (!ResourceFS::is_dir(root)) {
        report.errors.push_back(cat(root, ": not a folder"));
        return report;
    }
    walk(root, "", 0, options, report);
    return report;
}

} // namespace eng
