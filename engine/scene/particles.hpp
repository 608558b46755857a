#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// Colours at offsets 0..1, blended linearly between; before the first offset the first colour,
// after the last the last. A new gradient runs from black at 0 to white at 1.
// Scene files write "offsets": [0, 0.5, 1] and "colors": ["#ff0000", [1, 1, 0], "#00ffffff"]
// (alpha first in eight digits), in either order; colours pair with offsets as both were written.
class Gradient : public Resource {
    ENG_CLASS(Gradient, Resource)
public:
    Gradient();
    static void bind_members(ClassBinder<Gradient>& b);

    Color interpolate(double offset) const;
    int get_point_count() const { return int(_points.size()); }
    // Keeps the points ordered by offset.
    void add_point(double offset, Color color);
    void remove_point(int index);
    double get_offset(int index) const;
    void set_offset(int index, double offset);
    Color get_color(int index) const;
    void set_color(int index, Color color);

    Array get_offsets() const;
    void set_offsets(const Array& offsets);
    Array get_colors() const;
    void set_colors(const Array& colors);

private:
    struct Point {
        double offset;
        Color color;
    };
    void _sort();
    // Pairs the lists as written, then sorts the points.
    void _rebuild();
    // After an edit point by point, the lists describe the points again.
    void _sync_lists();
    bool _check_index(int index, const char* what) const;

    std::vector<Point> _points;
    // "offsets" and "colors" as last written, in written order: either may come first.
    std::vector<double> _offsets_written;
    std::vector<Color> _colors_written;
    bool _has_written_colors = false;
};

// What an emitter gives each new particle. Angles are in degrees.
struct ParticleParams {
    enum EmissionShape : int { SHAPE_POINT = 0, SHAPE_SPHERE = 1, SHAPE_RECTANGLE = 2 };

    Vector2 direction{1, 0};
    double spread = 45;
    Vector2 gravity{0, 98};
    double initial_velocity = 0;
    double initial_velocity_random = 0;
    double angular_velocity = 0;
    double angular_velocity_random = 0;
    double damping = 0;
    double angle = 0;
    double angle_random = 0;
    double scale = 1;
    double scale_random = 0;
    Color color{1, 1, 1, 1};
    Ref<Gradient> color_ramp;
    EmissionShape emission_shape = SHAPE_POINT;
    double emission_sphere_radius = 1;
    Vector2 emission_rect_extents{1, 1};
};

// Every ParticleParams field: type, field, property name on the emitters, on ParticlesMaterial.
#define ENG_PARTICLE_PARAMS_(X)                                                                   \
    X(Vector2, direction, "direction", "direction")                                               \
    X(double, spread, "spread", "spread")                                                         \
    X(Vector2, gravity, "gravity", "gravity")                                                     \
    X(double, initial_velocity, "initial_velocity", "initial_velocity")                           \
    X(double, initial_velocity_random, "initial_velocity_random", "initial_velocity_random")       \
    X(double, angular_velocity, "angular_velocity", "angular_velocity")                           \
    X(double, angular_velocity_random, "angular_velocity_random", "angular_velocity_random")       \
    X(double, damping, "damping", "damping")                                                      \
    X(double, angle, "angle", "angle")                                                            \
    X(double, angle_random, "angle_random", "angle_random")                                       \
    X(double, scale, "scale_amount", "scale")                                                     \
    X(double, scale_random, "scale_amount_random", "scale_random")                                \
    X(Color, color, "color", "color")                                                             \
    X(Ref<Gradient>, color_ramp, "color_ramp", "color_ramp")                                      \
    X(ParticleParams::EmissionShape, emission_shape, "emission_shape", "emission_shape")           \
    X(double, emission_sphere_radius, "emission_sphere_radius", "emission_sphere_radius")          \
    X(Vector2, emission_rect_extents, "emission_rect_extents", "emission_box_extents")

// Getters and setters for every field of a ParticleParams member, for binding by name.
#define ENG_PARTICLE_ACCESSOR_(type, field, cpu_name, material_name)  \
    type get_param_##field() const { return _param_target().field; } \
    void set_param_##field(type v) { _param_target().field = v; }

// The emission parameters as a resource, for Particles2D's `process_material`. Shared between
// emitters like any resource: setting its gravity from code changes every emitter using it.
class ParticlesMaterial : public Resource {
    ENG_CLASS(ParticlesMaterial, Resource)
public:
    static void bind_members(ClassBinder<ParticlesMaterial>& b);

    ParticleParams params;

    ENG_PARTICLE_PARAMS_(ENG_PARTICLE_ACCESSOR_)

private:
    ParticleParams& _param_target() { return params; }
    const ParticleParams& _param_target() const { return params; }
};

// Particles simulated on the CPU. `amount` slots are emitted over one `lifetime` (all at once
// with explosiveness 1) and live `lifetime` seconds each (less with lifetime_randomness). The
// emitter runs on the tree's scaled frame time times speed_scale, so pause and time scale apply.
//
// `emitting` switched on starts a new cycle (particles still alive keep going); restart() also
// clears them. A one_shot emitter stops emitting after one cycle, so `emitting` reads false,
// and its last particles fade out over their remaining life.
//
// Its randomness is its own: a generator seeded once from global_random() when the emitter is
// created, so drawing particles never moves the game's random sequence afterwards.
class CPUParticles2D : public Node2D {
    ENG_CLASS(CPUParticles2D, Node2D)
public:
    // Longest simulated step; bigger frame times (and preprocess) are cut into these.
    static constexpr double MAX_STEP = 1.0 / 30.0;
    static constexpr int MAX_AMOUNT = 100000;

    CPUParticles2D();
    static void bind_members(ClassBinder<CPUParticles2D>& b);

    bool is_emitting() const { return _emitting; }
    void set_emitting(bool emitting);
    bool get_one_shot() const { return _one_shot; }
    void set_one_shot(bool one_shot) { _one_shot = one_shot; }
    int get_amount() const { return int(_particles.size()); }
    // Takes effect at once, in the tree or not; the particles alive are dropped.
    void set_amount(int amount);
    double get_lifetime() const { return _lifetime; }
    void set_lifetime(double seconds);
    double get_lifetime_randomness() const { return _lifetime_randomness; }
    void set_lifetime_randomness(double r) { _lifetime_randomness = clamp01(r); }
    double get_explosiveness() const { return _explosiveness; }
    void set_explosiveness(double e) { _explosiveness = clamp01(e); }
    double get_randomness() const { return _randomness; }
    void set_randomness(double r) { _randomness = clamp01(r); }
    double get_speed_scale() const { return _speed_scale; }
    void set_speed_scale(double s) { _speed_scale = s < 0 ? 0 : s; }
    double get_preprocess() const { return _preprocess; }
    void set_preprocess(double seconds) { _preprocess = seconds < 0 ? 0 : seconds; }
    // Particles move with the emitter when true; when false they stay where they were emitted.
    bool get_use_local_coordinates() const { return _local_coords; }
    void set_use_local_coordinates(bool local) { _local_coords = local; }
    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture) { _texture = texture; }

    // The emitter's own parameters; Particles2D may take them from its process material.
    ParticleParams& params() { return _params; }
    const ParticleParams& params() const { return _params; }
    ENG_PARTICLE_PARAMS_(ENG_PARTICLE_ACCESSOR_)

    // Clears every particle and starts emitting from the beginning of a cycle.
    void restart();
    // Runs the emitter `delta` seconds of its own time (before speed_scale). The tree calls it.
    void advance(double delta);
    // Particles alive now.
    int get_active_count() const;
    // Where the live particles are, in the emitter's own space (tests and debug drawing).
    std::vector<Vector2> get_particle_positions() const;

    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

protected:
    // The parameters that apply now.
    virtual const ParticleParams& _active_params() const { return _params; }

private:
    struct Particle {
        Vector2 position, velocity;
        double rotation = 0, angular_velocity = 0, scale = 1;
        double age = 0, life = 1;
        bool active = false;
    };
    static double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    ParticleParams& _param_target() { return _params; }
    const ParticleParams& _param_target() const { return _params; }
    // Where slot i starts within a cycle, in seconds; the same for a given cycle every time.
    double _slot_start(size_t i, uint64_t cycle) const;
    // Runs the emitter `seconds` of particle time (speed_scale already applied).
    void _simulate(double seconds);
    void _step(double h);
    void _spawn(Particle& p, double age);
    void _move(Particle& p, double h) const;
    void _update_processing();

    ParticleParams _params;
    Random _rng;
    uint64_t _phase_seed = 0;
    std::vector<Particle> _particles;
    Ref<Texture> _texture;
    double _lifetime = 1;
    double _lifetime_randomness = 0;
    double _explosiveness = 0;
    double _randomness = 0;
    double _speed_scale = 1;
    double _preprocess = 0;
    double _time = 0; // within the current cycle
    uint64_t _cycle = 0;
    bool _emitting = true;
    bool _one_shot = false;
    bool _local_coords = true;
    bool _needs_preprocess = true;
};

// The other particle node content uses: the same emitter, whose emission parameters come from
// `process_material` when it has one (and from its own properties otherwise).
class Particles2D : public CPUParticles2D {
    ENG_CLASS(Particles2D, CPUParticles2D)
public:
    static void bind_members(ClassBinder<Particles2D>& b);

    const Ref<ParticlesMaterial>& get_process_material() const { return _material; }
    void set_process_material(const Ref<ParticlesMaterial>& m) { _material = m; }

protected:
    const ParticleParams& _active_params() const override { return _material ? _material->params : params(); }

private:
    Ref<ParticlesMaterial> _material;
};

} // namespace eng
