#pragma once

// Game classes are named in scene files by their resource path ("src/game_objects/enemies/bat"),
// the same path that names the class's own scene. Register each game class once in its .cpp:
//   ENG_REGISTER_SCRIPT(Bat, "src/game_objects/enemies/bat");
// It is then a ClassDB class under both its C++ name and that path.

#include <string>
#include <string_view>

#include "engine/core/class_db.hpp"

namespace eng {

// False (logged) for an empty path or one already taken by another class. A leading "res://"
// is dropped, so both spellings name the same script.
bool register_script_class(std::string_view resource_path, const ClassInfo* info);
// The class registered under that path, or null.
const ClassInfo* script_class_for(std::string_view resource_path);

template <class T>
bool register_script(std::string_view resource_path) {
    ClassDB::register_class<T>();
    return register_script_class(resource_path, &T::class_info_static());
}

} // namespace eng

#define ENG_REGISTER_SCRIPT(T, path) \
    static const bool ENG_CONCAT_(_eng_script_registered_, __COUNTER__) = ::eng::register_script<T>(path)
