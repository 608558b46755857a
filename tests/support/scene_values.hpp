#pragma once

// A value as a scene file sets it on one of its nodes, read from the loaded scene rather than
// from an instance: a test that compares the running object with it notices code that overrides
// the file (a timer started with another period, say).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {

// `node` is a path below the scene's root ("Timers/TimerIdle"; "" for the root itself). Nil, and
// a failed test, when the file does not set the property there.
inline Value scene_value(const Ref<PackedScene>& scene, const std::string& node, const std::string& property) {
    if (!scene || !scene->can_instance()) {
        ADD_FAILURE() << "no scene to read " << property << " from";
        return {};
    }
    const SceneState& state = scene->get_state();
    int32_t record = 0;
    for (size_t from = 0; record >= 0 && from < node.size();) {
        size_t to = node.find('/', from);
        if (to == std::string::npos) to = node.size();
        record = state.child_record(record, StringName(node.substr(from, to - from)));
        from = to + 1;
    }
    if (record >= 0)
        for (const ScenePropertyValue& p : state.nodes[size_t(record)].props)
            if (p.property && p.property->name == StringName(property)) return p.value;
    ADD_FAILURE() << state.filename << " sets no " << property << " on '" << node << "'";
    return {};
}

} // namespace eng
