#include "src/autoload/autoloads.hpp"

#include "engine/scene/scene_tree.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void add_autoloads(eng::SceneTree& tree) {
    tree.add_autoload("Features", new Features());
    tree.add_autoload("CSVDBLoader", new CSVDBLoader());
    tree.add_autoload("VarsGlobal", new VarsGlobal());
}

} // namespace qv
