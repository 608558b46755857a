#pragma once

#include <mutex>
#include <string>

namespace eng {

// A system library opened the first time a feature needs it. Libraries that only some runs use
// (the HTTP stack, image files, the sound device) stay out of the program's link, so a start does
// not load them and the dozens of libraries they bring along.
//
//     SharedLibrary& curl = ...; // one per library, for the life of the process
//     decltype(&curl_easy_init) easy_init = nullptr;
//     if (!curl.resolve(easy_init, "curl_easy_init")) ... // the feature is unavailable
//
// It is never closed: the functions it hands out stay valid for as long as the process runs.
class SharedLibrary {
public:
    // `soname` as the dynamic loader looks it up ("libcurl.so.4"); `feature` names what goes
    // missing without it, for the log ("no HTTP requests").
    SharedLibrary(std::string soname, std::string feature);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library on the first call; false when it cannot be opened (logged once).
    bool open();
    // `fn` set to the library's function `name`, opening the library first; false (and `fn`
    // null) when either is missing.
    template <class F>
    bool resolve(F& fn, const char* name) {
        fn = reinterpret_cast<F>(_symbol(name));
        return fn != nullptr;
    }

private:
    void* _symbol(const char* name);

    std::string _soname;
    std::string _feature;
    std::once_flag _opened;
    void* _handle = nullptr;
};

} // namespace eng
