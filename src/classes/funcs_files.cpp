/*
 * Wraps folder listing and image loading so that a failure comes back as an empty result instead
 * of an error code.
 */
#include "src/classes/funcs_files.hpp"

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/image.hpp"

namespace qv {

std::vector<std::string> FuncsFiles::get_files(std::string_view path) {
    std::vector<std::string> names;
    // An empty folder gives the same answer, so a caller cannot tell it from one that failed to
    // open.
    if (!eng::ok(eng::list_dir(path, names))) return {};
    return names;
}

eng::Ref<eng::Texture> FuncsFiles::create_texture_from_filepath(std::string_view filepath) {
    if (filepath.empty()) return {};
    eng::Ref<eng::Image> image(new eng::Image());
    if (!eng::ok(image->load(filepath))) {
        eng::log_debug(eng::cat("Error cargando la imagen: ", filepath));
        return {};
    }
    eng::Ref<eng::Texture> texture(new eng::Texture());
    texture->set_image(image);
    return texture;
}

} // namespace qv
