#pragma once

#include "engine/audio/audio_stream_player.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

extern template class AudioPlayerBase<Node3D>;

// A player heard from where it stands, as the current Camera3D of its viewport hears it: at full
// volume within `unit_size` units, 6 dB quieter at each doubling of the distance beyond (never
// below -80 dB), and silent past `max_distance` (0: no limit); panned to the side it is on (the
// sine of its angle from straight ahead, so a sound behind is centred). Volume and pan follow
// the camera and the player every frame. Without a current camera it is heard as it is,
// centred. Everything else is as for AudioStreamPlayer.
class AudioStreamPlayer3D : public AudioPlayerBase<Node3D> {
    ENG_CLASS(AudioStreamPlayer3D, Node3D)
public:
    static constexpr double MIN_DB = -80.0;

    static void bind_members(ClassBinder<AudioStreamPlayer3D>& b);

    double get_unit_size() const { return _unit_size; }
    void set_unit_size(double units);
    double get_max_distance() const { return _max_distance; }
    void set_max_distance(double units);

    void _notification(int what) override;

protected:
    void _get_spatial_mix(double& extra_db, double& pan) const override;

private:
    double _unit_size = 1.0;
    double _max_distance = 0.0;
};

} // namespace eng
