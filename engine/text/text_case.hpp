#pragma once

#include <string>
#include <string_view>

namespace eng {

// A key shown as words: underscores and spaces part words, a capital inside a word starts a new
// one ("ruinsEntrance", "RuinsEntrance" and "RUINS_ENTRANCE" all read "Ruins Entrance"), and
// each word is written with a capital and then lower case. A run of capitals is one word, whose
// last capital starts the next word when lower case follows ("HTTPServer" reads "Http Server").
// Bytes outside ASCII are kept as they are.
std::string capitalize(std::string_view key);

} // namespace eng
