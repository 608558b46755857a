/*
 * Turns an Error code into a short, fixed English text through a single switch. The results are
 * string literals, so callers may keep the pointer for the whole run and must not free it.
 */
#include "engine/core/error.hpp"

namespace eng {

const char* error_name(Error e) {
    // There is no default case, which lets compilers that check enum switches warn when a new
    // enumerator has no text. Add the matching case together with the enumerator.
    switch (e) {
    // Success has a text too, so a non-null or non-empty result does not signal a failure; test
    // the code itself.
    case Error::OK: return "OK";
    case Error::FAILED: return "Failed";
    case Error::ERR_UNAVAILABLE: return "Unavailable";
    case Error::ERR_UNCONFIGURED: return "Unconfigured";
    case Error::ERR_UNAUTHORIZED: return "Unauthorized";
    case Error::ERR_PARAMETER_RANGE_ERROR: return "Parameter out of range";
    case Error::ERR_OUT_OF_MEMORY: return "Out of memory";
    case Error::ERR_FILE_NOT_FOUND: return "File not found";
    case Error::ERR_FILE_BAD_DRIVE: return "Bad drive";
    case Error::ERR_FILE_BAD_PATH: return "Bad path";
    case Error::ERR_FILE_NO_PERMISSION: return "No permission";
    case Error::ERR_FILE_ALREADY_IN_USE: return "File already in use";
    case Error::ERR_FILE_CANT_OPEN: return "Can't open file";
    case Error::ERR_FILE_CANT_WRITE: return "Can't write file";
    case Error::ERR_FILE_CANT_READ: return "Can't read file";
    case Error::ERR_FILE_UNRECOGNIZED: return "File unrecognized";
    case Error::ERR_FILE_CORRUPT: return "File corrupt";
    case Error::ERR_FILE_MISSING_DEPENDENCIES: return "Missing dependencies";
    case Error::ERR_FILE_EOF: return "End of file";
    // Each text in the switch is distinct, but this one is also the start of "Can't open file". A
    // substring search for it matches both codes, so compare whole strings to tell them apart.
    case Error::ERR_CANT_OPEN: return "Can't open";
    case Error::ERR_CANT_CREATE: return "Can't create";
    case Error::ERR_QUERY_FAILED: return "Query failed";
    case Error::ERR_ALREADY_IN_USE: return "Already in use";
    case Error::ERR_LOCKED: return "Locked";
    case Error::ERR_TIMEOUT: return "Timeout";
    case Error::ERR_CANT_CONNECT: return "Can't connect";
    case Error::ERR_CANT_RESOLVE: return "Can't resolve";
    case Error::ERR_CONNECTION_ERROR: return "Connection error";
    case Error::ERR_CANT_ACQUIRE_RESOURCE: return "Can't acquire resource";
    case Error::ERR_CANT_FORK: return "Can't fork";
    case Error::ERR_INVALID_DATA: return "Invalid data";
    case Error::ERR_INVALID_PARAMETER: return "Invalid parameter";
    case Error::ERR_ALREADY_EXISTS: return "Already exists";
    case Error::ERR_DOES_NOT_EXIST: return "Does not exist";
    case Error::ERR_DATABASE_CANT_READ: return "Can't read database";
    case Error::ERR_DATABASE_CANT_WRITE: return "Can't write database";
    case Error::ERR_COMPILATION_FAILED: return "Compilation failed";
    case Error::ERR_METHOD_NOT_FOUND: return "Method not found";
    case Error::ERR_LINK_FAILED: return "Link failed";
    case Error::ERR_SCRIPT_FAILED: return "Script failed";
    case Error::ERR_CYCLIC_LINK: return "Cyclic link";
    case Error::ERR_INVALID_DECLARATION: return "Invalid declaration";
    case Error::ERR_DUPLICATE_SYMBOL: return "Duplicate symbol";
    case Error::ERR_PARSE_ERROR: return "Parse error";
    case Error::ERR_BUSY: return "Busy";
    case Error::ERR_SKIP: return "Skip";
    case Error::ERR_HELP: return "Help";
    case Error::ERR_BUG: return "Bug";
    }
    // Reached when the value matches no case, such as an integer cast to Error. It keeps the
    // result non-null, so callers can print it without a check.
    return "Unknown error";
}

} // namespace eng
