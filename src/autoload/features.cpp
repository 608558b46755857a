/*
 * Answers whether a build feature holds by asking the engine's OS layer, after special rules for
 * the editor and for consoles. Each node records its object ID when constructed, so static callers
 * can find the live instance; with none, the same rules run against a default list.
 */
#include "src/autoload/features.hpp"

#include "engine/core/object.hpp"
#include "engine/platform/os.hpp"

namespace qv {

namespace {

eng::ObjectID g_singleton;

bool build_has(std::string_view tag) { return eng::OS::get().has_feature(tag); }

bool is_console_build() { return build_has("switch") || build_has("xbox") || build_has("ps"); }

// The editor test comes first and is final: with the override {"pc"}, asking for "switch" gives
// false there whatever tags the build carries.
bool answer(std::string_view feature, const eng::Array& features_override) {
    if (build_has("editor")) {
        if (feature == "editor" || feature == "debug") return true;
        return features_override.has(eng::Value(feature));
    }
    if (is_console_build()) {
        if (feature == "mobile") return false;
        if (feature == "console") return true;
    }
    return build_has(feature);
}

} // namespace

ENG_REGISTER_CLASS(Features);

Features::Features() { g_singleton = get_instance_id(); }

Features::~Features() {
    // A newer instance may hold the slot by now, and it must stay registered.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

void Features::bind_members(eng::ClassBinder<Features>& b) {
    b.property("features_override", &Features::features_override);
    b.method("has", &Features::_has_text);
}

Features* Features::singleton() { return dynamic_cast<Features*>(eng::ObjectDB::get(g_singleton)); }

bool Features::check(std::string_view feature) {
    if (Features* f = singleton()) return f->has(feature);
    static const eng::Array defaults{"pc"};
    return answer(feature, defaults);
}

bool Features::has(std::string_view feature) const { return answer(feature, features_override); }

} // namespace qv
