#include "game/ui/saved_records.h"

#include <cstdio>

#include "engine/io/fields.h"
#include "engine/io/json_node.h"

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Parses `text` as the JSON object of a record; false, with why, when nothing in it can be read.
// Text that breaks off or goes wrong part way (cut short, a byte flipped) keeps
// the members read before the fault, and the record is read from those.
bool ReadObject(const std::string& text, engine::JsonDocument& doc, SavedRecordDamage& damage) {
    std::string error;
    // JSON text never holds a NUL byte (and the parser would take one for the end).
    const size_t nul = text.find('\0');
    if (IsBlank(text)) {
        error = "it is empty";
    } else if (!doc.ParseKeepingWhatReads(std::string_view(text).substr(0, nul), error) || nul != std::string::npos) {
        if (nul != std::string::npos) error = "a NUL byte at byte " + std::to_string(nul);
        if (doc.Root().IsObject() && doc.Root().Size() > 0) {
            damage.faults.push_back("the text breaks off at " + error);
            damage.repairs.push_back("what was read before it is kept");
            return true;
        }
    } else if (!doc.Root().IsObject()) {
        error = std::string("expected an object, found ") + doc.Root().KindName();
    }
    if (error.empty()) return true;
    damage.faults.push_back(error);
    damage.repairs.push_back("the defaults are used");
    damage.wholeRecord = true;
    return false;
}

// Reads member `name` of `node` into `value`, which keeps what it held when the
// member is missing or does not read; false then, with the fault noted under `path`.
template <class T>
bool ReadMember(const engine::JsonNode& node, const std::string& path, const std::string& name, T& value,
                SavedRecordDamage& damage) {
    if (!node.HasMember(name)) {
        damage.faults.push_back(path + name + " is missing");
        return false;
    }
    engine::FieldContext ctx;
    ctx.strictMembers = false;
    engine::FieldPathScope scope(ctx, path + name);
    T read = value;
    if (!engine::FieldCodec<T>::Read(node.Member(name), read, ctx)) {
        damage.faults.push_back(ctx.Error());
        return false;
    }
    value = read;
    return true;
}

std::string Join(const std::vector<std::string>& parts, const std::string& between, size_t most) {
    std::string text;
    for (size_t i = 0; i < parts.size() && i < most; ++i) text += (i ? between : "") + parts[i];
    if (parts.size() > most) text += between + "and " + std::to_string(parts.size() - most) + " more";
    return text;
}

// The first owned body of the list, or 0.
int FirstOwned(const std::vector<ShopItemSaveData>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Type == ShopItemType::FREE) return static_cast<int>(i);
    return 0;
}

}  // namespace

std::string SavedRecordDamage::Warning(const std::string& key) const {
    return "saved " + key + " is damaged (" + Join(faults, "; ", 3) + "); " + Join(repairs, ", ", 3) +
           (wholeRecord ? "" : ", the rest is kept");
}

SettingSaveData ReadSavedSettings(const std::string& text, SavedRecordDamage& damage) {
    SettingSaveData s(0, true, true);
    engine::JsonDocument doc;
    if (!ReadObject(text, doc, damage)) return s;
    const engine::JsonNode root = doc.Root();
    if (!ReadMember(root, "", "SizeJoystick", s.SizeJoystick, damage)) {
        damage.repairs.push_back("SizeJoystick takes its default 0");
    } else if (!(s.SizeJoystick >= 0 && s.SizeJoystick <= 1)) {  // the settings slider runs from 0 to 1
        char size[32];
        std::snprintf(size, sizeof size, "%g", static_cast<double>(s.SizeJoystick));
        damage.faults.push_back(std::string("SizeJoystick ") + size + " is outside 0 to 1");
        damage.repairs.push_back("SizeJoystick takes its default 0");
        s.SizeJoystick = 0;
    }
    if (!ReadMember(root, "", "IsSoundOn", s.IsSoundOn, damage)) damage.repairs.push_back("IsSoundOn takes its default true");
    if (!ReadMember(root, "", "IsMusicOn", s.IsMusicOn, damage)) damage.repairs.push_back("IsMusicOn takes its default true");
    return s;
}

ShopSaveData ReadSavedShop(const std::string& text, const std::vector<ShopItemData>& catalogue,
                           SavedRecordDamage& damage) {
    ShopSaveData shop;
    engine::JsonDocument doc;
    if (!ReadObject(text, doc, damage)) return shop;
    const engine::JsonNode root = doc.Root();

    bool equipRead = ReadMember(root, "", "EquipedID", shop.EquipedID, damage);
    if (equipRead && shop.EquipedID < 0) {
        damage.faults.push_back("EquipedID " + std::to_string(shop.EquipedID) + " is negative");
        equipRead = false;
    }

    const std::string listName = "ListShopItemSaveData";
    const engine::JsonNode list = root.Member(listName);
    if (!root.HasMember(listName) || (!list.IsNull() && !list.IsArray())) {
        damage.faults.push_back(root.HasMember(listName)
                                    ? listName + ": expected an array or null, found " + list.KindName()
                                    : listName + " is missing");
        damage.repairs.push_back("the shop starts its list afresh");
    } else if (list.IsArray()) {
        auto& entries = shop.ListShopItemSaveData.emplace(list.Size());
        for (size_t i = 0; i < list.Size(); ++i) {
            const engine::JsonNode node = list.At(i);
            const std::string path = listName + "[" + std::to_string(i) + "]";
            ShopItemSaveData& entry = entries[i];
            bool sound = node.IsObject();
            if (!sound) {
                damage.faults.push_back(path + ": expected an object, found " + node.KindName());
            } else {
                // The ID is written and never read back: its place stands in for it.
                if (!ReadMember(node, path + ".", "ID", entry.ID, damage)) {
                    entry.ID = static_cast<int32_t>(i);
                    damage.repairs.push_back("body " + std::to_string(i) + " takes its place as its ID");
                }
                sound = ReadMember(node, path + ".", "Type", entry.Type, damage);
            }
            if (sound) continue;
            entry.ID = static_cast<int32_t>(i);
            const std::string body = "body " + std::to_string(i);
            if (equipRead && shop.EquipedID == static_cast<int>(i)) {
                entry.Type = ShopItemType::FREE;  // only an owned body can have been equipped
                damage.repairs.push_back(body + " is owned, as it is the one equipped");
            } else {
                entry.Type = i < catalogue.size() ? catalogue[i].Type : ShopItemType::LOCK;
                damage.repairs.push_back(body + " takes a new player's state");
            }
        }
    }

    // Only an owned body can be equipped: the shop's select button shows on no other.
    const auto& entries = shop.ListShopItemSaveData;
    const bool hasList = entries && !entries->empty();
    if (equipRead && hasList) {
        const auto id = static_cast<size_t>(shop.EquipedID);
        if (id >= entries->size()) {
            damage.faults.push_back("EquipedID " + std::to_string(id) + " is beyond its list of " +
                                    std::to_string(entries->size()) + " bodies");
            equipRead = false;
        } else if ((*entries)[id].Type != ShopItemType::FREE) {
            damage.faults.push_back("EquipedID " + std::to_string(id) + " names a body that is not owned");
            equipRead = false;
        }
    }
    if (!equipRead) {
        shop.EquipedID = hasList ? FirstOwned(*entries) : 0;
        damage.repairs.push_back("body " + std::to_string(shop.EquipedID) + " is equipped instead");
    }
    return shop;
}
