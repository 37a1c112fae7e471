// The level's countdown: the clock running down or paying out bought time,
// how running out ends the level, and the stars the time left is worth.
#include <algorithm>
#include <cstdio>

#include "game/GameScript.h"

namespace {

std::string Clock(float seconds) {
    const int s = std::max(0, static_cast<int>(seconds));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

}  // namespace

void GameScript::RunCountdown(float dt) {
    // Free play has no clock.
    if (maxTime <= 0) {
        return;
    }
    if (addTime >= 1) {
        PayOutAddedTime(dt);
    } else {
        time -= dt;
        if (time < 0) {
            TimeOver();
        }
    }
    if (timeText) {
        timeText->text = GetTimeText();
    }
}

// Bought time joins the clock a second every hundredth of a second, so the
// player sees it count up.
void GameScript::PayOutAddedTime(float dt) {
    addTimeCount -= dt;
    while (addTimeCount < 0 && addTime >= 1) {
        addTimeCount += 0.01f;
        time += 1;
        addTime -= 1;
    }
}

// Play stops here (isPlaying() turns false) and the hint markers go; the
// game-play screen sees isTimeOver and turns to the continue offer or the
// time-over screen (GamePlayViewController::EndTimedOut). A continue takes
// it back through SetAddTime.
void GameScript::TimeOver() {
    isTimeOver = true;
    time = 0;
    ClearHintTargets();
}

std::string GameScript::GetTimeText() const {
    return Clock(time);
}

std::string GameScript::GetElapsedTimeText() const {
    return Clock(elpsedTime);
}

bool GameScript::IsTimeChanged() const {
    return static_cast<int>(time) < 30 && addTime <= 0;
}

float GameScript::GetStarValue() const {
    if (maxTime <= 0) {
        return 0;
    }
    return std::min(1.0f, std::max(0.0f, (time / (maxTime / 5) - 1) / 3));
}

int GameScript::GetStarCount() const {
    return std::clamp(starNum, 0, 3);
}

bool GameScript::SetAddTime(int sec) {
    if (timeItem <= 0) {
        return false;
    }
    timeItem -= 1;
    addTimeCount = 0;
    isTimeOver = false;
    addTime += sec;
    return true;
}
