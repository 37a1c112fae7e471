// The room camera's angle of view at every screen shape, and the demo's
// framing of the room from outside.

#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(ViewAngleTest, TheDemoRoomFillsTheAreaItIsGivenAtEveryTurn) {
    ASSERT_NE(camera, nullptr);
    // The camera's share of the screen, and the area's place in its view
    // as shares of the view: a tall phone's band under the heading, the
    // middle third, a landscape band.
    const struct {
        engine::Rect view, area;
    } cases[] = {{{0, 0, 0.45f, 1}, {0, 0.38f, 1, 0.34f}},
                 {{0, 0, 1, 1}, {0, 1 / 3.0f, 1, 1 / 3.0f}},
                 {{0, 0, 1, 0.5f}, {0.1f, 0.4f, 0.8f, 0.35f}}};
    for (const auto& c : cases) {
        camera->rect = c.view;
        const engine::Rect px = camera->pixelRect();
        const engine::Rect area{px.x + c.area.x * px.width, px.y + c.area.y * px.height,
                                c.area.width * px.width, c.area.height * px.height};
        for (float turn = 0; turn < 6.3f; turn += 0.7f) {
            SCOPED_TRACE(testing::Message() << px.width << "x" << px.height << " turn " << turn);
            FrameRoomFromOutside(*camera, {15 * std::sin(turn), 10, 15 * std::cos(turn)}, area);
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (float x : {-2.5f, 2.5f}) {
                for (float y : {0.0f, 2.6f}) {
                    for (float z : {-2.5f, 2.5f}) {
                        const engine::Vector3 p = camera->WorldToScreenPoint({x, y, z});
                        x0 = std::min(x0, p.x);
                        x1 = std::max(x1, p.x);
                        y0 = std::min(y0, p.y);
                        y1 = std::max(y1, p.y);
                    }
                }
            }
            EXPECT_GE(x0, area.x - 1);
            EXPECT_LE(x1, area.xMax() + 1);
            EXPECT_GE(y0, area.y - 1);
            EXPECT_LE(y1, area.yMax() + 1);
            // It uses the room it has across or up and down.
            EXPECT_GT(std::max((x1 - x0) / area.width, (y1 - y0) / area.height), 0.7f);
        }
    }
}

}  // namespace
}  // namespace room_test
