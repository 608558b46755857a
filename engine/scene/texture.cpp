#include "engine/scene/texture.hpp"

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/io/pixel_sheet.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"

namespace eng {

ENG_REGISTER_CLASS(Texture);

namespace {

constexpr std::string_view IMAGE_EXTENSIONS[] = {"png", "jpg", "jpeg", PixelSheet::EXTENSION};

// The path without its image extension ("res://a/b.png" -> "res://a/b"); as given without one.
std::string_view image_stem(std::string_view path) {
    for (std::string_view ext : IMAGE_EXTENSIONS) {
        if (path.size() > ext.size() + 1 && path.substr(path.size() - ext.size()) == ext &&
            path[path.size() - ext.size() - 1] == '.')
            return path.substr(0, path.size() - ext.size() - 1);
    }
    return path;
}

// Rooms whose art is not drawn yet must still load, so a missing or broken image file gives a
// placeholder texture instead of an error.
Ref<Resource> load_texture_file(const std::string& path, Error&) {
    Ref<Texture> t = Ref<Texture>::make();
    t->set_image_path(path);
    return t;
}

const bool g_texture_formats = [] {
    for (std::string_view ext : IMAGE_EXTENSIONS) ResourceLoader::add_format_loader(std::string(ext), load_texture_file, true);
    return true;
}();

} // namespace

Texture::Texture() = default;
Texture::~Texture() = default;

void Texture::bind_members(ClassBinder<Texture>& b) {
    b.property("size", &Texture::get_declared_size, &Texture::set_size);
    b.property("path", &Texture::get_image_path, &Texture::set_image_path);
    b.method("get_width", &Texture::get_width);
    b.method("get_height", &Texture::get_height);
    b.method("get_size", &Texture::get_size);
}

int Texture::get_width() const { return _image ? _image->width() : int(_declared_size.x); }
int Texture::get_height() const { return _image ? _image->height() : int(_declared_size.y); }

void Texture::set_size(Vector2 size) {
    _declared_size = Vector2(size.x < 1 ? 1 : size.x, size.y < 1 ? 1 : size.y);
}

void Texture::set_image(const Ref<Image>& image) {
    _image = image;
    _sheet_frame_size = _sheet_grid = _sheet_origin = Vector2();
    emit_changed();
}

Vector2 Texture::get_frame_origin(Vector2 frame_size, bool flip_h, bool flip_v) const {
    if (!is_pixel_sheet() || frame_size != _sheet_frame_size) return frame_size / 2.0;
    Vector2 o = _sheet_origin;
    if (flip_h) o.x = frame_size.x - o.x;
    if (flip_v) o.y = frame_size.y - o.y;
    return o;
}

bool Texture::_load_pixel_sheet(const std::string& path, bool missing_ok) {
    PixelSheet sheet;
    std::string error;
    if (Error e = load_pixel_sheet(path, sheet, error); !ok(e)) {
        if (missing_ok && e == Error::ERR_FILE_NOT_FOUND) return false;
        // Our own art files: a fault in one is a content error, though the room still loads.
        log_error(error);
        set_image({});
        return true;
    }
    _image = sheet.image;
    _sheet_frame_size = sheet.frame_size;
    _sheet_grid = Vector2(sheet.columns, sheet.rows);
    _sheet_origin = sheet.origin;
    emit_changed(); // once the sheet's frames are known, for whoever reads them then
    return true;
}

Color Texture::get_placeholder_color() const {
    // FNV-1a of the path, folded into a mid-bright hue. The image extension is left out: content
    // names art with or without it, and either way it is the same sprite.
    std::string_view key = image_stem(_image_path.empty() ? std::string_view(get_path()) : std::string_view(_image_path));
    if (_placeholder_known && key == _placeholder_key) return _placeholder_colour;
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
    double hue = double(h % 360) / 360.0;
    _placeholder_colour = Color::from_hsv(hue, 0.55, 0.85, 1.0);
    _placeholder_key.assign(key);
    _placeholder_known = true;
    return _placeholder_colour;
}

void Texture::set_image_path(const std::string& path) {
    std::string norm;
    if (!validate_resource_path(path, norm)) {
        log_warning(cat("Texture path refused: \"", path, "\""));
        _image_path = path;
        set_image({});
        return;
    }
    _image_path = norm;
    const std::string sheet = cat(image_stem(norm), ".", PixelSheet::EXTENSION);
    if (sheet == norm) {
        _load_pixel_sheet(sheet, false);
        return;
    }
    if (ResourceLoader::is_known_missing(norm) || !ResourceFS::exists(norm)) {
        // The sheet is read straight away rather than looked for first: each look walks the path.
        if (_load_pixel_sheet(sheet, true)) return;
        log_debug(cat("Texture not found: ", norm));
        set_image({});
        return;
    }
    Ref<Image> img = Ref<Image>::make();
    Error e = img->load(norm);
    if (!ok(e)) {
        log_warning(cat("Texture not readable: ", norm, " (", error_name(e), ")"));
        set_image({});
        return;
    }
    set_image(img);
}

Ref<Texture> Texture::load_or_placeholder(std::string_view path) {
    Ref<Resource> res;
    std::string error;
    Error e = ResourceLoader::load(path, res, true, &error);
    if (ok(e)) {
        if (Ref<Texture> t = res.cast<Texture>()) return t;
        log_error(cat("\"", path, "\" is a ", res->get_class_name(), ", not a texture"));
    } else if (e == Error::ERR_FILE_NOT_FOUND) {
        log_debug(cat("Texture not found: ", path));
    } else {
        log_error(error);
    }
    Ref<Texture> t = Ref<Texture>::make();
    std::string norm;
    t->_image_path = validate_resource_path(path, norm) ? norm : std::string(path);
    t->set_path(t->_image_path);
    return t;
}

} // namespace eng
