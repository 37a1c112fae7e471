#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/All.h"
#include "generator/Generater2.h"
#include "json/JsonValue.h"

class ThingScript;

// Map from uid to the thing built for it; 0 is the room.
using UidTable = std::map<int32_t, ThingScript*>;

// Turns a room dictionary into scene objects: one per thing record, made
// from the template of its shape, with the components its kind calls for,
// its colour, texts and lock set-up. One builder per room; it reloads the
// catalogue when made.
class RoomScript {
  public:
    RoomScript();

    // Whether the catalogue loaded; building needs it.
    bool catalogueLoaded() const { return catalogueLoaded_; }

    static std::string LoadJson(std::string_view path);
    // A stored room dictionary from the file `where` or, when no file has
    // that name, from the text resource of that path ("Data/room1"). Null,
    // with `error` naming the input and what is wrong with it, when it
    // cannot be read or holds no JSON object.
    static Kesto::Util::JsonNode LoadRoomDictionary(const std::string& where, std::string* error);
    // Larger room files are refused unread.
    static constexpr uintmax_t kMaxRoomFileBytes = 16u << 20;
    // Uids above this are refused (the progression keeps one state per uid
    // up to the highest).
    static constexpr int32_t kMaxUid = 65535;
    // Builds the room under the scene root; returns the uid table. The room
    // root is the table's entry 0 (absent when the root could not be built).
    UidTable CreateRoom(const Kesto::Util::JsonNode& roomDic);
    ThingScript* CreateTing(engine::GameObject* parent, const Kesto::Util::JsonNode& parentdic,
                            const Kesto::Util::JsonNode& dic, bool isParts, UidTable& uiddb);
    // What keeps a built room from being won: the things of `roomDic` that
    // carry a uid (the exit, the locks, their keys and clues) but are not in
    // `table`, because a template or kind they need failed or their uid is
    // out of range. Empty when all were built.
    static std::string UnbuiltThings(const Kesto::Util::JsonNode& roomDic, const UidTable& table);

    static engine::Vector3 GetVector3(const Kesto::Util::JsonNode& list);
    static void SetColor(engine::GameObject* obj, const std::shared_ptr<engine::Material>& mat);
    std::shared_ptr<engine::Material> GetColor(const std::string& color);
    std::shared_ptr<engine::Font> GetCustomFont(const std::string& fontName);

    // Where the room is built (null = the scene root).
    engine::Transform* roomParent = nullptr;

  private:
    // The steps of CreateTing, in order.
    engine::GameObject* MakeObject(engine::GameObject* parent, const Kesto::Util::JsonNode& dic,
                                   const Generater2::ThingInfo& info);
    ThingScript* AddThing(engine::GameObject& obj, const Kesto::Util::JsonNode& dic,
                          const std::shared_ptr<const Generater2::ThingInfo>& info, bool isParts);
    void AddLock(ThingScript& thing, const Kesto::Util::JsonNode& dic);
    void Place(engine::GameObject& obj, engine::GameObject* parent,
               const Kesto::Util::JsonNode& dic);
    void Colour(engine::GameObject& obj, engine::GameObject* parent,
                const Kesto::Util::JsonNode& parentdic, const Kesto::Util::JsonNode& dic);
    void CreateChildren(ThingScript& thing, const Kesto::Util::JsonNode& dic, UidTable& uiddb);

    std::map<std::string, std::shared_ptr<engine::Material>> name2Material;
    std::shared_ptr<engine::Font> pictFont;
    bool catalogueLoaded_ = false;
};

// Makes the room's components known to templates ("LockScript",
// "TriggerEvent", "ItemFrame", "HintTarget", "ClickPassThrough",
// "ColourMark"); ThingScript and the focus, open and take behaviours are
// added by the builder, not by templates. Call once at start-up after the
// engine's and the tweens' types; calling it again does nothing.
void RegisterRoomTypes();
