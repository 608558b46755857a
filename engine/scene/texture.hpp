#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

class Image;

// A picture to draw. With no image (no art exists yet, or the file is missing) it still has a
// size and draws as a placeholder box in a colour derived from its path.
class Texture : public Resource {
    ENG_CLASS(Texture, Resource)
public:
    Texture();
    ~Texture() override;
    static void bind_members(ClassBinder<Texture>& b);

    int get_width() const;
    int get_height() const;
    Vector2 get_size() const { return Vector2(get_width(), get_height()); }
    // The declared size, used while there is no image.
    void set_size(Vector2 size);
    Vector2 get_declared_size() const { return _declared_size; }
    const Ref<Image>& get_image() const { return _image; }
    void set_image(const Ref<Image>& image);
    bool has_image() const { return _image.is_valid(); }
    // Stable per path (with or without its image extension), so the same missing sprite always
    // looks the same.
    Color get_placeholder_color() const;

    // The image file shown ("res://assets/sprites/bat.png"); the "path" property. Setting it loads
    // the file when it exists and reads; otherwise the texture keeps no image and its declared
    // size, so a scene that names art not drawn yet still loads. Art is drawn as text: an image
    // path whose file is missing shows the ".pxt" sheet of the same name when there is one, so
    // content and code name art as images whichever way it is stored.
    const std::string& get_image_path() const { return _image_path; }
    void set_image_path(const std::string& path);

    // Sheets drawn as text (".pxt", see engine/io/pixel_sheet.hpp) know their frame size, grid and
    // origin; other textures answer a zero frame size and grid.
    bool is_pixel_sheet() const { return _sheet_frame_size.x > 0; }
    Vector2 get_sheet_frame_size() const { return _sheet_frame_size; }
    Vector2 get_sheet_grid() const { return _sheet_grid; }
    // Where a centred sprite showing a frame of `frame_size` puts its node, from the frame's
    // top-left corner: the sheet's origin (mirrored with the flips) when the frame is one of the
    // sheet's, else the frame's centre.
    Vector2 get_frame_origin(Vector2 frame_size, bool flip_h = false, bool flip_v = false) const;

    // The texture at a content path, through ResourceLoader (cached, extension optional). When
    // nothing loads there, a placeholder that remembers the path. Never null.
    static Ref<Texture> load_or_placeholder(std::string_view path);

private:
    // False only when `missing_ok` and there is no such file (nothing changed, nothing logged).
    bool _load_pixel_sheet(const std::string& path, bool missing_ok);

    Ref<Image> _image;
    std::string _image_path;
    Vector2 _sheet_frame_size;
    Vector2 _sheet_grid;
    Vector2 _sheet_origin;
    Vector2 _declared_size{16, 16};
    // The placeholder colour last worked out and the path it came from: the renderer asks for it
    // for every missing sprite every frame.
    mutable std::string _placeholder_key;
    mutable Color _placeholder_colour;
    mutable bool _placeholder_known = false;
};

} // namespace eng
