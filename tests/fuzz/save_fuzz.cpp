#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/io/binary_value.hpp"
#include "src/autoload/savedata.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

bool room_path_ok(const eng::Dictionary& record, const char* key) {
    const eng::Value* v = record.find(key);
    if (!v) return true;
    const std::string path = v->to_string();
    return path.empty() || path.rfind("res://stages/", 0) == 0;
}

} // namespace

// A save file from disk: it is either refused with a code or gives a content whose record passes
// every check, names rooms only under stages/, and reads back the same after being written again.
QV_FUZZ_TARGET(save) {
    eng::Dictionary content;
    if (qv::Savedata::parse_save(std::span<const uint8_t>(data, size), content) != eng::Error::OK) return 0;
    QV_FUZZ_CHECK(content.get("game_data").type() == eng::ValueType::DICTIONARY);
    const eng::Dictionary record = content.get("game_data").to_dictionary();
    QV_FUZZ_CHECK(room_path_ok(record, "current_room_path"));
    QV_FUZZ_CHECK(room_path_ok(record, "last_save_room_used"));

    std::vector<uint8_t> again;
    QV_FUZZ_CHECK(eng::encode_value(content, again) == eng::Error::OK);
    eng::Dictionary reread;
    QV_FUZZ_CHECK(qv::Savedata::parse_save(again, reread) == eng::Error::OK);
    std::vector<uint8_t> third;
    QV_FUZZ_CHECK(eng::encode_value(reread, third) == eng::Error::OK);
    QV_FUZZ_CHECK(third == again);
    return 0;
}
