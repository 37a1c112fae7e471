#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A level in progress as stored when the player leaves it without finishing
// ("Resume" in the settings): which room (level and the seed the generator
// used, plus a fingerprint of the built room) and how far the player got.
// Things are named by their place in the built room (the depth-first order
// of its things), which the same level and seed reproduce; locks by uid.
struct ResumeRecord {
    static constexpr const char* kSettingsKey = "Resume";
    static constexpr int kVersion = 1;

    struct Placement {
        int32_t lockUid = -1;
        int32_t slot = -1;
        int32_t thing = -1;
        bool operator==(const Placement&) const = default;
    };

    int32_t level = 0;
    int32_t seed = -1;
    std::string room;  // fingerprint of the built room
    float time = 0;
    float elapsed = 0;
    int32_t hintItem = 0;
    int32_t timeItem = 0;
    int32_t stars = 0;
    // Lock uids in the order they opened.
    std::vector<int32_t> opened;
    // Items in the slot bar, slot by slot (stacks in their order).
    std::vector<int32_t> held;
    // Items sitting in the slots of mark locks.
    std::vector<Placement> placed;
    // Every item taken, gems included, in the order taken.
    std::vector<int32_t> taken;

    bool operator==(const ResumeRecord&) const = default;

    std::string ToJson() const;
    // Reads a stored record; nullopt (and `error` set) for anything that is
    // not a well-formed record of this version.
    static std::optional<ResumeRecord> FromJson(std::string_view text, std::string* error);
};
