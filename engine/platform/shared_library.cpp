/*
 * Loads a library on first use and looks up functions in it, logging which feature is lost when
 * either step fails.
 */
#include "engine/platform/shared_library.hpp"

#include <dlfcn.h>

#include <utility>

#include "engine/core/log.hpp"

namespace eng {

SharedLibrary::SharedLibrary(std::string soname, std::string feature)
    : _soname(std::move(soname)), _feature(std::move(feature)) {}

bool SharedLibrary::open() {
    // A failed attempt uses up the flag too, so later calls return false without trying again or
    // repeating the log line.
    std::call_once(_opened, [this] {
        _handle = ::dlopen(_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            const char* why = ::dlerror();
            log_error(cat(_soname, " cannot be loaded (", why ? why : "no reason given", "): no ", _feature));
        }
    });
    return _handle != nullptr;
}

void* SharedLibrary::_symbol(const char* name) {
    if (!open()) return nullptr;
    void* p = ::dlsym(_handle, name);
    if (!p) log_error(cat(_soname, " has no ", name, ": no ", _feature));
    return p;
}

} // namespace eng
