#pragma once

// The scene file format (`*.scene.json`) and standalone resource files (`*.res.json`): parsing,
// checking and compiling into what PackedScene instances. engine/README.md ("Scene files")
// describes the format for content authors.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {

inline constexpr std::string_view SCENE_FILE_SUFFIX = ".scene.json";
inline constexpr std::string_view RESOURCE_FILE_SUFFIX = ".res.json";
inline constexpr int64_t SCENE_FORMAT_VERSION = 1;

// JSON as scene files read it: whole numbers stay ints ("3" is an int, "3.0" a real).
// On failure `error` reads "<file>:<line>:<column>: <what>".
Error parse_scene_json(std::string_view text, std::string_view file, Value& out, std::string& error);

// Checks a parsed scene document and compiles it. Sub-scenes and "$load" references load
// through ResourceLoader. Nothing is built on failure, and `error` names the file, the node path
// and the field: `res://a.scene.json: node "Bat/Sprite", props.frame: expected a whole number, got a text`.
// Lists and objects of the document with no tags inside are taken over as they are, not copied:
// the document is the caller's scratch copy, not to be changed after.
Error compile_scene(const Value& document, std::string_view file, SceneState& out, std::string& error);

// A standalone resource document: {"format": 1, "type", "props", "resources"} ("format" and
// "resources" optional). Shares the document's plain lists and objects as compile_scene does.
Error compile_resource_file(const Value& document, std::string_view file, Ref<Resource>& out, std::string& error);

// One value converted by the rules for a property of type `type` (NIL for a plain Value field).
// "$res" has no resources to refer to here; "$load" loads through ResourceLoader. `error` says
// what was wrong, without a file or node.
Error convert_scene_value(const Value& json, ValueType type, Value& out, std::string& error);

} // namespace eng
