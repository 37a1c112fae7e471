#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/ResumeRecord.h"

class GameScript;
class GetableScript;
class ThingScript;

// Keeps the level in progress in the settings ("Resume") so that a game
// closed, killed or sent away mid-level can carry on where it was: the same
// room (level and seed), the locks opened, the items held, the clock. The
// record is written the frame after a lock opens or an item moves, every ten
// seconds of play, and when the game quits (window closed, SIGTERM); it is
// deleted as soon as the level ends in any other way (cleared, game over,
// left or restarted). The controller calls the hooks below; the title
// screen offers the stored record.
namespace LevelResume {

// ---- hooks of the controller ----
void Attach(GameScript& game);
void Detach(GameScript& game);
void Step(GameScript& game);
void RoomBuilt(GameScript& game);
// After the level's own start: replays an armed record onto the new room.
void LevelStarted(GameScript& game);
void LevelEnded(GameScript& game);
void ItemTaken(GameScript& game, GetableScript* item);
void LockOpened(int32_t uid);
// Items left the slot bar or went into a lock's slot.
void Changed();
// Sounds stay silent while a record is replayed.
bool Replaying();

// ---- the title screen ----
// The stored record, none while a level is being played; a malformed one
// is deleted with a warning.
std::optional<ResumeRecord> Stored();
// Sets the controller's level and seed to the stored record's, to be
// replayed once its room is built and the level starts; false without one.
bool Arm(GameScript& game);
// Forgets an armed record that was not played (its loading was left).
void Disarm(GameScript& game);
// The record armed for the next level start, if any.
const ResumeRecord* Armed();
// "RESUME LEVEL N" in the screen's language ("RESUME FREE PLAY" for an
// untimed room).
std::string ButtonText(const ResumeRecord& record, bool japanese);

// ---- for tests ----
// Replays `record` onto the current room; false (nothing changed) when it
// does not fit the room.
bool Apply(GameScript& game, const ResumeRecord& record, std::string* error);
// What would be stored now.
ResumeRecord Capture(GameScript& game);
// The place of a thing in the built room, or -1.
int32_t ThingNumber(const ThingScript* thing);

}  // namespace LevelResume
