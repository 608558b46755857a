/*
 * Shows a toast over a button and checks that a click there still presses the button.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "src/autoload/notification.hpp"
#include "tests/support/ui_fixture.hpp"

namespace qv {
namespace {

class NotificationClickTest : public eng::UiFixture {};

TEST_F(NotificationClickTest, AToastLetsClicksThroughToWhatIsUnderIt) {
    auto* button = place<eng::Button>("Button", eng::Rect2(100, 4, 60, 20));
    auto* notif = new Notification();
    root()->add_child(notif);
    notif->show_notif("Saved;", 2.0);
    settle();
    record(button, "pressed");
    // Inside the button, which covers x 100 to 160 and y 4 to 24.
    click({120, 10});
    settle();
    EXPECT_EQ(events, std::vector<std::string>{"Button:pressed"});
}

} // namespace
} // namespace qv
