#include "engine/io/resource_loader.hpp"

#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/scene_format.hpp"

namespace eng {

namespace {

// How a resolved file is read: our own formats report a message, registered ones an error code.
struct Format {
    std::string suffix; // ".scene.json", ".png"
    ResourceLoader::FormatLoader loader; // empty for our own formats
    bool stand_in = false;               // also asked for missing files
};

struct LoaderState {
    struct Entry {
        ObjectID id;
        uint64_t mounts; // the file system's mount generation when it was read
        bool from_file;  // false for a stand-in made for a missing file
    };
    std::unordered_map<std::string, Entry> cache; // weak: by resolved file
    std::vector<Format> formats{{std::string(SCENE_FILE_SUFFIX), {}}, {std::string(RESOURCE_FILE_SUFFIX), {}}};
    // Extension-free paths and the file each resolved to, while that file's resource is cached
    // (see resolve()). Cleared whenever the formats change.
    std::unordered_map<std::string, std::string> resolved;
};

LoaderState& state() {
    static LoaderState s;
    return s;
}

// The loads in progress on this thread, outermost first: cycles show up as a repeat, and a load
// that bypasses the cache makes everything below it fresh too (each file once per outer load).
struct LoadContext {
    std::vector<std::string> stack;
    bool fresh = false;
    std::unordered_map<std::string, Ref<Resource>> fresh_loaded;
    const std::string* missing = nullptr; // the file a stand-in is being made for, while it is
};
thread_local LoadContext t_load;

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

const Format* format_of(std::string_view file) {
    const std::string_view name = file.substr(file.find_last_of("/\\") + 1); // the file's own name
    const Format* best = nullptr;
    for (const Format& f : state().formats)
        if (ends_with(name, f.suffix) && (!best || f.suffix.size() > best->suffix.size())) best = &f;
    return best;
}

enum class Resolve { FOUND, BAD_PATH, NOT_FOUND };

Resource* cached(const std::string& file, bool same_mounts = false);

// A live resource read since the last mount or unmount still has its file: asking the cache first
// spares the file system's walk of every folder on the path.
bool is_file(const std::string& path) { return cached(path, true) || ResourceFS::is_file(path); }

// A live stand-in made since the last mount or unmount stands for a file that was missing then. A
// cached load hands it out whatever the file system says now, so it need not ask again.
bool cached_stand_in(const std::string& path);

// The file a content path names, trying extensions for an extension-free path. `tried` gets
// every file looked for. With `cache_serves`, a path the cache holds a stand-in for is missing.
Resolve resolve(std::string_view path, std::string& file, std::vector<std::string>& tried, bool cache_serves = false) {
    std::string norm;
    if (!validate_resource_path(path, norm)) return Resolve::BAD_PATH;
    if (format_of(norm)) {
        tried.push_back(norm);
        if (cache_serves && cached_stand_in(norm)) return Resolve::NOT_FOUND;
        if (!is_file(norm)) return Resolve::NOT_FOUND;
        file = std::move(norm);
        return Resolve::FOUND;
    }
    // The file this path found last time, if its resource is still cached from the same mounts:
    // the candidates before it were missing then, and asking again would only fail once more.
    auto& resolved = state().resolved;
    if (cache_serves) {
        auto known = resolved.find(norm);
        if (known != resolved.end() && cached(known->second, true)) {
            for (const Format& f : state().formats) {
                tried.push_back(norm + f.suffix);
                if (tried.back() == known->second) break;
            }
            file = known->second;
            return Resolve::FOUND;
        }
    }
    for (const Format& f : state().formats) {
        tried.push_back(norm + f.suffix);
        if (is_file(tried.back())) {
            file = tried.back();
            resolved[norm] = file;
            return Resolve::FOUND;
        }
    }
    return Resolve::NOT_FOUND;
}

std::string join_list(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// A missing file whose format makes stand-ins: its loader is asked anyway.
bool stand_in_file(std::string_view path, std::string& file) {
    std::string norm;
    if (!validate_resource_path(path, norm)) return false;
    const Format* f = format_of(norm);
    if (!f || !f->loader || !f->stand_in) return false;
    file = std::move(norm);
    return true;
}

// The extension-free path instanced roots get as their file name.
std::string scene_filename(const std::string& file) { return file.substr(0, file.size() - SCENE_FILE_SUFFIX.size()); }

Error read_document(const std::string& file, Value& doc, std::string& error) {
    std::string text;
    Error e = ResourceFS::read_text(file, text);
    if (!ok(e)) {
        error = cat(file, ": cannot read (", error_name(e), ")");
        return e;
    }
    return parse_scene_json(text, file, doc, error);
}

Error load_file(const std::string& file, const Format& format, Ref<Resource>& out, std::string& error) {
    if (format.loader) {
        Error e = Error::OK;
        Ref<Resource> res = format.loader(file, e);
        if (!res) {
            if (ok(e)) e = Error::FAILED;
            error = cat(file, ": cannot load (", error_name(e), ")");
            return e;
        }
        out = res;
        return Error::OK;
    }
    Value doc;
    Error e = read_document(file, doc, error);
    if (!ok(e)) return e;
    if (format.suffix == SCENE_FILE_SUFFIX) {
        SceneState st;
        e = compile_scene(doc, file, st, error);
        if (!ok(e)) return e;
        st.filename = scene_filename(file);
        Ref<PackedScene> scene = Ref<PackedScene>::make();
        scene->set_state(std::move(st));
        out = scene;
        return Error::OK;
    }
    return compile_resource_file(doc, file, out, error);
}

struct StackEntry {
    explicit StackEntry(std::string key, bool fresh) : _outer(t_load.stack.empty()) {
        if (_outer) t_load.fresh = fresh;
        t_load.stack.push_back(std::move(key));
    }
    ~StackEntry() {
        t_load.stack.pop_back();
        if (_outer) {
            t_load.fresh = false;
            t_load.fresh_loaded.clear();
        }
    }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;

private:
    bool _outer;
};

// A repeat of a file already being loaded further up.
bool cycle_message(const std::string& file, std::string& error) {
    bool found = false;
    std::string chain;
    for (const std::string& s : t_load.stack) {
        found = found || s == file;
        if (found) chain += s + " -> ";
    }
    if (!found) return false;
    error = cat(file, " instances or loads itself: ", chain, file);
    return true;
}

Resource* cached(const std::string& file, bool same_mounts) {
    auto& cache = state().cache;
    auto it = cache.find(file);
    if (it == cache.end()) return nullptr;
    auto* res = dynamic_cast<Resource*>(ObjectDB::get(it->second.id));
    if (!res) cache.erase(it);
    else if (same_mounts && (!it->second.from_file || it->second.mounts != ResourceFS::mount_generation())) return nullptr;
    return res;
}

bool cached_stand_in(const std::string& path) {
    auto& cache = state().cache;
    auto it = cache.find(path);
    return it != cache.end() && !it->second.from_file && it->second.mounts == ResourceFS::mount_generation() &&
           ObjectDB::get(it->second.id);
}

void remember(const std::string& file, Resource* res, bool from_file) {
    auto& cache = state().cache;
    // Drop entries whose resources are gone, now and then, so the map tracks what is alive.
    if (cache.size() >= 64 && cache.size() % 64 == 0) {
        for (auto it = cache.begin(); it != cache.end();)
            it = ObjectDB::get(it->second.id) ? std::next(it) : cache.erase(it);
    }
    cache[file] = {res->get_instance_id(), ResourceFS::mount_generation(), from_file};
}

void report(const std::string& message, std::string* error_text) {
    if (error_text) *error_text = message;
    else log_error(message);
}

} // namespace

Error ResourceLoader::load(std::string_view path, Ref<Resource>& out, bool use_cache, std::string* error_text) {
    std::string file, error;
    std::vector<std::string> tried;
    const bool fresh = t_load.stack.empty() ? !use_cache : t_load.fresh;
    Resolve found = resolve(path, file, tried, !fresh);
    if (found == Resolve::BAD_PATH) {
        report(cat("Bad resource path \"", path, "\": absolute, escaping or not res://"), error_text);
        return Error::ERR_FILE_BAD_PATH;
    }
    // A cycle first: a scene given as text may stand in for a file that does not exist.
    const std::span<const std::string> candidates = found == Resolve::FOUND ? std::span<const std::string>(&file, 1) : tried;
    for (const std::string& candidate : candidates) {
        if (cycle_message(candidate, error)) {
            report(error, error_text);
            return Error::ERR_CYCLIC_LINK;
        }
    }
    const bool stand_in = found == Resolve::NOT_FOUND && stand_in_file(path, file);
    if (stand_in) found = Resolve::FOUND;
    if (found == Resolve::NOT_FOUND) {
        report(cat("No resource at \"", path, "\" (looked for ", join_list(tried), ")"), error_text);
        return Error::ERR_FILE_NOT_FOUND;
    }
    if (!fresh) {
        if (Resource* res = cached(file)) {
            out = Ref<Resource>(res);
            return Error::OK;
        }
    } else if (!t_load.stack.empty()) {
        auto it = t_load.fresh_loaded.find(file);
        if (it != t_load.fresh_loaded.end()) {
            out = it->second;
            return Error::OK;
        }
    }

    Ref<Resource> res;
    Error e;
    {
        StackEntry entry(file, fresh);
        const std::string* outer_missing = t_load.missing;
        t_load.missing = stand_in ? &file : nullptr;
        e = load_file(file, *format_of(file), res, error);
        t_load.missing = outer_missing;
        if (ok(e) && fresh && t_load.stack.size() > 1) t_load.fresh_loaded[file] = res;
    }
    if (!ok(e)) {
        report(error, error_text);
        return e;
    }
    res->set_path(file);
    if (!fresh) remember(file, res.get(), !stand_in);
    out = res;
    return Error::OK;
}

Ref<Resource> ResourceLoader::load(std::string_view path, bool use_cache) {
    Ref<Resource> out;
    load(path, out, use_cache, nullptr);
    return out;
}

Error ResourceLoader::load_scene(std::string_view path, Ref<PackedScene>& out, bool use_cache, std::string* error_text) {
    Ref<Resource> res;
    Error e = load(path, res, use_cache, error_text);
    if (!ok(e)) return e;
    Ref<PackedScene> scene = res.cast<PackedScene>();
    if (!scene) {
        report(cat(res->get_path(), " is a ", res->get_class_name(), ", not a scene"), error_text);
        return Error::ERR_INVALID_DATA;
    }
    out = scene;
    return Error::OK;
}

Ref<PackedScene> ResourceLoader::load_scene(std::string_view path, bool use_cache) {
    Ref<PackedScene> out;
    load_scene(path, out, use_cache, nullptr);
    return out;
}

bool ResourceLoader::exists(std::string_view path) {
    std::string file;
    std::vector<std::string> tried;
    return resolve(path, file, tried) == Resolve::FOUND;
}

bool ResourceLoader::is_known_missing(std::string_view file) { return t_load.missing && *t_load.missing == file; }

bool ResourceLoader::resolve_path(std::string_view path, std::string& out) {
    std::vector<std::string> tried;
    return resolve(path, out, tried) == Resolve::FOUND;
}

void ResourceLoader::clear_cache() {
    state().cache.clear();
    state().resolved.clear();
}

bool ResourceLoader::has_cached(std::string_view path) {
    std::string file;
    return resolve_path(path, file) && cached(file) != nullptr;
}

void ResourceLoader::add_format_loader(std::string extension, FormatLoader loader, bool stand_in_for_missing) {
    std::string suffix = "." + extension;
    if (extension.empty() || !loader || suffix == SCENE_FILE_SUFFIX || suffix == RESOURCE_FILE_SUFFIX) {
        log_error(cat("add_format_loader: refused extension \"", extension, "\""));
        return;
    }
    for (Format& f : state().formats) {
        if (f.suffix == suffix) {
            f.loader = std::move(loader);
            f.stand_in = stand_in_for_missing;
            return;
        }
    }
    state().formats.push_back({std::move(suffix), std::move(loader), stand_in_for_missing});
    state().resolved.clear();
}

void ResourceLoader::remove_format_loader(std::string_view extension) {
    auto& formats = state().formats;
    std::string suffix = cat(".", extension);
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        if (it->suffix == suffix && it->loader) {
            formats.erase(it);
            state().resolved.clear();
            return;
        }
    }
}

Error ResourceLoader::load_scene_from_text(std::string_view json, std::string_view name_for_errors,
                                           Ref<PackedScene>& out, std::string* error_text) {
    std::string name(name_for_errors);
    std::string key;
    if (validate_resource_path(name_for_errors, key) && !ends_with(key, SCENE_FILE_SUFFIX)) key += SCENE_FILE_SUFFIX;
    std::string error;
    Value doc;
    Error e = parse_scene_json(json, name, doc, error);
    SceneState st;
    if (ok(e)) {
        StackEntry entry(key.empty() ? name : key, false);
        e = compile_scene(doc, name, st, error);
    }
    if (!ok(e)) {
        report(error, error_text);
        return e;
    }
    Ref<PackedScene> scene = Ref<PackedScene>::make();
    scene->set_state(std::move(st));
    out = scene;
    return Error::OK;
}

} // namespace eng
