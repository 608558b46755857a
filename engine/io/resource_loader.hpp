#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {

// Loads resources from res:// (through ResourceFS) by path. Paths come from content, so they pass
// validate_resource_path: "src/ui/button" and "res://src/ui/button" are the same resource.
//
// A path whose file name ends in a known extension (".scene.json", ".res.json", or one a format
// loader registered) names that file. Otherwise, as content writes paths, the loader tries
// "<path>.scene.json", then "<path>.res.json", then "<path>.<ext>" for each registered format in
// registration order; the first file that exists wins.
//
// The cache is keyed by the resolved file and holds resources weakly: a resource stays cached
// while something holds it. Code that instances a scene often keeps its Ref (a member, a
// singleton) so the file is read once. A load that bypasses the cache also loads everything the
// file instances or refers to afresh (once each), so a pack mounted since shows through; it
// neither reads nor fills the cache.
//
// Main thread only.
class ResourceLoader {
public:
    using FormatLoader = std::function<Ref<Resource>(const std::string& path, Error& error)>;

    // Null (and an error logged naming the file, the node and the field) on failure.
    static Ref<Resource> load(std::string_view path, bool use_cache = true);
    static Ref<PackedScene> load_scene(std::string_view path, bool use_cache = true);
    // The same, returning the error code and, when `error_text` is given, the message instead
    // of logging it.
    static Error load(std::string_view path, Ref<Resource>& out, bool use_cache = true,
                      std::string* error_text = nullptr);
    static Error load_scene(std::string_view path, Ref<PackedScene>& out, bool use_cache = true,
                            std::string* error_text = nullptr);

    // Whether the path names a file some loader reads (without loading it).
    static bool exists(std::string_view path);
    // The file a path resolves to ("res://src/ui/button.scene.json"); false when none exists.
    static bool resolve_path(std::string_view path, std::string& out);

    static void clear_cache();
    // Whether a live resource of that path sits in the cache.
    static bool has_cached(std::string_view path);

    // Later engine parts register their file types: add_format_loader("png", load_texture).
    // The loader gets the normalised path ("res://assets/x.png") and sets `error` when it returns
    // null. The extension is written without the dot; registering one again replaces its loader.
    // With `stand_in_for_missing`, a path naming that extension whose file does not exist still
    // goes to the loader, which returns a stand-in (a placeholder texture); exists() stays false.
    static void add_format_loader(std::string extension, FormatLoader loader, bool stand_in_for_missing = false);
    // True inside such a loader while it makes the stand-in for `file` (the normalised path it was
    // given): the file was just looked for and is missing, so the loader need not look again.
    static bool is_known_missing(std::string_view file);
    static void remove_format_loader(std::string_view extension);

    // A scene from text, as if loaded from a file named `name_for_errors` (used in messages;
    // when it is a resource path, a sub-scene instancing that path counts as a cycle).
    // `error_text`, when given, receives the message instead of the log.
    static Error load_scene_from_text(std::string_view json, std::string_view name_for_errors,
                                      Ref<PackedScene>& out, std::string* error_text = nullptr);
};

} // namespace eng
