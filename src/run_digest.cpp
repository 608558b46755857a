/*
 * Takes a snapshot of the play-through and boils it down to a hash and a readable line. of_game
 * gathers the state, hash encodes it to bytes and hashes those, and line calls hash and adds the
 * details. Changing the keys or their order in hash changes the digest of an unchanged state, so
 * older digests no longer compare.
 */
#include "src/run_digest.hpp"

#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/binary_value.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

RunDigest RunDigest::of_game() {
    RunDigest d;
    d.random = eng::global_random().get_state();
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without VarsGlobal just the random state is filled in; the rest keeps its defaults.
    if (!vars) return d;
    d.game_data = vars->get_game_data();
    if (auto* heroine = dynamic_cast<eng::Node2D*>(vars->Player.get())) {
        d.has_heroine = true;
        d.heroine_position = heroine->get_global_position();
        d.heroine_state = heroine->get("state").to_string();
    }
    return d;
}

bool RunDigest::hash(uint64_t& out, std::string* why) const {
    // Stays null without a heroine, so that case is encoded differently from a heroine standing at
    // (0, 0).
    eng::Value heroine;
    if (has_heroine) heroine = eng::Dictionary{{"position", heroine_position}, {"state", heroine_state}};
    // The encoding stores every real as its IEEE bits and every dictionary in insertion order:
    // the same state gives the same bytes on every build.
    const eng::Dictionary all{
        {"game_data", game_data},
        {"heroine", heroine},
        {"random_state", int64_t(random.state)},
        {"random_inc", int64_t(random.inc)},
    };
    std::vector<uint8_t> bytes;
    // A failure returns before out is written, so the caller's value is left as it was.
    if (eng::Error e = eng::encode_value(all, bytes); !eng::ok(e)) {
        if (why) *why = eng::cat("the record cannot be encoded (", eng::error_name(e), ")");
        return false;
    }
    out = eng::Random::text_hash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

std::string RunDigest::line() const {
    uint64_t h = 0;
    std::string why;
    char head[64];
    if (hash(h, &why)) std::snprintf(head, sizeof head, "digest %016" PRIx64, h);
    else std::snprintf(head, sizeof head, "no digest");
    std::string text = head;
    text += ": ";
    // After a failed hash the reason follows "no digest: " and the details still come after it.
    if (!why.empty()) text += why + ", ";
    char body[160];
    if (has_heroine)
        std::snprintf(body, sizeof body, "heroine at (%.2f, %.2f) state ", heroine_position.x, heroine_position.y);
    else
        std::snprintf(body, sizeof body, "no heroine");
    text += body;
    // Appended as a string, since body has a fixed size and the state's text can be of any length.
    if (has_heroine) text += heroine_state;
    // Shows the generator's state but not its inc, so two lines can differ in the digest alone.
    std::snprintf(body, sizeof body, ", random %016" PRIx64 ", record of %zu keys", random.state, game_data.size());
    return text + body;
}

} // namespace qv
