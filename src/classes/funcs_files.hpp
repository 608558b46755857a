#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/scene/texture.hpp"

namespace qv {

class FuncsFiles {
public:
    // Names (not paths) of the entries of a folder, sub-folders included, in listing order;
    // empty when the folder cannot be opened. res://, user:// and absolute paths.
    static std::vector<std::string> get_files(std::string_view path);
    // A texture of the image at that path; null for an empty path or an image that does not load
    // (logged).
    static eng::Ref<eng::Texture> create_texture_from_filepath(std::string_view filepath);
};

} // namespace qv
