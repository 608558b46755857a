#pragma once

#include <string>
#include <string_view>

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Which build features hold: "pc", "mobile", "console", "switch", "xbox", "ps", "web", "early",
// "beta", "debug", "editor". The tags come from the build (eng::OS); tests pretend to be another
// build through eng::OS::set_feature_override.
class Features : public eng::Node {
    ENG_CLASS(Features, eng::Node)
public:
    // Inside the editor only "editor", "debug" and these hold.
    eng::Array features_override{"pc"};

    Features();
    ~Features() override;
    static void bind_members(eng::ClassBinder<Features>& b);

    // The live singleton, or null when none exists.
    static Features* singleton();
    // Features.has of the live singleton; with none, the same rules with the default override.
    static bool check(std::string_view feature);

    // Console builds always count as "console" and never as "mobile".
    bool has(std::string_view feature) const;

private:
    bool _has_text(const std::string& feature) const { return has(feature); }
};

} // namespace qv
