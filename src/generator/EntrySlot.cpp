#include <algorithm>
#include <cmath>

#include "generator/Context.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;
using Kesto::Util::Member;
using Kesto::Util::Vector3;

using EntrySlot = Generater2::EntrySlot;

namespace {

// Nearest integer, halves to even.
int32_t RoundHalfEven(float value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

int32_t CeilToInt(float value) {
    return static_cast<int32_t>(std::ceil(value));
}

}  // namespace

EntrySlot::EntrySlot(Context& ctx_, JsonNode jsonobj_, const ThingInfo* info_,
                     const ThingInfo::Entry* entry_, float paddingLeft, float paddingRight)
    : ctx(&ctx_), raw(std::move(jsonobj_)), info(info_), entry(entry_) {
    const Vector3& size = entry->size;
    const Vector3& step = entry->step;
    if (glm::length(size) != 0.0f && glm::length(step) != 0.0f) {
        xn = RoundHalfEven(size.x / step.x);
        yn = RoundHalfEven(size.y / step.y);
        zn = RoundHalfEven(size.z / step.z);
        // Negative padding would reach outside the grid.
        int32_t left = std::clamp(RoundHalfEven(paddingLeft / step.x), 0, xn);
        int32_t right = std::clamp(RoundHalfEven(paddingRight / step.x), 0, xn);
        spaces.emplace();
        freeCells.assign(
            static_cast<size_t>(xn) * static_cast<size_t>(yn) * static_cast<size_t>(zn), 0);
        for (int32_t z = 0; z < zn; ++z) {
            for (int32_t y = 0; y < yn; ++y) {
                for (int32_t x = left; x < xn - right; ++x) {
                    spaces->push_back(x + xn * (y + yn * z));
                    freeCells[static_cast<size_t>(spaces->back())] = 1;
                }
            }
        }
    }
    ctx->EntryStack.Append(raw.get(), this);
}

int32_t EntrySlot::limitPos(int32_t flag, int32_t val, int32_t maxval) {
    switch (flag) {
        case 1:
            return 0;
        case 2: {
            int32_t v = val == 0 ? 1 : val;
            return v >= maxval ? v - 1 : v;
        }
        case 3:
            return val < maxval ? val : maxval - 1;
        case 4:
            return maxval;
        case 5:
            if (0 < val && val < maxval) {
                return val > maxval / 2 ? maxval : 0;
            }
            return val;
        case 6:
            return val == 0 ? 1 : val;
        default:
            return val;
    }
}

bool EntrySlot::IsSupported(std::string_view name) const {
    const ThingInfo* kind = ctx->master->Find(name);
    return kind && IsSupported(kind);
}

void EntrySlot::RemoveEntryList() {
    ctx->EntryStack.RemoveSlot(this);
}

JsonNode EntrySlot::InsertEntry(std::string_view entryName) {
    const ThingInfo* kind = ctx->master->Find(entryName);
    if (!kind) {
        ctx->Fail(Concat("InsertEntry: \"", entryName, "\" is not a kind"));
        return nullptr;
    }
    JsonNode thing;
    if (!spaces) {
        const Vector3& fit = entry->size;
        if (fit != Vector3(0.0f) &&
            (kind->size.x > fit.x || kind->size.y > fit.y || kind->size.z > fit.z)) {
            return nullptr;
        }
        thing = ctx->MakeThing(entryName, entry, raw);
        RemoveEntryList();
        if (!thing) {
            return nullptr;
        }
    } else {
        std::vector<int32_t>& cells = *spaces;
        if (cells.empty()) {
            GenLogError("fatal error ", entryName, ":", info->name);
            return nullptr;
        }
        const Vector3& step = entry->step;
        int32_t cx = CeilToInt(kind->size.x / step.x);
        int32_t cy = CeilToInt(kind->size.y / step.y);
        int32_t cz = CeilToInt(kind->size.z / step.z);
        int32_t flag = kind->limitFlag;
        bool ruled = flag != 0 && flag != 777;
        auto isFree = [&](int32_t cell) {
            return cell >= 0 && static_cast<size_t>(cell) < freeCells.size() &&
                   freeCells[static_cast<size_t>(cell)] != 0;
        };
        int32_t n = static_cast<int32_t>(cells.size());
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
        bool found = false;
        for (int32_t attempt = 0; attempt < n && !found; ++attempt) {
            int32_t c = cells[static_cast<size_t>(ctx->random.Range(0, n))];
            x = c % xn;
            y = (c / xn) % yn;
            z = c / (xn * yn);
            if (ruled) {
                x = limitPos((flag / 100) % 10, x, xn - cx);
                y = limitPos((flag / 10) % 10, y, yn - cy);
                z = limitPos(flag % 10, z, zn - cz);
            }
            if (y + cy > yn || x + cx > xn) {
                continue;
            }
            // A start before the first cell would wrap into the row or layer
            // before; past the last layer nothing is free anyway.
            if (x < 0 || y < 0 || z < 0 || z + cz > zn) {
                continue;
            }
            found = true;
            for (int32_t k = 0; k < cz && found; ++k) {
                for (int32_t j = 0; j < cy && found; ++j) {
                    for (int32_t i = 0; i < cx && found; ++i) {
                        found = isFree((x + i) + xn * ((y + j) + yn * (z + k)));
                    }
                }
            }
        }
        if (!found) {
            return nullptr;
        }
        thing = ctx->MakeThing(entryName, entry, raw);
        if (!thing) {
            return nullptr;
        }
        Vector3 pos = generator_json::Vector3Of(thing, "Pos") -
                      Vector3(entry->size.x * 0.5f, 0.0f, 0.0f) +
                      Vector3((static_cast<float>(cx) * 0.5f + static_cast<float>(x)) * step.x,
                              static_cast<float>(y) * step.y, static_cast<float>(z) * step.z);
        // A made position that the grid cancels out must still be replaced.
        if (pos != Vector3(0.0f) || HasMember(thing, "Pos")) {
            generator_json::Set(thing, "Pos", generator_json::Vector3Node(pos));
        }
        for (int32_t k = 0; k < cz; ++k) {
            for (int32_t j = 0; j < cy; ++j) {
                for (int32_t i = 0; i < cx; ++i) {
                    int32_t cell = (x + i) + xn * ((y + j) + yn * (z + k));
                    freeCells[static_cast<size_t>(cell)] = 0;
                    auto it = std::lower_bound(cells.begin(), cells.end(), cell);
                    if (it != cells.end() && *it == cell) {
                        cells.erase(it);
                    }
                }
            }
        }
        if (cells.empty()) {
            RemoveEntryList();
        }
    }
    const JsonNode& entrys = Member(raw, "Entrys");
    if (entrys && entrys->isArray()) {
        entrys->asArray().push_back(thing);
    } else {
        generator_json::Set(raw, "Entrys", JsonValue::Array({thing}));
    }
    return thing;
}
