// The room camera's angle of view at every screen shape.

#include <gtest/gtest.h>

#include <cmath>

#include "RoomFixture.h"
#include "room/OutsideView.h"

namespace room_test {
namespace {

namespace Math = engine::Math;

float AcrossDegrees(const engine::Camera& c) {
    const float up = c.fieldOfView * Math::kDeg2Rad;
    return 2 * std::atan(std::tan(up / 2) * c.aspect()) * Math::kRad2Deg;
}

using ViewAngleTest = RoomTest;

TEST_F(ViewAngleTest, PlayKeepsTheRoomViewButStopsAtNinetyFiveDegreesAcross) {
    ASSERT_NE(camera, nullptr);
    // The camera's share of the screen's height sets its shape, from a tall
    // phone to a wide landscape strip.
    const struct {
        float height;
        bool capped;
    } cases[] = {{1.0f, false}, {0.6f, false}, {0.45f, false}, {0.25f, true}, {0.2f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        camera->rect = engine::Rect{0, 0, 1, c.height};
        FitRoomFieldOfView(*camera);
        const float room = camera->fieldOfView;
        ASSERT_EQ(AcrossDegrees(*camera) > 95, c.capped);
        FitPlayFieldOfView(*camera);
        if (c.capped) {
            EXPECT_NEAR(AcrossDegrees(*camera), 95, 0.01);
        } else {
            EXPECT_FLOAT_EQ(camera->fieldOfView, room);
        }
    }
}

}  // namespace
}  // namespace room_test
