#pragma once

#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"

namespace eng {

// What a canvas item is drawn with beyond its texture and colours: a CanvasItemMaterial (blend
// and light modes) or a ShaderMaterial (a named effect).
class Material : public Resource {
    ENG_CLASS(Material, Resource)
public:
    static void bind_members(ClassBinder<Material>&) {}
};

// A drawing effect chosen by name ("flat_color", "outline", "dissolve", "vignette", "crt", ...)
// with named parameters. The software renderer draws the effects it knows; the others keep their
// parameters so game code can still read and tween them.
class ShaderMaterial : public Material {
    ENG_CLASS(ShaderMaterial, Material)
public:
    static void bind_members(ClassBinder<ShaderMaterial>& b);

    const std::string& get_shader() const { return _shader; }
    void set_shader(const std::string& name) { _shader = name; }
    Value get_shader_param(const StringName& name) const;
    void set_shader_param(const StringName& name, const Value& value);
    const Dictionary& get_params() const { return _params; }
    // Deep: a material duplicated per instance must never share a nested list with the original.
    void set_params(const Dictionary& params) { _params = params.duplicate(true); }

private:
    std::string _shader;
    Dictionary _params;
};

} // namespace eng
