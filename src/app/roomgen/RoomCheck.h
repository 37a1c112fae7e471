#pragma once

#include <map>
#include <string>
#include <vector>

#include "json/JsonValue.h"

// What a player finds in a generated room, and whether it can be escaped.
// Reads the kinds from the loaded catalogue (Generater2).
struct RoomFacts {
    int things = 0;
    int locks = 0;
    int keys = 0;
    // Things on each wall, in the room's part order.
    std::vector<int> wallEntries;
    // Instances per kind name.
    std::map<std::string, int> kinds;
    // Locks per "CodeType" (the key kind, or "Item").
    std::map<std::string, int> codeTypes;
    // Locks per lock kind, and keys per key kind (mechanism keys by their
    // code type, item and mark keys by their kind).
    std::map<std::string, int> lockKinds;
    std::map<std::string, int> keyKinds;
};

struct RoomCheck {
    // One line per fault found; empty for a sound room.
    std::vector<std::string> problems;
    RoomFacts facts;
    bool Ok() const { return problems.empty(); }
};

// Plays the room's lock chain the way the player must: the lock made last
// first, each with exactly the locks after it in the chain open. A lock or a
// key that cannot be reached then, a key behind its own lock, a lock with no
// code, an exit that is not behind the chain, an empty wall, things of one
// slot owner that overlap, and kinds the catalogue does not know are faults.
RoomCheck CheckRoom(const Kesto::Util::JsonNode& room);
