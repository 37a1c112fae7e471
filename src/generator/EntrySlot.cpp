#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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
using ThingInfo = Generater2::ThingInfo;

namespace {

// Nearest integer, halves to even.
int32_t RoundHalfEven(float value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

int32_t CeilToInt(float value) {
    return static_cast<int32_t>(std::ceil(value));
}

// One digit of a kind's "Permission" says where on one axis of a slot's grid
// the thing's first cell may be, given the free cell drawn: the hundreds for
// x (along the slot, 0 at its left end), the tens for y (up, 0 on the
// floor), the units for z (in depth, 0 at the back). "The last start" is the
// last cell from which the thing still fits. assets/Data/README.md tells why
// furniture takes 711 (on the floor), hangings 741 (from the top row) and
// what goes inside furniture 777.
enum PlacementRule : int32_t {
    kFirst = 1,       // the first cell
    kInside = 2,      // neither the first cell nor the last start
    kBeforeLast = 3,  // anywhere before the last start
    kLast = 4,        // the last start: flush with the top or the far end
    kNearerEnd = 5,   // the first cell or the last start, whichever is nearer
    kNotFirst = 6,    // anywhere but the first cell
    // Any other digit (7 by convention) leaves the axis free.
};

// A "Permission" that rules no axis, so the drawn cell stands as it is.
constexpr int32_t kFreeOnEveryAxis = 777;

// The cells a thing would cover: `cx` by `cy` by `cz` from a start cell.
struct Footprint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    int32_t cz = 0;
};

bool InsideGrid(const EntrySlot& slot, const Footprint& f) {
    // A start before the first cell would wrap into the row or layer before.
    return f.x >= 0 && f.y >= 0 && f.z >= 0 && f.x + f.cx <= slot.xn && f.y + f.cy <= slot.yn &&
           f.z + f.cz <= slot.zn;
}

// Calls `visit` on each cell of the footprint until one gives false; true
// when none did.
template <class Visit>
bool EveryCell(const EntrySlot& slot, const Footprint& f, Visit visit) {
    for (int32_t k = 0; k < f.cz; ++k) {
        for (int32_t j = 0; j < f.cy; ++j) {
            for (int32_t i = 0; i < f.cx; ++i) {
                if (!visit((f.x + i) + slot.xn * ((f.y + j) + slot.yn * (f.z + k)))) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Draws free cells (one draw per free cell), moves each by the kind's
// placement rules, and gives the first footprint that lies on free cells.
std::optional<Footprint> FindFreeFootprint(const EntrySlot& slot, const ThingInfo& kind) {
    const Vector3& step = slot.entry->step;
    Footprint f;
    f.cx = CeilToInt(kind.size.x / step.x);
    f.cy = CeilToInt(kind.size.y / step.y);
    f.cz = CeilToInt(kind.size.z / step.z);
    const int32_t flag = kind.limitFlag;
    const bool ruled = flag != 0 && flag != kFreeOnEveryAxis;
    auto isFree = [&](int32_t cell) {
        return cell >= 0 && static_cast<size_t>(cell) < slot.freeCells.size() &&
               slot.freeCells[static_cast<size_t>(cell)] != 0;
    };
    const std::vector<int32_t>& cells = *slot.spaces;
    const int32_t n = static_cast<int32_t>(cells.size());
    for (int32_t attempt = 0; attempt < n; ++attempt) {
        const int32_t c = cells[static_cast<size_t>(slot.ctx->random.Range(0, n))];
        f.x = c % slot.xn;
        f.y = (c / slot.xn) % slot.yn;
        f.z = c / (slot.xn * slot.yn);
        if (ruled) {
            f.x = EntrySlot::limitPos((flag / 100) % 10, f.x, slot.xn - f.cx);
            f.y = EntrySlot::limitPos((flag / 10) % 10, f.y, slot.yn - f.cy);
            f.z = EntrySlot::limitPos(flag % 10, f.z, slot.zn - f.cz);
        }
        if (InsideGrid(slot, f) && EveryCell(slot, f, isFree)) {
            return f;
        }
    }
    return std::nullopt;
}

// A slot without a grid holds one thing that fits its size (any size when it
// has none); it is used up by the attempt, even a failed one.
JsonNode InsertIntoPlace(EntrySlot& slot, std::string_view entryName, const ThingInfo& kind) {
    const Vector3& fit = slot.entry->size;
    if (fit != Vector3(0.0f) &&
        (kind.size.x > fit.x || kind.size.y > fit.y || kind.size.z > fit.z)) {
        return nullptr;
    }
    JsonNode thing = slot.ctx->MakeThing(entryName, slot.entry, slot.raw);
    slot.RemoveEntryList();
    return thing;
}

JsonNode InsertIntoGrid(EntrySlot& slot, std::string_view entryName, const ThingInfo& kind) {
    std::vector<int32_t>& cells = *slot.spaces;
    if (cells.empty()) {
        GenLogError("fatal error ", entryName, ":", slot.info->name);
        return nullptr;
    }
    const std::optional<Footprint> place = FindFreeFootprint(slot, kind);
    if (!place) {
        return nullptr;
    }
    JsonNode thing = slot.ctx->MakeThing(entryName, slot.entry, slot.raw);
    if (!thing) {
        return nullptr;
    }
    // The made position is relative to the slot's centre; the grid starts at
    // its left end and the thing's origin is the middle of its width.
    const Vector3& step = slot.entry->step;
    Vector3 pos =
        generator_json::Vector3Of(thing, "Pos") - Vector3(slot.entry->size.x * 0.5f, 0.0f, 0.0f) +
        Vector3((static_cast<float>(place->cx) * 0.5f + static_cast<float>(place->x)) * step.x,
                static_cast<float>(place->y) * step.y, static_cast<float>(place->z) * step.z);
    // A made position that the grid cancels out must still be replaced.
    if (pos != Vector3(0.0f) || HasMember(thing, "Pos")) {
        generator_json::Set(thing, "Pos", generator_json::Vector3Node(pos));
    }
    EveryCell(slot, *place, [&](int32_t cell) {
        slot.freeCells[static_cast<size_t>(cell)] = 0;
        auto it = std::lower_bound(cells.begin(), cells.end(), cell);
        if (it != cells.end() && *it == cell) {
            cells.erase(it);
        }
        return true;
    });
    if (cells.empty()) {
        slot.RemoveEntryList();
    }
    return thing;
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
        case kFirst:
            return 0;
        case kInside: {
            int32_t v = val == 0 ? 1 : val;
            return v >= maxval ? v - 1 : v;
        }
        case kBeforeLast:
            return val < maxval ? val : maxval - 1;
        case kLast:
            return maxval;
        case kNearerEnd:
            if (0 < val && val < maxval) {
                return val > maxval / 2 ? maxval : 0;
            }
            return val;
        case kNotFirst:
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
    JsonNode thing =
        spaces ? InsertIntoGrid(*this, entryName, *kind) : InsertIntoPlace(*this, entryName, *kind);
    if (!thing) {
        return nullptr;
    }
    const JsonNode& entrys = Member(raw, "Entrys");
    if (entrys && entrys->isArray()) {
        entrys->asArray().push_back(thing);
    } else {
        generator_json::Set(raw, "Entrys", JsonValue::Array({thing}));
    }
    return thing;
}
