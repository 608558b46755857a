#pragma once

#include "engine/audio/audio_stream_player.hpp"
#include "src/game_objects/enemies/chaser_thrower.hpp"

namespace qv {

// A buzzing flyer that follows the heroine and shoots stings at her. Placed ones may be told to
// hunt out of view as well.
class Azche : public ChaserThrower {
    ENG_CLASS(Azche, ChaserThrower)
public:
    static constexpr const char* GROUP = "azche";

    // False: once woken it chases and stings off screen too.
    bool use_visibility_node = true;

    Azche();
    static void bind_members(eng::ClassBinder<Azche>& b);

protected:
    bool _ignores_view() const override { return !use_visibility_node; }
    void _woken() override;
    void _fallen() override;

private:
    kit::Part<eng::AudioStreamPlayer2D> _buzz{"BuzzAudio"};
};

} // namespace qv
