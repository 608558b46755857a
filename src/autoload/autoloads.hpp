#pragma once

namespace eng {
class SceneTree;
}

namespace qv {

// Adds the global singletons to the tree, in their fixed order, before the first scene. The
// order matters: a singleton may read another in its ready step only if that one comes first
// (VarsGlobal asks Features; Alloys reads a table of CSVDBLoader).
void add_autoloads(eng::SceneTree& tree);

} // namespace qv
