#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/joypad.hpp"
#include "tests/fuzz/fuzz_target.hpp"

// A controller mapping line as the settings store it, which a player can edit by hand: the
// parser refuses it or gives a mapping whose own text parses to the same binds, and a device
// driven through it by every raw control never reads out of range.
QV_FUZZ_TARGET(joy_mapping) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    eng::JoyMapping mapping;
    std::string error;
    const eng::Error parsed = eng::JoyMapping::parse(line, mapping, error);
    if (parsed != eng::Error::OK) {
        QV_FUZZ_CHECK(!error.empty() || parsed == eng::Error::ERR_UNAVAILABLE);
        return 0;
    }
    std::string guid;
    QV_FUZZ_CHECK(eng::normalize_joy_guid(mapping.guid(), guid) && guid == mapping.guid());
    eng::JoyMapping again;
    QV_FUZZ_CHECK(eng::JoyMapping::parse(mapping.text(), again, error) == eng::Error::OK);
    QV_FUZZ_CHECK(again.binds().size() == mapping.binds().size());

    int events = 0;
    eng::Joypads pads([&](const eng::Ref<eng::InputEvent>&) { ++events; }, [](int, bool) {});
    eng::JoyDeviceInfo info{"Fuzz Pad", mapping.guid(), 16, 6, 2};
    QV_FUZZ_CHECK(pads.add_mapping(line) == eng::Error::OK);
    const int device = pads.connect(info);
    QV_FUZZ_CHECK(pads.is_mapped(device));
    for (int b = -1; b <= info.buttons + 1; ++b) {
        pads.raw_button(device, b, true);
        pads.raw_button(device, b, false);
    }
    for (int a = -1; a <= info.axes; ++a)
        for (double v : {-1.0, -0.5, 0.0, 0.7, 1.0}) pads.raw_axis(device, a, v);
    for (int h = -1; h <= info.hats; ++h)
        for (int mask : {1, 2, 4, 8, 3, 12, 15, 0}) pads.raw_hat(device, h, mask);
    pads.disconnect(device);
    return 0;
}
