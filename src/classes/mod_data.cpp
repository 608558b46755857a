/*
 * Registers ModData with the engine and binds its fields and two hooks to the text names they are
 * reached by, so renaming a member here means updating its binding too.
 */
#include "src/classes/mod_data.hpp"

namespace qv {

void ModData::bind_members(eng::ClassBinder<ModData>& b) {
    b.property("id", &ModData::id);
    b.property("author", &ModData::author);
    b.property("description", &ModData::description);
    b.property("version_string", &ModData::version_string);
    b.property("modified_files", &ModData::modified_files);
    b.property("modified_dirs", &ModData::modified_dirs);
    b.property("translations", &ModData::translations);
    b.method("init_content", &ModData::init_content);
    b.method("on_title_screen", &ModData::on_title_screen);
}

ENG_REGISTER_CLASS(ModData);

} // namespace qv
