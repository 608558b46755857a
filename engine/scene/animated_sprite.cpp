/*
 * Keeps named lists of texture frames in one class and steps through them over time in the other.
 * The sprite holds a shared frame set, an animation name and a frame index, and asks the set by
 * name for count, speed, loop flag, texture and region whenever it needs them. play turns internal
 * processing on; the process notification then calls advance, which spends the current frame's
 * remaining time and emits signals as frames change or the animation ends. Handlers of those
 * signals may alter or free the sprite, so advance looks at its state again after emitting.
 */
#include "engine/scene/animated_sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(SpriteFrames);
ENG_REGISTER_CLASS(AnimatedSprite);

namespace {

// A frame with this many seconds or less left counts as used up. Repeated subtraction leaves
// rounding remainders, and without the margin a remainder of 1e-17 would hold the frame until the
// next call.
constexpr double TIME_EPSILON = 1e-9;
// A frame rate far beyond any content still must not spin a frame forever.
constexpr int MAX_FRAME_STEPS_PER_ADVANCE = 4096;

// Takes a rectangle value or an array of exactly four numbers, x, y, width, height. `out` is
// written only on success, so the caller's default survives bad input.
bool read_rect(const Value& v, Rect2& out) {
    if (v.type() == ValueType::RECT2) {
        out = v.to_rect2();
        return true;
    }
    const Array* a = v.as_array();
    if (!a || a->size() != 4) return false;
    for (const Value& n : *a)
        if (!n.is_num()) return false;
    out = Rect2((*a)[0].to_real(), (*a)[1].to_real(), (*a)[2].to_real(), (*a)[3].to_real());
    return true;
}

} // namespace

// ---------------------------------------------------------------- SpriteFrames

SpriteFrames::SpriteFrames() { _anims.push_back(Anim{"default", {}, DEFAULT_SPEED, true}); }

void SpriteFrames::bind_members(ClassBinder<SpriteFrames>& b) {
    b.property("animations", &SpriteFrames::get_animations, &SpriteFrames::set_animations);
    b.method("add_animation", &SpriteFrames::add_animation);
    b.method("has_animation", &SpriteFrames::has_animation);
    b.method("remove_animation", &SpriteFrames::remove_animation);
    b.method("rename_animation", &SpriteFrames::rename_animation);
    b.method("get_animation_names", &SpriteFrames::get_animation_names_array);
    b.method("get_animation_speed", &SpriteFrames::get_animation_speed);
    b.method("set_animation_speed", &SpriteFrames::set_animation_speed);
    b.method("get_animation_loop", &SpriteFrames::get_animation_loop);
    b.method("set_animation_loop", &SpriteFrames::set_animation_loop);
    // The braces hold defaults for the trailing arguments: -1 appends the frame and an empty
    // rectangle shows the whole texture.
    b.method("add_frame", &SpriteFrames::add_frame, {Value(-1), Value(Rect2())});
    b.method("get_frame_count", &SpriteFrames::get_frame_count);
    b.method("get_frame", &SpriteFrames::get_frame);
    b.method("get_frame_region", &SpriteFrames::get_frame_region);
    b.method("set_frame", &SpriteFrames::set_frame, {Value(Rect2())});
    b.method("remove_frame", &SpriteFrames::remove_frame);
    b.method("clear", &SpriteFrames::clear);
    b.method("clear_all", &SpriteFrames::clear_all);
}

// The result points into _anims, so it must not be kept across a call that adds or removes
// animations.
const SpriteFrames::Anim* SpriteFrames::_find(const std::string& name) const {
    for (const Anim& a : _anims)
        if (a.name == name) return &a;
    return nullptr;
}

SpriteFrames::Anim* SpriteFrames::_find(const std::string& name) {
    for (Anim& a : _anims)
        if (a.name == name) return &a;
    return nullptr;
}

// The editing methods look names up here so that a wrong name is reported along with the
// operation. The getters use _find instead and quietly return a neutral value such as 0, false or
// null.
SpriteFrames::Anim* SpriteFrames::_find_logged(const std::string& name, const char* what) {
    Anim* a = _find(name);
    if (!a) log_error(cat("SpriteFrames ", what, ": no animation \"", name, "\""));
    return a;
}

const SpriteFrames::Frame* SpriteFrames::_frame_at(const std::string& anim, int index) const {
    const Anim* a = _find(anim);
    if (!a || index < 0 || size_t(index) >= a->frames.size()) return nullptr;
    return &a->frames[size_t(index)];
}

bool SpriteFrames::add_animation(const std::string& name) {
    // Lookups go by name and stop at the first match, so a second animation of the same name could
    // not be reached.
    if (name.empty() || has_animation(name)) {
        log_error(cat("SpriteFrames: cannot add animation \"", name, "\" (empty or already there)"));
        return false;
    }
    _anims.push_back(Anim{name, {}, DEFAULT_SPEED, true});
    emit_changed();
    return true;
}

// Removing the last animation is allowed and leaves the set empty; unlike clear_all, this does not
// put "default" back.
void SpriteFrames::remove_animation(const std::string& name) {
    auto it = std::find_if(_anims.begin(), _anims.end(), [&](const Anim& a) { return a.name == name; });
    if (it == _anims.end()) return log_error(cat("SpriteFrames remove_animation: no animation \"", name, "\""));
    _anims.erase(it);
    emit_changed();
}

void SpriteFrames::rename_animation(const std::string& from, const std::string& to) {
    Anim* a = _find_logged(from, "rename_animation");
    if (!a) return;
    // Renaming an animation to its own name passes the check and still emits the change.
    if (to.empty() || (to != from && has_animation(to)))
        return log_error(cat("SpriteFrames rename_animation: \"", to, "\" is empty or taken"));
    a->name = to;
    emit_changed();
}

// Sorts a fresh copy; _anims itself stays in the order the animations were added.
std::vector<std::string> SpriteFrames::get_animation_names() const {
    std::vector<std::string> names;
    for (const Anim& a : _anims) names.push_back(a.name);
    std::sort(names.begin(), names.end());
    return names;
}

Array SpriteFrames::get_animation_names_array() const {
    Array out;
    for (const std::string& n : get_animation_names()) out.push_back(Value(n));
    return out;
}

double SpriteFrames::get_animation_speed(const std::string& anim) const {
    const Anim* a = _find(anim);
    return a ? a->speed : 0.0;
}

void SpriteFrames::set_animation_speed(const std::string& anim, double fps) {
    Anim* a = _find_logged(anim, "set_animation_speed");
    if (!a) return;
    // Written as a negated comparison so that NaN is refused too. A speed of 0 is accepted and
    // makes the animation stand still, because _frame_duration then returns 0.
    if (!(fps >= 0)) return log_error(cat("SpriteFrames: speed of \"", anim, "\" must be 0 or more, got ", fps));
    a->speed = fps;
    emit_changed();
}

bool SpriteFrames::get_animation_loop(const std::string& anim) const {
    const Anim* a = _find(anim);
    return a && a->loop;
}

void SpriteFrames::set_animation_loop(const std::string& anim, bool loop) {
    Anim* a = _find_logged(anim, "set_animation_loop");
    if (!a) return;
    a->loop = loop;
    emit_changed();
}

void SpriteFrames::add_frame(const std::string& anim, const Ref<Texture>& texture, int at, const Rect2& region) {
    Anim* a = _find_logged(anim, "add_frame");
    if (!a) return;
    Frame f{texture, region};
    // With 3 frames, `at` 1 inserts before the second one, while -1, 3 or anything higher appends.
    if (at < 0 || size_t(at) >= a->frames.size()) a->frames.push_back(f);
    else a->frames.insert(a->frames.begin() + at, f);
    emit_changed();
}

void SpriteFrames::add_sheet_frames(const std::string& anim, const Ref<Texture>& sheet, int hframes, int vframes,
                                    const std::vector<int>& cells) {
    Anim* a = _find_logged(anim, "add_sheet_frames");
    if (!a) return;
    if (!sheet || hframes < 1 || vframes < 1)
        return log_error(cat("SpriteFrames \"", anim, "\": a sheet needs a texture and at least 1 x 1 cells"));
    int count = hframes * vframes;
    std::vector<int> order = cells;
    if (order.empty())
        for (int i = 0; i < count; ++i) order.push_back(i);
    // Divides as doubles, so a 100 pixel wide sheet with 3 columns gets cells about 33.33 wide
    // instead of losing the remainder.
    Vector2 cell(sheet->get_width() / double(hframes), sheet->get_height() / double(vframes));
    // A cell number outside the sheet is logged and skipped; the other cells are still added, in
    // the order given, and repeats are kept.
    for (int i : order) {
        if (i < 0 || i >= count) {
            log_error(cat("SpriteFrames \"", anim, "\": cell ", i, " is outside 0..", count - 1));
            continue;
        }
        // The remainder gives the column and the quotient the row. On a 64 x 32 sheet with 4 x 2
        // cells of 16 x 16, cell 6 is column 2, row 1, so its region starts at (32, 16).
        a->frames.push_back(Frame{sheet, Rect2(Vector2((i % hframes) * cell.x, (i / hframes) * cell.y), cell)});
    }
    emit_changed();
}

int SpriteFrames::get_frame_count(const std::string& anim) const {
    const Anim* a = _find(anim);
    return a ? int(a->frames.size()) : 0;
}

Ref<Texture> SpriteFrames::get_frame(const std::string& anim, int index) const {
    const Frame* f = _frame_at(anim, index);
    return f ? f->texture : Ref<Texture>();
}

Rect2 SpriteFrames::get_frame_region(const std::string& anim, int index) const {
    const Frame* f = _frame_at(anim, index);
    if (!f) return {};
    // The size alone decides whether a region counts. One with a position but zero size still
    // means the whole texture.
    if (f->region.size != Vector2()) return f->region;
    return f->texture ? Rect2(Vector2(), f->texture->get_size()) : Rect2();
}

void SpriteFrames::set_frame(const std::string& anim, int index, const Ref<Texture>& texture, const Rect2& region) {
    Anim* a = _find_logged(anim, "set_frame");
    if (!a) return;
    if (index < 0 || size_t(index) >= a->frames.size())
        return log_error(cat("SpriteFrames set_frame: \"", anim, "\" has no frame ", index));
    // Replaces texture and region together, so leaving the region out turns a sheet cell into a
    // whole-texture frame.
    a->frames[size_t(index)] = Frame{texture, region};
    emit_changed();
}

void SpriteFrames::remove_frame(const std::string& anim, int index) {
    Anim* a = _find_logged(anim, "remove_frame");
    if (!a) return;
    if (index < 0 || size_t(index) >= a->frames.size())
        return log_error(cat("SpriteFrames remove_frame: \"", anim, "\" has no frame ", index));
    a->frames.erase(a->frames.begin() + index);
    emit_changed();
}

void SpriteFrames::clear(const std::string& anim) {
    Anim* a = _find_logged(anim, "clear");
    if (!a) return;
    a->frames.clear();
    emit_changed();
}

void SpriteFrames::clear_all() {
    _anims.clear();
    _anims.push_back(Anim{"default", {}, DEFAULT_SPEED, true});
    emit_changed();
}

// Builds the array form that set_animations reads. The "hframes"/"vframes" shorthand is not
// stored, so a sheet animation comes out as one texture and region per frame.
Array SpriteFrames::get_animations() const {
    Array out;
    for (const Anim& a : _anims) {
        Array frames;
        for (const Frame& f : a.frames) {
            Value tex(static_cast<const Object*>(f.texture.get()));
            if (f.region.size == Vector2()) frames.push_back(tex);
            else frames.push_back(Value(Dictionary{{Value("texture"), tex}, {Value("region"), Value(f.region)}}));
        }
        out.push_back(Value(Dictionary{{Value("name"), Value(a.name)},
                                       {Value("speed"), Value(a.speed)},
                                       {Value("loop"), Value(a.loop)},
                                       {Value("frames"), Value(frames)}}));
    }
    return out;
}

// The old list goes first, so the duplicate check in _read_animation compares a name only with
// entries already read from this array. A sheet entry also emits a change through add_sheet_frames
// before the later entries are read.
void SpriteFrames::set_animations(const Array& animations) {
    _anims.clear();
    for (size_t i = 0; i < animations.size(); ++i) _read_animation(animations[i], i);
    emit_changed();
}

// One entry of "animations"; a bad entry is logged and skipped, a bad frame likewise.
bool SpriteFrames::_read_animation(const Value& v, size_t index) {
    std::string where = cat(get_path().empty() ? std::string("SpriteFrames") : cat("SpriteFrames \"", get_path(), "\""),
                            " animations[", index, "]");
    const Dictionary* d = v.as_dictionary();
    if (!d) {
        log_error(cat(where, ": expected an object with \"name\" and \"frames\", got ", v));
        return false;
    }
    std::string name = d->get(Value("name")).to_string();
    if (name.empty() || has_animation(name)) {
        log_error(cat(where, ": the name \"", name, "\" is empty or used twice"));
        return false;
    }
    Anim anim{name, {}, DEFAULT_SPEED, true};
    // A bad speed does not cost the entry: it is logged and the default speed stays.
    if (const Value* s = d->find(Value("speed"))) {
        if (!s->is_num() || s->to_real() < 0) log_error(cat(where, ": \"speed\" must be 0 or more fps"));
        else anim.speed = s->to_real();
    }
    if (const Value* l = d->find(Value("loop"))) anim.loop = l->to_bool();
    Array frames = d->get(Value("frames")).to_array();

    // A "texture" on the entry itself selects the sheet form, where "frames" holds cell numbers.
    // Otherwise each frame brings its own texture.
    if (const Value* sheet_v = d->find(Value("texture"))) {
        Ref<Texture> sheet(*sheet_v);
        int hframes = int(d->get(Value("hframes"), Value(1)).to_int());
        int vframes = int(d->get(Value("vframes"), Value(1)).to_int());
        if (!sheet || hframes < 1 || vframes < 1) {
            log_error(cat(where, ": a sheet needs a \"texture\" and \"hframes\"/\"vframes\" of at least 1"));
            return false;
        }
        std::vector<int> cells;
        for (const Value& c : frames) {
            if (c.type() != ValueType::INT) log_error(cat(where, ": sheet frames are cell numbers, got ", c));
            else cells.push_back(int(c.to_int()));
        }
        // The animation must be in _anims before add_sheet_frames runs, because that method finds
        // it by name. `anim` is moved from here, which is why `name` is used afterwards.
        _anims.push_back(std::move(anim));
        // If "frames" was given but held no usable number, stop with an empty animation. Passing
        // the empty list on would mean "every cell" to add_sheet_frames.
        if (!frames.empty() && cells.empty()) return true;
        add_sheet_frames(name, sheet, hframes, vframes, cells);
        return true;
    }

    for (size_t i = 0; i < frames.size(); ++i) {
        const Value& f = frames[i];
        Frame frame;
        if (const Dictionary* fd = f.as_dictionary()) {
            frame.texture = Ref<Texture>(fd->get(Value("texture")));
            // A bad region is logged but the frame is kept and shows its whole texture; a missing
            // texture, below, drops the frame.
            if (const Value* r = fd->find(Value("region")); r && !read_rect(*r, frame.region))
                log_error(cat(where, ".frames[", i, "]: \"region\" must be [x, y, w, h]"));
        } else {
            frame.texture = Ref<Texture>(f);
        }
        if (!frame.texture) {
            log_error(cat(where, ".frames[", i, "]: expected a texture or {\"texture\", \"region\"}, got ", f));
            continue;
        }
        anim.frames.push_back(frame);
    }
    _anims.push_back(std::move(anim));
    return true;
}

// ---------------------------------------------------------------- AnimatedSprite

void AnimatedSprite::bind_members(ClassBinder<AnimatedSprite>& b) {
    b.property("frames", &AnimatedSprite::get_sprite_frames, &AnimatedSprite::set_sprite_frames);
    b.property("animation", &AnimatedSprite::get_animation, &AnimatedSprite::set_animation);
    b.property("frame", &AnimatedSprite::get_frame, &AnimatedSprite::set_frame);
    b.property("speed_scale", &AnimatedSprite::get_speed_scale, &AnimatedSprite::set_speed_scale);
    b.property("centered", &AnimatedSprite::is_centered, &AnimatedSprite::set_centered);
    b.property("offset", &AnimatedSprite::get_offset, &AnimatedSprite::set_offset);
    b.property("flip_h", &AnimatedSprite::is_flipped_h, &AnimatedSprite::set_flip_h);
    b.property("flip_v", &AnimatedSprite::is_flipped_v, &AnimatedSprite::set_flip_v);
    b.property("playing", &AnimatedSprite::is_playing, &AnimatedSprite::set_playing);
    b.method("play", &AnimatedSprite::play, {Value(""), Value(false)});
    b.method("stop", &AnimatedSprite::stop);
    b.method("is_playing", &AnimatedSprite::is_playing);
    b.method("get_rect", &AnimatedSprite::get_rect);
    b.signal("frame_changed");
    b.signal("animation_finished");
}

void AnimatedSprite::set_sprite_frames(const Ref<SpriteFrames>& frames) {
    if (frames == _frames) return;
    _frames = frames;
    _finished = false;
    // Scene files may write the frame first: clamp it only now that the frames are known.
    int before = _frame;
    // With frame 7 written first and 4 frames in the animation, the index becomes 3. The inner max
    // keeps the upper bound at 0 for an empty animation, since std::clamp needs its bounds in
    // order. If the animation is not in the new set, the index stays as it is.
    if (_frames && _frames->has_animation(_animation))
        _frame = std::clamp(_frame, 0, std::max(0, _frames->get_frame_count(_animation) - 1));
    _reset_timeout();
    if (_frame != before) emit_signal("frame_changed");
}

// An unknown name is logged but still taken. Without a frame set there is nothing to check
// against, so the name is simply stored.
void AnimatedSprite::set_animation(const std::string& name) {
    if (name == _animation) return;
    if (_frames && !_frames->has_animation(name))
        log_error(cat("AnimatedSprite '", get_name(), "': no animation \"", name, "\""));
    _animation = name;
    _finished = false;
    int start = _backwards && _frames ? std::max(0, _frames->get_frame_count(name) - 1) : 0;
    int before = _frame;
    _frame = start;
    _reset_timeout();
    if (_frame != before) emit_signal("frame_changed");
}

// With 4 frames, 9 becomes 3 and -2 becomes 0. While no frame set or matching animation is known
// there is no upper limit, and set_sprite_frames clamps later.
void AnimatedSprite::set_frame(int frame) {
    if (frame < 0) frame = 0;
    if (_frames && _frames->has_animation(_animation))
        frame = std::min(frame, std::max(0, _frames->get_frame_count(_animation) - 1));
    _finished = false;
    // Runs before the equality test, so setting the frame already shown still gives it its full
    // time again, without a signal.
    _reset_timeout();
    if (frame == _frame) return;
    _frame = frame;
    emit_signal("frame_changed");
}

void AnimatedSprite::set_playing(bool playing) {
    if (playing) play();
    else stop();
}

void AnimatedSprite::play(const std::string& anim, bool backwards) {
    std::string name = anim.empty() ? _animation : anim;
    // Must be worked out before _backwards is overwritten below.
    bool same = name == _animation && backwards == _backwards;
    if (same && _playing && !_finished) return;
    // Set before set_animation, which reads the direction to choose the first or last frame as the
    // start. If only the direction changes in mid-play, the current frame stays and the steps turn
    // around.
    _backwards = backwards;
    if (name != _animation) {
        set_animation(name);
    } else if (_finished) {
        // Playing a finished animation again starts it over.
        int count = _frames ? _frames->get_frame_count(name) : 0;
        // With no frames, playing backwards passes -1, which set_frame raises to 0.
        set_frame(backwards ? count - 1 : 0);
    }
    _finished = false;
    // Resuming after stop gives the current frame its full time. While already playing, the time
    // left is kept.
    if (!_playing) _reset_timeout();
    _playing = true;
    _update_processing();
}

// Frame, time left and the finished flag stay, so a later play resumes at this frame, or starts
// over if the animation had ended.
void AnimatedSprite::stop() {
    _playing = false;
    _update_processing();
}

// Seconds per frame, or 0 when nothing should move. A speed of 10 with a scale of 2 gives 0.05.
// The scale's sign is dropped: the direction comes from _backwards alone.
double AnimatedSprite::_frame_duration() const {
    double speed = _frames ? _frames->get_animation_speed(_animation) * std::abs(_speed_scale) : 0.0;
    return speed > 0 ? 1.0 / speed : 0.0;
}

void AnimatedSprite::advance(double delta) {
    ObjectID self = get_instance_id();
    double remaining = delta;
    for (int steps = 0; remaining > 0 && steps < MAX_FRAME_STEPS_PER_ADVANCE; ++steps) {
        // Tested on each pass, since a signal handler in the previous one may have stopped the
        // sprite or taken its frames away. Count and duration are read again for the same reason.
        if (!_playing || _finished || !_frames) return;
        int count = _frames->get_frame_count(_animation);
        double duration = _frame_duration();
        if (count == 0 || duration <= 0) return;
        // The clock is 0 if it was last reset while the speed was 0 or no frames were set; the
        // frame then starts with its full time.
        if (_timeout <= 0) _timeout = duration;
        double used = std::min(_timeout, remaining);
        _timeout -= used;
        remaining -= used;
        if (_timeout > TIME_EPSILON) return;
        // Refilled before any signal goes out, so a handler that changes the frame or animation
        // can set its own time without it being overwritten.
        _timeout = duration;

        // Compares with a range rather than for equality, so an index left past the end after
        // frames were removed wraps or finishes instead of running on.
        bool at_end = _backwards ? _frame <= 0 : _frame >= count - 1;
        if (!at_end) {
            _frame += _backwards ? -1 : 1;
            emit_signal("frame_changed");
        } else if (_frames->get_animation_loop(_animation)) {
            int first = _backwards ? count - 1 : 0;
            // An animation of one frame wraps onto itself: it reports the end but no frame change.
            bool moved = _frame != first;
            _frame = first;
            emit_signal("animation_finished");
            if (!ObjectDB::get(self)) return;
            // A handler of animation_finished may have moved to another frame, which sent its own
            // signal, so this one is sent only if the wrap still stands.
            if (moved && _frame == first) emit_signal("frame_changed");
        } else {
            // Set before emitting, so a handler that calls play sees a finished animation and
            // restarts it. Set afterwards, the flag would undo that restart.
            _finished = true;
            emit_signal("animation_finished");
        }
        // A handler may have freed this node. The id was copied to a local at the start, so the
        // check touches no member.
        if (!ObjectDB::get(self)) return;
    }
}

Rect2 AnimatedSprite::get_rect() const {
    if (!_frames || !_frames->get_frame(_animation, _frame)) return {};
    Vector2 size = _frames->get_frame_region(_animation, _frame).size;
    Vector2 pos = _offset;
    // The origin depends on size and flips, so a flipped frame keeps its origin on the node. The
    // offset is added in either case.
    if (_centered) pos -= _frames->get_frame(_animation, _frame)->get_frame_origin(size, _flip_h, _flip_v);
    return Rect2(pos, size);
}

void AnimatedSprite::_draw_self(CanvasDrawer& drawer) {
    if (!_frames) return;
    Ref<Texture> tex = _frames->get_frame(_animation, _frame);
    if (!tex) return;
    drawer.draw_texture_rect(tex, get_rect(), _frames->get_frame_region(_animation, _frame), Color(1, 1, 1, 1), _flip_h,
                             _flip_v);
}

// advance comes last because a signal handler inside it may free the node, so nothing here may use
// a member after it.
void AnimatedSprite::_notification(int what) {
    Node2D::_notification(what);
    if (what == NOTIFICATION_INTERNAL_PROCESS) advance(get_process_delta_time());
}

} // namespace eng
