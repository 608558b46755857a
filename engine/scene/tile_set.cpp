/*
 * Stores tiles by id, answers what to draw and collide with for each, and converts the whole set
 * to and from plain data. Lookups go through _tile and _shape, which log a bad id or shape number
 * under the caller's name. Each edit that is accepted ends in _changed, so whoever watches the set
 * learns of it. Data comes in through _parse_tiles, which fills a separate map and stops at the
 * first fault; set_tiles_data swaps that map in only when the whole list was good, and
 * check_tiles_data throws it away.
 */
#include "engine/scene/tile_set.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/io/scene_format.hpp"

namespace eng {

ENG_REGISTER_CLASS(TileSet);

namespace {

// Tile ids and sub-tile coordinates come from content; keep them far from overflow.
constexpr int64_t MAX_TILE_ID = (int64_t(1) << 30) - 1;
// Exclusive upper limit. The largest accepted coordinate is 32767, which is also the largest value
// of the int16_t that TileMap keeps per cell for a sub-tile column or row.
constexpr double MAX_SUBTILE_COORD = 1 << 15;

// Gives tile_get_shapes something to return by reference when the tile does not exist. The static
// lives as long as the program, so the reference never dangles.
const std::vector<TileShape>& no_shapes() {
    static const std::vector<TileShape> none;
    return none;
}

// Shortens a value for an error message, so a huge list in bad content does not flood the log. A
// text of 48 bytes stays whole; one of 49 keeps its first 45 and gains "...", which makes 48
// again.
std::string quote(const Value& v) {
    std::string text = to_json(v);
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

// Always returns false, so a reader can set the error and leave in one statement. `where` is the
// path to the faulty field, for example "tiles[2] (id 7).region"; when it is empty the message
// stands without a prefix.
bool fail(std::string& error, const std::string& where, const std::string& what) {
    error = where.empty() ? what : cat(where, ": ", what);
    return false;
}

// Refuses NaN and infinities as well as non-numbers, so range checks made after it can use plain
// comparisons. `out` may already be overwritten when this returns false, so callers must not use
// it then.
bool read_number(const Value& v, double& out) {
    if (!v.is_num()) return false;
    out = v.to_real();
    return std::isfinite(out);
}

bool read_int(const Value& v, int64_t& out) {
    double d = 0;
    if (!read_number(v, d) || d != std::trunc(d) || std::abs(d) > 9.0e15) return false;
    out = int64_t(d);
    return true;
}

// The list must hold exactly `n` numbers, and `out` must have room for them. A bad element stops
// the loop, which leaves the earlier ones already written.
bool read_numbers(const Value& v, size_t n, double* out) {
    const Array* a = v.as_array();
    if (!a || a->size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!read_number((*a)[i], out[i])) return false;
    return true;
}

// Takes either a real Vector2, as get_tiles_data writes it, or a list of two numbers, as
// hand-written content has it. Both forms must be finite.
bool read_vector2(const Value& v, Vector2& out) {
    if (v.type() == ValueType::VECTOR2) {
        out = v.to_vector2();
        return std::isfinite(out.x) && std::isfinite(out.y);
    }
    double n[2];
    if (!read_numbers(v, 2, n)) return false;
    out = Vector2(n[0], n[1]);
    return true;
}

// Like read_vector2, takes a ready Rect2 or a list [x, y, w, h]. The sign of the size is left for
// the caller to judge, as _parse_tiles does for a region.
bool read_rect2(const Value& v, Rect2& out) {
    if (v.type() == ValueType::RECT2) {
        out = v.to_rect2();
        return true;
    }
    double n[4];
    if (!read_numbers(v, 4, n)) return false;
    out = Rect2(n[0], n[1], n[2], n[3]);
    return true;
}

// A value as scene files would convert it for a property of `type`, accepting one that already
// has that type (a list read back from a tile set, a tagged value).
bool coerce(const Value& v, ValueType type, Value& out, std::string& error) {
    // A target type of NIL means that any value will do, so it passes through unconverted.
    if (type == ValueType::NIL || v.type() == type) {
        out = v;
        return true;
    }
    // On failure the converter's text loses its leading "value: ", because the caller puts the
    // field's path there through fail. Without this a message would read "tiles[0] (id
    // 1).modulate: value: ...".
    if (ok(convert_scene_value(v, type, out, error))) return true;
    // The converter names its input "value"; the caller names the field instead.
    constexpr std::string_view prefix = "value: ";
    if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
    return false;
}

// Whole numbers from 0 up to, but not including, MAX_SUBTILE_COORD: [3, 0] passes, while [1.5, 0],
// [-1, 0] and [32768, 0] fail.
bool read_subtile_coord(const Value& v, Vector2& out) {
    if (!read_vector2(v, out)) return false;
    return out.x == std::floor(out.x) && out.y == std::floor(out.y) && out.x >= 0 && out.y >= 0 &&
           out.x < MAX_SUBTILE_COORD && out.y < MAX_SUBTILE_COORD;
}

// Turns a misspelt field into an error instead of ignoring it. A key that is not a string can
// match nothing in `allowed`, so it is reported as unknown too.
bool check_keys(const Dictionary& d, std::initializer_list<std::string_view> allowed, const std::string& where,
                std::string& error) {
    for (const auto& [k, v] : d) {
        const std::string* key = k.as_string();
        bool known = false;
        for (std::string_view a : allowed) known = known || (key && *key == a);
        if (!known) return fail(error, where, cat("unknown field \"", k.to_string(), "\""));
    }
    return true;
}

// A shape object, or {"type": "<Shape2D class>", "props": {...}} built here.
bool read_shape(const Value& v, const std::string& where, Ref<Shape2D>& out, std::string& error) {
    // An existing shape object is shared, not copied: the tile refers to the same object as the
    // data, so a later change to that shape shows in both.
    if (Object* o = v.to_object()) {
        out = Ref<Shape2D>(dynamic_cast<Shape2D*>(o));
        if (!out) return fail(error, where, cat("expected a shape, got a ", o->get_class_name()));
        return true;
    }
    const Dictionary* d = v.as_dictionary();
    if (!d) return fail(error, where, cat("expected a shape ({\"$res\": id} or {\"type\", \"props\"}), got ", quote(v)));
    if (!check_keys(*d, {"type", "props"}, where, error)) return false;
    // From here the shape is built from its class name. `out` is assigned only after every
    // property has been accepted, so a failure part way never hands the caller a half-configured
    // shape.
    const Value* type = d->find(Value("type"));
    if (!type || !type->is_string()) return fail(error, where, "missing \"type\" (a shape class)");
    const ClassInfo* cls = ClassDB::get_class(*type->as_string());
    // The class must be known, derive from Shape2D and have a factory; a class without one cannot
    // be instantiated from data.
    if (!cls || !cls->is_a(&Shape2D::class_info_static()) || !cls->factory)
        return fail(error, where, cat("\"", *type->as_string(), "\" is not a shape class"));
    Object* made = cls->factory();
    Ref<Shape2D> shape(dynamic_cast<Shape2D*>(made));
    if (!shape) {
        // No Ref has taken hold of the object at this point, so it has to be deleted by hand.
        delete_object(made);
        return fail(error, where, cat("\"", *type->as_string(), "\" did not make a shape"));
    }
    if (const Value* props = d->find(Value("props"))) {
        const Dictionary* pd = props->as_dictionary();
        if (!pd) return fail(error, where + ".props", cat("expected an object, got ", quote(*props)));
        for (const auto& [k, pv] : *pd) {
            std::string name = k.to_string();
            std::string field = cat(where, ".props.", name);
            const PropertyInfo* p = cls->find_property(StringName(name));
            if (!p) return fail(error, field, cat("unknown property \"", name, "\" on ", cls->name));
            if (!p->setter) return fail(error, field, cat("property \"", name, "\" of ", cls->name, " is read-only"));
            Value converted;
            std::string what;
            // The order matters: the value is first converted to the property's type, then the
            // property's own check sees the converted value, and only then does the setter run. A
            // setter therefore never receives a value of the wrong type or one its check refused.
            if (!coerce(pv, p->type, converted, what)) return fail(error, field, what);
            if (p->check && !p->check(converted, what)) return fail(error, field, what);
            p->setter(shape.get(), converted);
        }
    }
    out = shape;
    return true;
}

// Fills `out` from one entry of a tile's "shapes". Optional fields that are absent leave the
// TileShape defaults in place. `mode` must be the tile's final mode, since it decides whether
// "autotile_coord" is allowed, so the caller has to read "autotile" first.
bool read_tile_shape(const Value& v, const std::string& where, TileSet::TileMode mode, TileShape& out,
                     std::string& error) {
    const Dictionary* d = v.as_dictionary();
    if (!d) return fail(error, where, cat("a tile shape must be an object with \"shape\", got ", quote(v)));
    if (!check_keys(*d, {"shape", "offset", "transform", "one_way", "one_way_margin", "autotile_coord"}, where, error))
        return false;
    const Value* shape = d->find(Value("shape"));
    if (!shape) return fail(error, where, "missing \"shape\"");
    if (!read_shape(*shape, where + ".shape", out.shape, error)) return false;
    const Value* offset = d->find(Value("offset"));
    const Value* xform = d->find(Value("transform"));
    // Both fields set the same transform, so accepting the two together would let one silently
    // override the other.
    if (offset && xform) return fail(error, where, "give \"offset\" or \"transform\", not both");
    if (offset) {
        Vector2 o;
        if (!read_vector2(*offset, o)) return fail(error, where + ".offset", cat("expected [x, y], got ", quote(*offset)));
        // An offset is shorthand for a transform that only moves: [8, 4] gives the identity basis
        // with origin (8, 4).
        out.transform = Transform2D().translated(o);
    }
    if (xform) {
        double n[6];
        if (!read_numbers(*xform, 6, n))
            return fail(error, where + ".transform",
                        cat("expected [xx, xy, yx, yy, ox, oy] (basis columns, then origin), got ", quote(*xform)));
        out.transform = Transform2D(n[0], n[1], n[2], n[3], n[4], n[5]);
        // A zero determinant means the basis columns are parallel or null, which flattens the
        // shape to a line or a point. For example [1, 0, 2, 0, 5, 5] has columns (1, 0) and (2,
        // 0), giving 1*0 - 0*2 = 0, and is refused.
        if (out.transform.determinant() == 0.0) return fail(error, where + ".transform", "the transform collapses the shape");
    }
    if (const Value* ow = d->find(Value("one_way"))) {
        // Only a real boolean is taken; a number such as 1 is an error rather than being read as
        // true.
        if (ow->type() != ValueType::BOOL) return fail(error, where + ".one_way", cat("expected true or false, got ", quote(*ow)));
        out.one_way = ow->to_bool();
    }
    if (const Value* m = d->find(Value("one_way_margin"))) {
        if (!read_number(*m, out.one_way_margin) || out.one_way_margin < 0)
            return fail(error, where + ".one_way_margin", cat("expected a number of pixels >= 0, got ", quote(*m)));
    }
    if (const Value* c = d->find(Value("autotile_coord"))) {
        // The field is refused on a single tile even when it is [0, 0]. get_tiles_data follows the
        // same rule and writes it for autotiles only, so its output can be read back.
        if (mode != TileSet::AUTO_TILE) return fail(error, where + ".autotile_coord", "only an autotile has sub-tiles");
        if (!read_subtile_coord(*c, out.autotile_coord))
            return fail(error, where + ".autotile_coord", cat("expected [column, row] of whole numbers >= 0, got ", quote(*c)));
    }
    return true;
}

} // namespace

TileSet::TileSet() = default;
TileSet::~TileSet() = default;

// Makes the set reachable by name. "tiles" carries a check beside its setter, so a value can be
// tested, with a precise error, before anything is changed. Calls that take or return a
// Transform2D, the draw-region queries and get_tile_ids are not bound here.
void TileSet::bind_members(ClassBinder<TileSet>& b) {
    b.property("tiles", &TileSet::get_tiles_data, &TileSet::set_tiles_data);
    b.property_check("tiles", &TileSet::check_tiles_data);
    b.method("create_tile", &TileSet::create_tile);
    b.method("remove_tile", &TileSet::remove_tile);
    b.method("has_tile", &TileSet::has_tile);
    b.method("clear", &TileSet::clear);
    b.method("get_tiles_ids", &TileSet::get_tiles_ids);
    b.method("get_last_unused_tile_id", &TileSet::get_last_unused_tile_id);
    b.method("find_tile_by_name", &TileSet::find_tile_by_name);
    b.method("tile_get_name", &TileSet::tile_get_name);
    b.method("tile_set_name", &TileSet::tile_set_name);
    b.method("tile_get_texture", &TileSet::tile_get_texture);
    b.method("tile_set_texture", &TileSet::tile_set_texture);
    b.method("tile_get_region", &TileSet::tile_get_region);
    b.method("tile_set_region", &TileSet::tile_set_region);
    b.method("tile_get_texture_offset", &TileSet::tile_get_texture_offset);
    b.method("tile_set_texture_offset", &TileSet::tile_set_texture_offset);
    b.method("tile_get_modulate", &TileSet::tile_get_modulate);
    b.method("tile_set_modulate", &TileSet::tile_set_modulate);
    b.method("tile_get_tile_mode", &TileSet::tile_get_tile_mode);
    b.method("tile_set_tile_mode", &TileSet::tile_set_tile_mode);
    b.method("autotile_get_size", &TileSet::autotile_get_size);
    b.method("autotile_set_size", &TileSet::autotile_set_size);
    b.method("autotile_get_spacing", &TileSet::autotile_get_spacing);
    b.method("autotile_set_spacing", &TileSet::autotile_set_spacing);
    b.method("tile_get_shape_count", &TileSet::tile_get_shape_count);
    b.method("tile_get_shape", &TileSet::tile_get_shape);
    b.method("tile_set_shape", &TileSet::tile_set_shape);
    b.method("tile_get_shape_offset", &TileSet::tile_get_shape_offset);
    b.method("tile_set_shape_offset", &TileSet::tile_set_shape_offset);
    b.method("tile_get_shape_one_way", &TileSet::tile_get_shape_one_way);
    b.method("tile_set_shape_one_way", &TileSet::tile_set_shape_one_way);
    b.method("tile_get_shape_one_way_margin", &TileSet::tile_get_shape_one_way_margin);
    b.method("tile_set_shape_one_way_margin", &TileSet::tile_set_shape_one_way_margin);
    b.method("tile_remove_shape", &TileSet::tile_remove_shape);
    b.method("tile_clear_shapes", &TileSet::tile_clear_shapes);
}

// Every mutator must end here once its change is complete. The version goes up before the signal
// goes out, so a listener that compares versions while handling it already sees the new number.
void TileSet::_changed() {
    ++_version;
    emit_changed();
}

// Reuses the const lookup so that the search and the logging exist once. The cast only gives back
// the write access that the caller, holding a non-const TileSet, already had.
TileSet::Tile* TileSet::_tile(int id, const char* what) {
    return const_cast<Tile*>(static_cast<const TileSet*>(this)->_tile(id, what));
}

// `what` is the public method named in the log. Passing nullptr makes the lookup silent, which
// tile_get_draw_region, tile_get_size and tile_get_shapes use: an unknown id is an ordinary, empty
// answer there.
const TileSet::Tile* TileSet::_tile(int id, const char* what) const {
    auto it = _tiles.find(id);
    if (it != _tiles.end()) return &it->second;
    if (what) log_error(cat("TileSet ", what, ": no tile ", id));
    return nullptr;
}

TileShape* TileSet::_shape(int id, int shape, const char* what) {
    return const_cast<TileShape*>(static_cast<const TileSet*>(this)->_shape(id, shape, what));
}

// Checks the tile first and then the shape number, so at most one error is logged per call. The
// pointer goes into the tile's vector and must not be kept across adding or removing shapes.
const TileShape* TileSet::_shape(int id, int shape, const char* what) const {
    const Tile* t = _tile(id, what);
    if (!t) return nullptr;
    // The sign is tested before the cast, because a negative number turned into size_t would
    // become huge.
    if (shape < 0 || size_t(shape) >= t->shapes.size()) {
        log_error(cat("TileSet ", what, ": tile ", id, " has no shape ", shape));
        return nullptr;
    }
    return &t->shapes[size_t(shape)];
}

// ---------------------------------------------------------------- tiles

void TileSet::create_tile(int id) {
    if (id < 0 || id > MAX_TILE_ID) return log_error(cat("TileSet create_tile: id ", id, " is outside 0..", MAX_TILE_ID));
    // An id already in use is not an error: its tile is replaced by a blank one, losing its name,
    // texture and shapes.
    _tiles[id] = Tile();
    _changed();
}

void TileSet::remove_tile(int id) {
    // Removing an id that is not there is silent and leaves the version alone, so watchers do no
    // needless work.
    if (_tiles.erase(id)) _changed();
}

void TileSet::clear() {
    if (_tiles.empty()) return;
    _tiles.clear();
    _changed();
}

// The tiles sit in a std::map, so ids come out in ascending order. get_tiles_ids gives the same
// list as an Array for bound callers.
std::vector<int> TileSet::get_tile_ids() const {
    std::vector<int> ids;
    ids.reserve(_tiles.size());
    for (const auto& [id, t] : _tiles) ids.push_back(id);
    return ids;
}

Array TileSet::get_tiles_ids() const {
    Array ids;
    for (const auto& [id, t] : _tiles) ids.push_back(id);
    return ids;
}

// One past the highest id, not the first gap: with tiles 0, 1 and 5 it gives 6, and with no tiles
// 0.
int TileSet::get_last_unused_tile_id() const { return _tiles.empty() ? 0 : _tiles.rbegin()->first + 1; }

// Names need not be unique. The search runs in id order, so the lowest id wins; -1 means no tile
// has the name.
int TileSet::find_tile_by_name(const std::string& name) const {
    for (const auto& [id, t] : _tiles)
        if (t.name == name) return id;
    return -1;
}

std::string TileSet::tile_get_name(int id) const {
    const Tile* t = _tile(id, "tile_get_name");
    return t ? t->name : std::string();
}

void TileSet::tile_set_name(int id, const std::string& name) {
    if (Tile* t = _tile(id, "tile_set_name")) {
        t->name = name;
        _changed();
    }
}

Ref<Texture> TileSet::tile_get_texture(int id) const {
    const Tile* t = _tile(id, "tile_get_texture");
    return t ? t->texture : Ref<Texture>();
}

void TileSet::tile_set_texture(int id, const Ref<Texture>& texture) {
    if (Tile* t = _tile(id, "tile_set_texture")) {
        t->texture = texture;
        _changed();
    }
}

Rect2 TileSet::tile_get_region(int id) const {
    const Tile* t = _tile(id, "tile_get_region");
    return t ? t->region : Rect2();
}

void TileSet::tile_set_region(int id, const Rect2& region) {
    if (Tile* t = _tile(id, "tile_set_region")) {
        // A rectangle given with a negative size is normalised here, whereas _parse_tiles refuses
        // one in tile data.
        t->region = region.abs();
        _changed();
    }
}

Vector2 TileSet::tile_get_texture_offset(int id) const {
    const Tile* t = _tile(id, "tile_get_texture_offset");
    return t ? t->texture_offset : Vector2();
}

void TileSet::tile_set_texture_offset(int id, Vector2 offset) {
    if (Tile* t = _tile(id, "tile_set_texture_offset")) {
        t->texture_offset = offset;
        _changed();
    }
}

Color TileSet::tile_get_modulate(int id) const {
    const Tile* t = _tile(id, "tile_get_modulate");
    // The fallback for an unknown tile is opaque white, the same value get_tiles_data treats as
    // the default and leaves out.
    return t ? t->modulate : Color(1, 1, 1, 1);
}

void TileSet::tile_set_modulate(int id, Color modulate) {
    if (Tile* t = _tile(id, "tile_set_modulate")) {
        t->modulate = modulate;
        _changed();
    }
}

int TileSet::tile_get_tile_mode(int id) const {
    const Tile* t = _tile(id, "tile_get_tile_mode");
    return t ? int(t->mode) : int(SINGLE_TILE);
}

void TileSet::tile_set_tile_mode(int id, int mode) {
    // The mode arrives as a plain int, so it is checked before the cast to TileMode. Changing it
    // leaves the sub-tile size, the spacing and the shapes of the tile as they are.
    if (mode != SINGLE_TILE && mode != AUTO_TILE) return log_error(cat("TileSet tile_set_tile_mode: unknown mode ", mode));
    if (Tile* t = _tile(id, "tile_set_tile_mode")) {
        t->mode = TileMode(mode);
        _changed();
    }
}

Vector2 TileSet::autotile_get_size(int id) const {
    const Tile* t = _tile(id, "autotile_get_size");
    return t ? t->subtile_size : Vector2();
}

void TileSet::autotile_set_size(int id, Vector2 size) {
    // Written as a negated "greater than zero" so that NaN, for which every comparison is false,
    // is refused along with zero and negative sizes.
    if (!(size.x > 0 && size.y > 0))
        return log_error(cat("TileSet autotile_set_size: tile ", id, ": sub-tile size ", size, " must be positive"));
    if (Tile* t = _tile(id, "autotile_set_size")) {
        t->subtile_size = size;
        _changed();
    }
}

int TileSet::autotile_get_spacing(int id) const {
    const Tile* t = _tile(id, "autotile_get_spacing");
    return t ? t->spacing : 0;
}

void TileSet::autotile_set_spacing(int id, int spacing) {
    if (spacing < 0) return log_error(cat("TileSet autotile_set_spacing: tile ", id, ": spacing ", spacing, " is negative"));
    if (Tile* t = _tile(id, "autotile_set_spacing")) {
        t->spacing = spacing;
        _changed();
    }
}

// The part of the texture to draw for a tile; `coord` matters only for an autotile. With region
// position (64, 0), sub-tiles of 16x16 and spacing 2, the step is 18 each way, so coord (2, 1)
// gives position (64 + 36, 0 + 18) = (100, 18) and size 16x16.
Rect2 TileSet::tile_get_draw_region(int id, Vector2 coord) const {
    const Tile* t = _tile(id, nullptr);
    if (!t) return {};
    Rect2 region = t->region;
    // A region without area stands for the whole texture. With no texture either, the region stays
    // empty, and tile_get_size then reports a size without area for a single tile.
    if (region.has_no_area() && t->texture) region = Rect2(Vector2(), t->texture->get_size());
    if (t->mode != AUTO_TILE) return region;
    Vector2 step = t->subtile_size + Vector2(t->spacing, t->spacing);
    // Only the region's position is used for an autotile. Its size does not limit `coord`, so a
    // column or row past the region's edge still yields a rectangle.
    return Rect2(region.position + Vector2(coord.x * step.x, coord.y * step.y), t->subtile_size);
}

// Every sub-tile of an autotile has the same size, so `coord` has no effect on the result.
Vector2 TileSet::tile_get_size(int id, Vector2 coord) const {
    const Tile* t = _tile(id, nullptr);
    if (!t) return {};
    if (t->mode == AUTO_TILE) return t->subtile_size;
    return tile_get_draw_region(id, coord).size;
}

// ---------------------------------------------------------------- shapes

int TileSet::tile_add_shape(int id, const Ref<Shape2D>& shape, const Transform2D& transform, bool one_way,
                            Vector2 autotile_coord) {
    Tile* t = _tile(id, "tile_add_shape");
    if (!t) return -1;
    if (!shape) {
        log_error(cat("TileSet tile_add_shape: tile ", id, ": no shape given"));
        return -1;
    }
    TileShape s;
    s.shape = shape;
    s.transform = transform;
    s.one_way = one_way;
    s.autotile_coord = autotile_coord;
    t->shapes.push_back(s);
    _changed();
    return int(t->shapes.size()) - 1;
}

int TileSet::tile_get_shape_count(int id) const {
    const Tile* t = _tile(id, "tile_get_shape_count");
    return t ? int(t->shapes.size()) : 0;
}

Ref<Shape2D> TileSet::tile_get_shape(int id, int shape) const {
    const TileShape* s = _shape(id, shape, "tile_get_shape");
    return s ? s->shape : Ref<Shape2D>();
}

void TileSet::tile_set_shape(int id, int shape, const Ref<Shape2D>& value) {
    if (!value) return log_error(cat("TileSet tile_set_shape: tile ", id, ": no shape given"));
    if (TileShape* s = _shape(id, shape, "tile_set_shape")) {
        s->shape = value;
        _changed();
    }
}

Transform2D TileSet::tile_get_shape_transform(int id, int shape) const {
    const TileShape* s = _shape(id, shape, "tile_get_shape_transform");
    return s ? s->transform : Transform2D();
}

void TileSet::tile_set_shape_transform(int id, int shape, const Transform2D& transform) {
    if (TileShape* s = _shape(id, shape, "tile_set_shape_transform")) {
        s->transform = transform;
        _changed();
    }
}

Vector2 TileSet::tile_get_shape_offset(int id, int shape) const { return tile_get_shape_transform(id, shape).origin; }

// Replaces only the origin, so a rotation or scale set through tile_set_shape_transform survives.
void TileSet::tile_set_shape_offset(int id, int shape, Vector2 offset) {
    if (TileShape* s = _shape(id, shape, "tile_set_shape_offset")) {
        s->transform.origin = offset;
        _changed();
    }
}

bool TileSet::tile_get_shape_one_way(int id, int shape) const {
    const TileShape* s = _shape(id, shape, "tile_get_shape_one_way");
    return s && s->one_way;
}

void TileSet::tile_set_shape_one_way(int id, int shape, bool one_way) {
    if (TileShape* s = _shape(id, shape, "tile_set_shape_one_way")) {
        s->one_way = one_way;
        _changed();
    }
}

double TileSet::tile_get_shape_one_way_margin(int id, int shape) const {
    const TileShape* s = _shape(id, shape, "tile_get_shape_one_way_margin");
    return s ? s->one_way_margin : 0.0;
}

void TileSet::tile_set_shape_one_way_margin(int id, int shape, double margin) {
    // The negated test also refuses NaN, which a plain `margin < 0` would let through.
    if (!(margin >= 0)) return log_error(cat("TileSet tile_set_shape_one_way_margin: tile ", id, ": margin ", margin, " is negative"));
    if (TileShape* s = _shape(id, shape, "tile_set_shape_one_way_margin")) {
        s->one_way_margin = margin;
        _changed();
    }
}

Vector2 TileSet::tile_get_shape_autotile_coord(int id, int shape) const {
    const TileShape* s = _shape(id, shape, "tile_get_shape_autotile_coord");
    return s ? s->autotile_coord : Vector2();
}

// Shapes after the removed one move down: of shapes 0, 1 and 2, removing 1 turns 2 into 1. Shape
// numbers held from before the call may then name a different shape or none.
void TileSet::tile_remove_shape(int id, int shape) {
    Tile* t = _tile(id, "tile_remove_shape");
    if (!t || !_shape(id, shape, "tile_remove_shape")) return;
    t->shapes.erase(t->shapes.begin() + shape);
    _changed();
}

void TileSet::tile_clear_shapes(int id) {
    if (Tile* t = _tile(id, "tile_clear_shapes")) {
        t->shapes.clear();
        _changed();
    }
}

// Returns the tile's own list without copying it, for callers that walk shapes often. The
// reference is good only until the tile is removed or replaced, or the whole set is cleared or
// reloaded.
const std::vector<TileShape>& TileSet::tile_get_shapes(int id) const {
    const Tile* t = _tile(id, nullptr);
    return t ? t->shapes : no_shapes();
}

// ---------------------------------------------------------------- as data

Array TileSet::get_tiles_data() const {
    // Fields at their default are left out, and ids come out ascending. Whatever is written here
    // must stay acceptable to _parse_tiles: a new field needs an entry in its check_keys list as
    // well.
    Array out;
    for (const auto& [id, t] : _tiles) {
        Dictionary d;
        d.set("id", id);
        if (!t.name.empty()) d.set("name", t.name);
        if (t.texture) d.set("texture", Value(static_cast<const Object*>(t.texture.get())));
        if (t.region != Rect2()) d.set("region", t.region);
        if (t.texture_offset != Vector2()) d.set("texture_offset", t.texture_offset);
        if (t.modulate != Color(1, 1, 1, 1)) d.set("modulate", t.modulate);
        if (t.mode == AUTO_TILE) d.set("autotile", Dictionary{{"size", t.subtile_size}, {"spacing", t.spacing}});
        if (!t.shapes.empty()) {
            Array shapes;
            for (const TileShape& s : t.shapes) {
                Dictionary sd;
                sd.set("shape", Value(static_cast<const Object*>(s.shape.get())));
                const Transform2D& x = s.transform;
                // An identity basis is written as the shorter "offset". Anything else is written
                // in full: a quarter turn with origin (16, 0) becomes [0, 1, -1, 0, 16, 0], basis
                // columns first, in the order read_tile_shape expects.
                if (x.x == Vector2(1, 0) && x.y == Vector2(0, 1)) sd.set("offset", x.origin);
                else sd.set("transform", Array{x.x.x, x.x.y, x.y.x, x.y.y, x.origin.x, x.origin.y});
                sd.set("one_way", s.one_way);
                sd.set("one_way_margin", s.one_way_margin);
                if (t.mode == AUTO_TILE) sd.set("autotile_coord", s.autotile_coord);
                shapes.push_back(sd);
            }
            d.set("shapes", shapes);
        }
        out.push_back(d);
    }
    return out;
}

// Reads the whole list into `out` or stops at the first fault with its path in `error`. `out`
// should start empty, since it also serves to spot repeated ids, and must be discarded on failure
// because the earlier tiles are already in it. Shapes are built even when load_textures is false.
bool TileSet::_parse_tiles(const Value& tiles, std::map<int, Tile>& out, std::string& error, bool load_textures) {
    const Array* list = tiles.as_array();
    if (!list) return fail(error, "", cat("expected a list of tiles, got ", quote(tiles)));
    for (size_t i = 0; i < list->size(); ++i) {
        const Value& item = (*list)[i];
        std::string where = cat("tiles[", i, "]");
        const Dictionary* d = item.as_dictionary();
        if (!d) return fail(error, where, cat("a tile must be an object with an \"id\", got ", quote(item)));
        if (!check_keys(*d, {"id", "name", "texture", "region", "texture_offset", "modulate", "autotile", "shapes"}, where,
                        error))
            return false;
        const Value* idv = d->find(Value("id"));
        int64_t id = -1;
        if (!idv) return fail(error, where, "missing \"id\"");
        // The range check comes before any cast to int: MAX_TILE_ID fits an int, and so does the
        // id one above it that get_last_unused_tile_id may compute.
        if (!read_int(*idv, id) || id < 0 || id > MAX_TILE_ID)
            return fail(error, where + ".id", cat("expected a whole number in 0..", MAX_TILE_ID, ", got ", quote(*idv)));
        where = cat("tiles[", i, "] (id ", id, ")");
        if (out.count(int(id))) return fail(error, where, cat("tile id ", id, " is used twice"));
        Tile t;
        if (const Value* n = d->find(Value("name"))) {
            if (!n->is_string()) return fail(error, where + ".name", cat("expected a text, got ", quote(*n)));
            t.name = *n->as_string();
        }
        // An explicit null means the same as leaving the field out: the tile has no texture.
        if (const Value* tex = d->find(Value("texture")); tex && !tex->is_nil()) {
            if (const std::string* path = tex->as_string()) {
                if (path->empty()) return fail(error, where + ".texture", "the texture path is empty");
                // Without load_textures the path is only checked to be a non-empty text, so a
                // check neither loads art nor fails because a file is absent.
                if (load_textures) t.texture = Texture::load_or_placeholder(*path);
            } else if (Object* o = tex->to_object(); o && dynamic_cast<Texture*>(o)) {
                t.texture = Ref<Texture>(static_cast<Texture*>(o));
            } else {
                return fail(error, where + ".texture", cat("expected a texture path, got ", quote(*tex)));
            }
        }
        if (const Value* r = d->find(Value("region"))) {
            if (!read_rect2(*r, t.region) || t.region.size.x < 0 || t.region.size.y < 0)
                return fail(error, where + ".region", cat("expected [x, y, w, h] with w, h >= 0, got ", quote(*r)));
        }
        if (const Value* o = d->find(Value("texture_offset"))) {
            if (!read_vector2(*o, t.texture_offset))
                return fail(error, where + ".texture_offset", cat("expected [x, y], got ", quote(*o)));
        }
        if (const Value* m = d->find(Value("modulate"))) {
            Value c;
            std::string what;
            if (!coerce(*m, ValueType::COLOR, c, what)) return fail(error, where + ".modulate", what);
            t.modulate = c.to_color();
        }
        if (const Value* a = d->find(Value("autotile"))) {
            std::string at = where + ".autotile";
            const Dictionary* ad = a->as_dictionary();
            if (!ad) return fail(error, at, cat("expected {\"size\": [w, h], \"spacing\": px}, got ", quote(*a)));
            if (!check_keys(*ad, {"size", "spacing"}, at, error)) return false;
            // The mere presence of "autotile" makes the tile an autotile. This has to be settled
            // before "shapes" is read further down, because read_tile_shape allows
            // "autotile_coord" by this mode.
            t.mode = AUTO_TILE;
            const Value* size = ad->find(Value("size"));
            if (!size) return fail(error, at, "missing \"size\" (the sub-tile size [w, h])");
            if (!read_vector2(*size, t.subtile_size) || !(t.subtile_size.x > 0 && t.subtile_size.y > 0))
                return fail(error, at + ".size", cat("expected a positive [w, h], got ", quote(*size)));
            if (const Value* sp = ad->find(Value("spacing"))) {
                int64_t spacing = 0;
                // The shift binds tighter than the comparison, so the limit is 65536 inclusive,
                // which keeps the cast to int below in range.
                if (!read_int(*sp, spacing) || spacing < 0 || spacing > 1 << 16)
                    return fail(error, at + ".spacing", cat("expected a whole number of pixels >= 0, got ", quote(*sp)));
                t.spacing = int(spacing);
            }
        }
        if (const Value* s = d->find(Value("shapes"))) {
            const Array* shapes = s->as_array();
            if (!shapes) return fail(error, where + ".shapes", cat("expected a list of shapes, got ", quote(*s)));
            for (size_t j = 0; j < shapes->size(); ++j) {
                TileShape shape;
                if (!read_tile_shape((*shapes)[j], cat(where, ".shapes[", j, "]"), t.mode, shape, error)) return false;
                t.shapes.push_back(std::move(shape));
            }
        }
        out.emplace(int(id), std::move(t));
    }
    return true;
}

// Runs the same parser as set_tiles_data, so the two cannot disagree about what is valid. The
// parsed tiles are dropped on return, and being static it needs no TileSet.
bool TileSet::check_tiles_data(const Value& tiles, std::string& error) {
    std::map<int, Tile> parsed;
    return _parse_tiles(tiles, parsed, error, false);
}

// Replaces every tile rather than merging: ids not in the list are gone afterwards, and an empty
// list empties the set. On a fault the error is logged, the old tiles stay and no change is
// announced.
void TileSet::set_tiles_data(const Array& tiles) {
    std::map<int, Tile> parsed;
    std::string error;
    if (!_parse_tiles(Value(tiles), parsed, error)) {
        log_error(cat("TileSet \"", get_path(), "\": ", error, "; the tiles stay as they were"));
        return;
    }
    // Nothing can fail from here on, so the swap and a single _changed cover the whole load,
    // however many tiles it brings.
    _tiles = std::move(parsed);
    _changed();
}

} // namespace eng
