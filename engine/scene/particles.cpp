/*
 * Implements colour gradients, a shareable set of emission parameters and a particle emitter
 * simulated on the CPU. Each frame the emitter's internal process runs advance, which scales the
 * time and passes it to _simulate; that cuts it into short steps, and each _step spawns, moves or
 * retires the particle in every slot. Slot start times are computed from the slot and cycle
 * numbers instead of being stored. Parameters are read through _active_params whenever they are
 * needed, which is how Particles2D substitutes its material. Whatever starts emission or changes
 * the live particles must end in _update_processing, or the emitter may stay asleep.
 */
#include "engine/scene/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(Gradient);
ENG_REGISTER_CLASS(ParticlesMaterial);
ENG_REGISTER_CLASS(CPUParticles2D);
ENG_REGISTER_CLASS(Particles2D);

namespace {

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Each step is reversible,
// so different inputs never collide.
uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Accepts a colour value, a string starting with '#', or an array of three or four numbers. Alpha
// defaults to 1, so [1, 1, 0] reads as opaque yellow. Components are not clamped.
bool read_color(const Value& v, Color& out) {
    if (v.type() == ValueType::COLOR) {
        out = v.to_color();
        return true;
    }
    if (const std::string* s = v.as_string()) return !s->empty() && (*s)[0] == '#' && Color::parse_html(*s, out);
    const Array* a = v.as_array();
    if (!a || a->size() < 3 || a->size() > 4) return false;
    double c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < a->size(); ++i) {
        if (!(*a)[i].is_num()) return false;
        c[i] = (*a)[i].to_real();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

} // namespace

// ---------------------------------------------------------------- Gradient

Gradient::Gradient()
    : _points{{0.0, Color(0, 0, 0, 1)}, {1.0, Color(1, 1, 1, 1)}},
      _offsets_written{0.0, 1.0},
      _colors_written{Color(0, 0, 0, 1), Color(1, 1, 1, 1)} {}

void Gradient::bind_members(ClassBinder<Gradient>& b) {
    b.property("offsets", &Gradient::get_offsets, &Gradient::set_offsets);
    b.property("colors", &Gradient::get_colors, &Gradient::set_colors);
    b.method("interpolate", &Gradient::interpolate);
    b.method("get_point_count", &Gradient::get_point_count);
    b.method("add_point", &Gradient::add_point);
    b.method("remove_point", &Gradient::remove_point);
    b.method("get_offset", &Gradient::get_offset);
    b.method("set_offset", &Gradient::set_offset);
    b.method("get_color", &Gradient::get_color);
    b.method("set_color", &Gradient::set_color);
}

// For a numeric offset, the two end checks guarantee a point on either side of the search result.
// With points at 0, 0.5 and 1, offset 0.75 falls between the last two with weight 0.5. Of several
// points sharing an offset, the last one counts from that offset on, which gives a hard colour
// edge, and the pair blended never has zero width.
Color Gradient::interpolate(double offset) const {
    if (_points.empty()) return Color(1, 1, 1, 1);
    if (offset <= _points.front().offset) return _points.front().color;
    if (offset >= _points.back().offset) return _points.back().color;
    auto after = std::upper_bound(_points.begin(), _points.end(), offset,
                                  [](double o, const Point& p) { return o < p.offset; });
    const Point& b = *after;
    const Point& a = *(after - 1);
    return a.color.lerp(b.color, inverse_lerp(a.offset, b.offset, offset));
}

void Gradient::_sort() {
    // Stable, so points with equal offsets keep their order and a hard edge does not flip its
    // colours.
    std::stable_sort(_points.begin(), _points.end(), [](const Point& a, const Point& b) { return a.offset < b.offset; });
}

// Without this, a later set_offsets or set_colors would rebuild from the old lists and lose the
// edits made point by point.
void Gradient::_sync_lists() {
    _offsets_written.clear();
    _colors_written.clear();
    for (const Point& p : _points) {
        _offsets_written.push_back(p.offset);
        _colors_written.push_back(p.color);
    }
}

// Until "colors" is written the offsets decide how many points there are (missing colours are
// white); after that the shorter list does.
void Gradient::_rebuild() {
    // Offsets [0, 0.5, 1] written over the default colours give black, white and a filled-in
    // white. If three colours come first, only two points exist until the offsets arrive, but the
    // third colour waits in the written list.
    size_t count = _offsets_written.size();
    if (_has_written_colors) count = std::min(count, _colors_written.size());
    _points.clear();
    for (size_t i = 0; i < count; ++i) {
        // NaN marks an unreadable offset. It is dropped only here, after pairing by index, and
        // must not reach the sort, whose comparison needs ordered values.
        if (std::isnan(_offsets_written[i])) continue;
        _points.push_back({_offsets_written[i], i < _colors_written.size() ? _colors_written[i] : Color(1, 1, 1, 1)});
    }
    _sort();
    emit_changed();
}

bool Gradient::_check_index(int index, const char* what) const {
    if (index >= 0 && size_t(index) < _points.size()) return true;
    log_error(cat("Gradient ", what, ": no point ", index, " (", _points.size(), " points)"));
    return false;
}

void Gradient::add_point(double offset, Color color) {
    _points.push_back({offset, color});
    _sort();
    _sync_lists();
    emit_changed();
}

void Gradient::remove_point(int index) {
    if (!_check_index(index, "remove_point")) return;
    _points.erase(_points.begin() + index);
    _sync_lists();
    emit_changed();
}

double Gradient::get_offset(int index) const { return _check_index(index, "get_offset") ? _points[size_t(index)].offset : 0.0; }

// Sorting can change which point an index means: with points at 0, 0.5 and 1, moving point 0 to
// 0.7 makes it point 1.
void Gradient::set_offset(int index, double offset) {
    if (!_check_index(index, "set_offset")) return;
    _points[size_t(index)].offset = offset;
    _sort();
    _sync_lists();
    emit_changed();
}

Color Gradient::get_color(int index) const { return _check_index(index, "get_color") ? _points[size_t(index)].color : Color(); }

void Gradient::set_color(int index, Color color) {
    if (!_check_index(index, "set_color")) return;
    _points[size_t(index)].color = color;
    _sync_lists();
    emit_changed();
}

// Returns the points in use, sorted and without unreadable entries, not the list as written.
// get_colors walks the same points, so equal indices in the two arrays belong together.
Array Gradient::get_offsets() const {
    Array out;
    for (const Point& p : _points) out.push_back(Value(p.offset));
    return out;
}

void Gradient::set_offsets(const Array& offsets) {
    std::vector<double> read;
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (!offsets[i].is_num()) {
            log_error(cat("Gradient offsets[", i, "]: expected a number, got ", offsets[i]));
            read.push_back(NAN); // keeps the later colours paired with their own offsets
            continue;
        }
        read.push_back(offsets[i].to_real());
    }
    _offsets_written = std::move(read);
    _rebuild();
}

Array Gradient::get_colors() const {
    Array out;
    for (const Point& p : _points) out.push_back(Value(p.color));
    return out;
}

void Gradient::set_colors(const Array& colors) {
    std::vector<Color> read;
    for (size_t i = 0; i < colors.size(); ++i) {
        Color c;
        if (!read_color(colors[i], c)) {
            log_error(cat("Gradient colors[", i, "]: expected \"#rrggbb\", \"#aarrggbb\" or [r, g, b(, a)], got ",
                          colors[i]));
            // An unreadable colour becomes white instead of being dropped, so the colours after it
            // keep their offsets.
            c = Color(1, 1, 1, 1);
        }
        read.push_back(c);
    }
    _colors_written = std::move(read);
    // Set even for an empty list, which then leaves no points, and interpolate returns white.
    _has_written_colors = true;
    _rebuild();
}

// ---------------------------------------------------------------- ParticlesMaterial

void ParticlesMaterial::bind_members(ClassBinder<ParticlesMaterial>& b) {
// Expands to one property per emission parameter, so a field added to the shared list is bound
// here and on the emitters alike. The emitter's own names are ignored here.
#define ENG_BIND_MATERIAL_PARAM_(type, field, cpu_name, material_name) \
    b.property(material_name, &ParticlesMaterial::get_param_##field, &ParticlesMaterial::set_param_##field);
    ENG_PARTICLE_PARAMS_(ENG_BIND_MATERIAL_PARAM_)
#undef ENG_BIND_MATERIAL_PARAM_
}

// ---------------------------------------------------------------- CPUParticles2D

CPUParticles2D::CPUParticles2D() : _particles(8) {
    // One draw from the global generator seeds the private one. The phase seed is then drawn once
    // and kept, so slot timing can be recomputed without using up further random numbers.
    _rng.seed(global_random().next_u64());
    _phase_seed = _rng.next_u64();
    _update_processing();
}

void CPUParticles2D::bind_members(ClassBinder<CPUParticles2D>& b) {
    b.property("amount", &CPUParticles2D::get_amount, &CPUParticles2D::set_amount);
    b.property("lifetime", &CPUParticles2D::get_lifetime, &CPUParticles2D::set_lifetime);
    b.property("one_shot", &CPUParticles2D::get_one_shot, &CPUParticles2D::set_one_shot);
    b.property("preprocess", &CPUParticles2D::get_preprocess, &CPUParticles2D::set_preprocess);
    b.property("speed_scale", &CPUParticles2D::get_speed_scale, &CPUParticles2D::set_speed_scale);
    b.property("explosiveness", &CPUParticles2D::get_explosiveness, &CPUParticles2D::set_explosiveness);
    b.property("randomness", &CPUParticles2D::get_randomness, &CPUParticles2D::set_randomness);
    b.property("lifetime_randomness", &CPUParticles2D::get_lifetime_randomness,
               &CPUParticles2D::set_lifetime_randomness);
    b.property("local_coords", &CPUParticles2D::get_use_local_coordinates, &CPUParticles2D::set_use_local_coordinates);
    b.property("texture", &CPUParticles2D::get_texture, &CPUParticles2D::set_texture);
#define ENG_BIND_CPU_PARAM_(type, field, cpu_name, material_name) \
    b.property(cpu_name, &CPUParticles2D::get_param_##field, &CPUParticles2D::set_param_##field);
    ENG_PARTICLE_PARAMS_(ENG_BIND_CPU_PARAM_)
#undef ENG_BIND_CPU_PARAM_
    // Last, so a scene (or a copy) sets everything else before emission starts over.
    b.property("emitting", &CPUParticles2D::is_emitting, &CPUParticles2D::set_emitting);
    b.method("restart", &CPUParticles2D::restart);
    b.method("is_emitting", &CPUParticles2D::is_emitting);
}

void CPUParticles2D::set_emitting(bool emitting) {
    // Writing true to an emitter that is already emitting changes nothing; restart() is the way to
    // begin again.
    if (emitting == _emitting) return;
    _emitting = emitting;
    if (emitting) {
        // A new cycle; the particles still alive carry on.
        _time = 0;
        _cycle = 0;
        // The warm-up is only requested here and runs at the next internal process, so properties
        // set in the meantime still count.
        _needs_preprocess = true;
    }
    _update_processing();
}

// Clamping keeps at least one slot, so 0 becomes 1. The position in the cycle is kept: slots whose
// start has already passed wait for the next cycle.
void CPUParticles2D::set_amount(int amount) {
    if (amount < 1 || amount > MAX_AMOUNT) {
        log_error(cat("CPUParticles2D '", get_name(), "': amount must be 1..", MAX_AMOUNT, ", got ", amount));
        amount = std::clamp(amount, 1, MAX_AMOUNT);
    }
    _particles.assign(size_t(amount), Particle{});
    _update_processing();
}

void CPUParticles2D::set_lifetime(double seconds) {
    // Written as a negation so that NaN is refused too. _step and the fmod below rely on a
    // lifetime above 0.
    if (!(seconds > 0)) {
        log_error(cat("CPUParticles2D '", get_name(), "': lifetime must be above 0, got ", seconds));
        return;
    }
    _lifetime = seconds;
    // Keeps the time inside the cycle: 1.7 s with a new lifetime of 0.5 becomes 0.2 s. Particles
    // already alive keep the life they were given.
    if (_time >= _lifetime) _time = std::fmod(_time, _lifetime);
}

// Sets the fields directly because set_emitting(true) returns early when already emitting. Slot
// times repeat from cycle 0, but the generator is not reseeded, so the particles themselves
// differ.
void CPUParticles2D::restart() {
    for (Particle& p : _particles) p.active = false;
    _time = 0;
    _cycle = 0;
    _emitting = true;
    _needs_preprocess = true;
    _update_processing();
}

int CPUParticles2D::get_active_count() const {
    return int(std::count_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.active; }));
}

std::vector<Vector2> CPUParticles2D::get_particle_positions() const {
    std::vector<Vector2> out;
    // Without local coordinates particles are stored in global space, so they are brought back
    // into the emitter's space.
    Transform2D to_local = _local_coords ? Transform2D() : get_global_transform().affine_inverse();
    for (const Particle& p : _particles)
        if (p.active) out.push_back(to_local.xform(p.position));
    return out;
}

void CPUParticles2D::_update_processing() { set_process_internal(_emitting || get_active_count() > 0); }

// _step asks for the same slot again on each step, so the answer must depend only on the arguments
// and settings; a fresh random draw could fire a slot twice or never. With 4 slots, lifetime 2,
// explosiveness 0.5 and no randomness, slot 3 starts at 0.75 * 0.5 * 2 = 0.75 s.
double CPUParticles2D::_slot_start(size_t i, uint64_t cycle) const {
    double n = double(_particles.size());
    double phase = double(i) / n;
    if (_randomness > 0) {
        uint64_t h = mix64(_phase_seed ^ mix64(cycle * 0x9E3779B97F4A7C15ULL + i));
        // The top 53 bits of the hash become a fraction from 0 up to but not including 1. The
        // shift stays below one slot's width, so slots keep their order.
        phase += _randomness * (double(h >> 11) * 0x1.0p-53) / n;
    }
    return phase * (1.0 - _explosiveness) * _lifetime;
}

// speed_scale is applied only here. The preprocess time goes straight to _simulate and is not
// scaled.
void CPUParticles2D::advance(double delta) { _simulate(delta * _speed_scale); }

void CPUParticles2D::_simulate(double seconds) {
    double left = seconds;
    if (_particles.empty() || !(left > 0)) return;
    // No step is longer than a lifetime, so a step crosses the end of a cycle at most once, which
    // is all _step handles.
    double max_step = std::min(MAX_STEP, _lifetime);
    // A frame of 0.05 s runs as steps of 1/30 and 1/60. The small threshold drops rounding
    // remainders that would otherwise cost an extra step.
    while (left > 1e-12) {
        double h = std::min(left, max_step);
        _step(h);
        left -= h;
        // Once emission has stopped and the last particle is gone, the remaining time cannot
        // change anything visible.
        if (!_emitting && get_active_count() == 0) break;
    }
    _update_processing();
}

// Each slot does one thing per step: start in this cycle, start in the next one, or move on. With
// lifetime 1, time 0.98 and a step of 0.03, the step reaches 0.01 into the next cycle, so a slot
// starting at 0 there spawns with age 0.01.
void CPUParticles2D::_step(double h) {
    double prev = _time;
    double now = _time + h;
    bool wraps = now >= _lifetime;
    double into_next = now - _lifetime; // how far the step reaches into the next cycle
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        double start = _slot_start(i, _cycle);
        // The interval includes its beginning but not its end, so a start on the border between
        // two steps fires once. A new particle replaces whatever the slot still held.
        if (start >= prev && start < now) {
            if (_emitting) {
                _spawn(p, now - start);
                continue;
            }
        } else if (wraps && !_one_shot && _emitting) {
            double next_start = _slot_start(i, _cycle + 1);
            if (next_start < into_next) {
                _spawn(p, into_next - next_start);
                continue;
            }
        }
        if (!p.active) continue;
        _move(p, h);
        if (p.age >= p.life) p.active = false;
    }
    // The excess carries over, so cycles do not drift with the frame rate. Time also runs on while
    // emission is off and particles are still alive.
    _time = wraps ? std::max(0.0, into_next) : now;
    if (wraps) {
        ++_cycle;
        if (_one_shot) _emitting = false;
    }
}

// The age is how long before the end of the step the particle was due; it is moved by that much at
// once, so particles born in one step are spread out instead of clumped. The random draws are made
// even when their factor is 0, so changing one factor leaves the other draws aligned.
void CPUParticles2D::_spawn(Particle& p, double age) {
    const ParticleParams& q = _active_params();
    p = Particle{};
    p.active = true;
    // The random factors reduce the base value: lifetime 2 with randomness 0.5 and a draw of 0.5
    // gives 2 * 0.75 = 1.5 s.
    p.life = _lifetime * (1.0 - _lifetime_randomness * _rng.randf());
    double heading = q.direction == Vector2() ? 0.0 : q.direction.angle();
    // Spread applies to both sides of the heading, so 45 opens a fan of 90 degrees. Only the angle
    // of the direction counts, not its length; a zero direction means angle 0.
    double a = heading + deg2rad(q.spread) * (_rng.randf() * 2.0 - 1.0);
    double speed = q.initial_velocity * (1.0 - q.initial_velocity_random * _rng.randf());
    p.velocity = Vector2::from_angle(a) * speed;
    p.rotation = deg2rad(q.angle * (1.0 - q.angle_random * _rng.randf()));
    p.angular_velocity = deg2rad(q.angular_velocity * (1.0 - q.angular_velocity_random * _rng.randf()));
    p.scale = q.scale * (1.0 - q.scale_random * _rng.randf());
    // Always two draws for the place, whatever the shape, so changing it shifts nothing else.
    double u = _rng.randf(), v = _rng.randf();
    switch (q.emission_shape) {
    case ParticleParams::SHAPE_SPHERE:
        // The square root spreads points evenly over the disc: a quarter of the draws land within
        // half the radius, which holds a quarter of the area. Without it they would crowd the
        // centre.
        p.position = Vector2::from_angle(v * TAU) * (q.emission_sphere_radius * std::sqrt(u));
        break;
    case ParticleParams::SHAPE_RECTANGLE:
        // The extents are half sizes: 10 covers -10 to 10.
        p.position = Vector2((u * 2 - 1) * q.emission_rect_extents.x, (v * 2 - 1) * q.emission_rect_extents.y);
        break;
    default: break;
    }
    if (!_local_coords) {
        Transform2D g = get_global_transform();
        p.position = g.xform(p.position);
        // Velocity takes the emitter's rotation and scale but not its translation. Gravity is not
        // converted, so in this mode it acts along the global axes.
        p.velocity = g.basis_xform(p.velocity);
    }
    if (age > 0) _move(p, age);
}

void CPUParticles2D::_move(Particle& p, double h) const {
    const ParticleParams& q = _active_params();
    // Velocity changes before position, so the path depends on the step length; capping the step
    // keeps slow frames close to fast ones.
    p.velocity += q.gravity * h;
    if (q.damping > 0) {
        double speed = p.velocity.length();
        // Damping takes off speed at a constant rate and stops at 0, so it never reverses a
        // particle: speed 100 with damping 50 over 0.02 s becomes 99. The test for speed above 0
        // avoids dividing by zero.
        double slowed = std::max(0.0, speed - q.damping * h);
        p.velocity = speed > 0 ? p.velocity * (slowed / speed) : Vector2();
    }
    p.position += p.velocity * h;
    p.rotation += p.angular_velocity * h;
    p.age += h;
}

void CPUParticles2D::_draw_self(CanvasDrawer& drawer) {
    const ParticleParams& q = _active_params();
    Transform2D to_local = _local_coords ? Transform2D() : get_global_transform().affine_inverse();
    Vector2 tex_size = _texture ? _texture->get_size() : Vector2(1, 1);
    for (const Particle& p : _particles) {
        if (!p.active) continue;
        Color c = q.color;
        // Colour is worked out at each draw from the share of life used, so changing the colour or
        // ramp also affects particles already alive.
        if (q.color_ramp) c = c * q.color_ramp->interpolate(p.life > 0 ? p.age / p.life : 1.0);
        Vector2 size = tex_size * p.scale;
        // The rectangle is centred on the particle. Without a texture its side equals the
        // particle's scale.
        Rect2 r(to_local.xform(p.position) - size / 2.0, size);
        if (_texture) drawer.draw_texture_rect(_texture, r, {}, c);
        else drawer.draw_rect(r, c);
    }
}

void CPUParticles2D::_notification(int what) {
    Node2D::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE: _update_processing(); break;
    case NOTIFICATION_INTERNAL_PROCESS:
        if (_needs_preprocess) {
            // Cleared even when there is nothing to preprocess, so a preprocess time set later
            // waits for the next start.
            _needs_preprocess = false;
            if (_preprocess > 0 && _emitting) _simulate(_preprocess);
        }
        advance(get_process_delta_time());
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- Particles2D

void Particles2D::bind_members(ClassBinder<Particles2D>& b) {
    // The emitter's own parameters are kept while a material is set and apply again when it is
    // cleared. Switching also affects live particles, since movement and drawing ask for the
    // active parameters each time.
    b.property("process_material", &Particles2D::get_process_material, &Particles2D::set_process_material);
}

} // namespace eng
