/*
 * Works out how loud a sound is and how far to one side, from the offset between the player and
 * the viewport's current camera. Entering the tree turns on internal processing, so the mix is
 * refreshed each frame, and both setters refresh it at once.
 */
#include "engine/scene3d/audio_stream_player3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene3d/camera3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(AudioStreamPlayer3D);

void AudioStreamPlayer3D::bind_members(ClassBinder<AudioStreamPlayer3D>& b) {
    bind_player_members(b);
    b.property("unit_size", &AudioStreamPlayer3D::get_unit_size, &AudioStreamPlayer3D::set_unit_size);
    b.property("max_distance", &AudioStreamPlayer3D::get_max_distance, &AudioStreamPlayer3D::set_max_distance);
}

void AudioStreamPlayer3D::set_unit_size(double units) {
    // Written as a negated test so that NaN, which fails every ordered comparison, is refused too.
    if (!(units > 0.0) || !std::isfinite(units))
        return log_error(cat("AudioStreamPlayer3D '", get_name(), "': unit_size must be above 0, got ", units));
    _unit_size = units;
    _update_mix();
}

void AudioStreamPlayer3D::set_max_distance(double units) {
    if (!(units >= 0.0) || !std::isfinite(units))
        return log_error(cat("AudioStreamPlayer3D '", get_name(), "': max_distance must be 0 or more, got ", units));
    _max_distance = units;
    _update_mix();
}

void AudioStreamPlayer3D::_get_spatial_mix(double& extra_db, double& pan) const {
    extra_db = 0.0;
    pan = 0.0;
    Camera3D* ear = is_inside_tree() ? Camera3D::get_current(get_viewport()) : nullptr;
    if (!ear) return;
    Vector3 d = get_global_translation() - ear->get_global_translation();
    double distance = d.length();
    if (_max_distance > 0.0 && distance > _max_distance) {
        extra_db = MIN_DB;
    } else if (distance > _unit_size) {
        // With unit_size 2 and a distance of 8 the ratio is 4, giving about -12 dB; from a ratio
        // of 10000 on, MIN_DB is the floor.
        extra_db = std::max(MIN_DB, -20.0 * std::log10(distance / _unit_size));
    }
    double flat = std::hypot(d.x, d.z);
    // Height is left out of the divisor, so pan follows the direction over the ground; straight
    // above or below, flat is 0 and the sound stays centred.
    if (flat > 0.0) pan = d.dot(ear->turned_by_heading(Vector3::RIGHT)) / flat;
}

void AudioStreamPlayer3D::_notification(int what) {
    AudioPlayerBase<Node3D>::_notification(what); // Node3D's work, then the player's
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        set_process_internal(true);
        break;
    case NOTIFICATION_INTERNAL_PROCESS:
        _update_mix();
        break;
    default:
        break;
    }
}

} // namespace eng
