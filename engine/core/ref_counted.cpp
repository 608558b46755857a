/*
 * Gives id-based handles a share in an object's reference count, and copies resources property by
 * property. A strong handle owns one reference, taken in the constructor and given back in the
 * destructor. Assignment swaps or exchanges the fields, so the count stays balanced.
 */
#include "engine/core/ref_counted.hpp"

namespace eng {

ENG_REGISTER_CLASS(RefCounted);
ENG_REGISTER_CLASS(Resource);

ObjectHandle::ObjectHandle(ObjectID id, bool strong) : _id(id), _strong(strong) {
    if (_strong) {
        // An id that doesn't resolve to a RefCounted makes the handle weak, so it never gives back
        // a reference it didn't take.
        if (auto* r = dynamic_cast<RefCounted*>(ObjectDB::get(_id))) r->reference();
        else _strong = false;
    }
}

ObjectHandle::ObjectHandle(const ObjectHandle& o) : ObjectHandle(o._id, o._strong) {}

ObjectHandle& ObjectHandle::operator=(const ObjectHandle& o) {
    if (this == &o) return *this;
    ObjectHandle copy(o);
    std::swap(_id, copy._id);
    std::swap(_strong, copy._strong);
    return *this;
}

ObjectHandle& ObjectHandle::operator=(ObjectHandle&& o) noexcept {
    if (this == &o) return *this;
    ObjectHandle old(std::move(*this));
    _id = std::exchange(o._id, ObjectID());
    _strong = std::exchange(o._strong, false);
    return *this;
}

ObjectHandle::~ObjectHandle() {
    if (!_strong) return;
    auto* r = static_cast<RefCounted*>(ObjectDB::get(_id));
    if (r && r->unreference()) delete_object(r);
}

void Resource::bind_members(ClassBinder<Resource>& b) {
    b.property("resource_name", &Resource::get_resource_name, &Resource::set_resource_name);
    b.signal("changed");
}

Ref<Resource> Resource::duplicate(bool subresources) const {
    Object* o = get_class_info().factory ? get_class_info().factory() : nullptr;
    auto* copy = dynamic_cast<Resource*>(o);
    if (!copy) {
        if (o) delete_object(o);
        return {};
    }
    // Held before any setter runs: a setter that made and dropped a temporary Ref to the copy
    // would otherwise take the count to 0 and delete it.
    Ref<Resource> out(copy);
    for (const PropertyInfo* p : get_class_info().property_list()) {
        if (!p->setter) continue;
        Value v = p->getter(this);
        if (subresources) {
            if (auto* sub = v.to_object_as<Resource>()) v = Value(static_cast<const Object*>(sub->duplicate(true).get()));
        }
        p->setter(copy, v);
    }
    return out;
}

} // namespace eng
