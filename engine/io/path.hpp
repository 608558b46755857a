#pragma once

#include <string>
#include <string_view>

namespace eng {

// Path text helpers. Two roots exist: "res://" (the content tree and the packs over it) and
// "user://" (the per-user data folder). A path without a root ("a/b") is relative; which root it
// means is up to the caller (ResourceFS reads it as res://).

// Lexical clean-up: backslashes become '/', repeated separators and "." vanish, ".." climbs.
// "res://a/./b/../c" -> "res://a/c", "a//b/" -> "a/b", "res://" stays "res://", "a/.." -> "".
// Returns false (out untouched) for a NUL byte, for anything that climbs above its root
// ("res://../x", "user://a/../../x", "../x"), for an unknown scheme ("http://x"), and for a bare
// path that is absolute ("/etc/passwd") or starts with a drive-like segment ("C:/x", "res:/x").
bool normalize_path(std::string_view in, std::string& out);

// Joins with exactly one '/' between; b is taken as relative (its leading separators are dropped).
// No normalisation: run normalize_path on the result if the parts are untrusted.
std::string path_join(std::string_view a, std::string_view b);

// "res://a/b.tar.gz": file "b.tar.gz", base dir "res://a", extension "gz", basename "res://a/b.tar".
// A leading dot of the file name (".hidden") does not start an extension. The base dir of a
// top-level entry keeps its root: "res://b" -> "res://", "/b" -> "/", "b" -> "".
std::string get_file(std::string_view path);
std::string get_base_dir(std::string_view path);
std::string get_extension(std::string_view path);
std::string get_basename(std::string_view path);

bool is_res_path(std::string_view path);
bool is_user_path(std::string_view path);

// A path that came from content, a save, a pack or a player and must name a resource: gives
// its normalised "res://..." form ("a/b" and "res://a/b" both give "res://a/b"). Refused (false
// and a debug line, out untouched) when empty, absolute, escaping, user:// or another scheme.
// "res://" itself (the content root) is accepted.
bool validate_resource_path(std::string_view in, std::string& out);

// The part of a normalised res:// or user:// path after its root ("res://a/b" -> "a/b");
// a bare path is returned as is.
std::string_view strip_root(std::string_view path);

} // namespace eng
