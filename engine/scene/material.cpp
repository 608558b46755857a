/*
 * Binds a shader name and its parameters for scripts, storing each parameter under the plain
 * string of its StringName so that reads and writes meet at the same key.
 */
#include "engine/scene/material.hpp"

namespace eng {

ENG_REGISTER_CLASS(Material);
ENG_REGISTER_CLASS(ShaderMaterial);

void ShaderMaterial::bind_members(ClassBinder<ShaderMaterial>& b) {
    b.property("shader", &ShaderMaterial::get_shader, &ShaderMaterial::set_shader);
    b.property("params", &ShaderMaterial::get_params, &ShaderMaterial::set_params);
    b.method("get_shader_param", &ShaderMaterial::get_shader_param);
    b.method("set_shader_param", &ShaderMaterial::set_shader_param);
}

Value ShaderMaterial::get_shader_param(const StringName& name) const { return _params.get(Value(name.str())); }

void ShaderMaterial::set_shader_param(const StringName& name, const Value& value) {
    _params.set(Value(name.str()), value);
    // Sent after the store, so a listener reads the new value.
    emit_changed();
}

} // namespace eng
