// Writes the game's MIDI files from their scores (assets/music/*.score.json), so no MIDI file in
// the repository is edited by hand:
//   midi_build SCORE.score.json OUT.mid      writes the file
//   midi_build --check SCORE.score.json OUT.mid   fails when OUT.mid is not what SCORE gives
//
// A score: {"bpm": 100, "ticks_per_beat": 480, "end_beat": 40,
//           "tracks": [{"channel": 0, "program": 12, "notes": [[beat, length, key, velocity], ...]}]}
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/midi_writer.hpp"

namespace {

// Fills out only once the whole score has been read, so on failure out keeps what it had and why
// holds the message to print.
bool build(const std::string& score_path, std::vector<uint8_t>& out, std::string& why) {
    std::ifstream in(score_path);
    // The assignment binds tighter than the comma, so each return of this form stores the message
    // and then yields false.
    if (!in) return why = "cannot read " + score_path, false;
    // With exceptions off, a syntax error gives a discarded value, tested just below; the catch at
    // the end handles missing keys and values of the wrong type.
    nlohmann::json score = nlohmann::json::parse(in, nullptr, false);
    if (score.is_discarded() || !score.is_object()) return why = score_path + " is not a JSON object", false;
    try {
        eng::MidiWriter w(score.value("bpm", 120.0), score.value("ticks_per_beat", 480));
        const auto& tracks = score.at("tracks");
        for (size_t t = 0; t < tracks.size(); ++t) {
            const auto& track = tracks[t];
            const int channel = track.value("channel", 0);
            if (channel < 0 || channel > 15) return why = "track " + std::to_string(t) + ": channel outside 0-15", false;
            // The track's place in the array is its track number in the writer, whatever its
            // channel, so two tracks may share a channel.
            if (track.contains("program")) w.program(int(t), channel, track.at("program").get<int>());
            for (const auto& n : track.at("notes")) {
                if (!n.is_array() || n.size() < 3) return why = "track " + std::to_string(t) + ": a note is [beat, length, key(, velocity)]", false;
                const int key = n[2].get<int>();
                if (key < 0 || key > 127) return why = "track " + std::to_string(t) + ": a key outside 0-127", false;
                // The score puts the beat first, the writer the key: [4, 0.5, 60] becomes key 60
                // at beat 4, length 0.5, velocity 100.
                w.note(int(t), channel, key, n[0].get<double>(), n[1].get<double>(), n.size() > 3 ? n[3].get<int>() : 100);
            }
        }
        w.end_at(score.value("end_beat", 0.0));
        out = w.bytes();
    } catch (const nlohmann::json::exception& e) {
        return why = score_path + ": " + e.what(), false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::string(argv[1]) == "--check";
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: midi_build [--check] SCORE.score.json OUT.mid\n");
        return 2;
    }
    // --check moves both paths one place along.
    const std::string score = argv[check ? 2 : 1], target = argv[check ? 3 : 2];
    std::vector<uint8_t> bytes;
    std::string why;
    if (!build(score, bytes, why)) {
        std::fprintf(stderr, "midi_build: %s\n", why.c_str());
        return 1;
    }
    if (check) {
        std::ifstream in(target, std::ios::binary);
        // A target that cannot be opened reads as no bytes, so it fails the comparison whenever
        // the score gives any bytes.
        const std::vector<uint8_t> have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (have != bytes) {
            std::fprintf(stderr, "midi_build: %s is not what %s gives; run tools/midi_build.sh\n", target.c_str(), score.c_str());
            return 1;
        }
        return 0;
    }
    // Binary mode, here and in the read above, stops platforms that translate line endings from
    // changing a 0x0A byte in the MIDI data.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "midi_build: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
