#pragma once
// The records the game keeps in the preference store, as JSON text.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/io/fields.h"

// Ownership state of a body in the shop.
enum class ShopItemType : int32_t { FREE = 0, BUY = 1, LOCK = 2 };
ENGINE_DESCRIBE_ENUM(ShopItemType, FREE, BUY, LOCK)

struct SettingSaveData {
    float SizeJoystick;  // the joystick is drawn at scale 1 + SizeJoystick
    bool IsSoundOn;
    bool IsMusicOn;

    SettingSaveData(float sizeJoystick, bool isSoundOn, bool isMusicOn)
        : SizeJoystick(sizeJoystick), IsSoundOn(isSoundOn), IsMusicOn(isMusicOn) {}

    static void DescribeFields(engine::RecordFields<SettingSaveData>& f) {
        f.Add("SizeJoystick", &SettingSaveData::SizeJoystick);
        f.Add("IsSoundOn", &SettingSaveData::IsSoundOn);
        f.Add("IsMusicOn", &SettingSaveData::IsMusicOn);
    }
};

struct ShopItemSaveData {
    int32_t ID = 0;  // copy of the catalogue entry's ID; written, never read back
    ShopItemType Type = ShopItemType::FREE;

    static void DescribeFields(engine::RecordFields<ShopItemSaveData>& f) {
        f.Add("ID", &ShopItemSaveData::ID);
        f.Add("Type", &ShopItemSaveData::Type);
    }
};

struct ShopSaveData {
    int32_t EquipedID = 0;
    // One entry per catalogue entry, in catalogue order; absent until the shop fills it.
    std::optional<std::vector<ShopItemSaveData>> ListShopItemSaveData;

    static void DescribeFields(engine::RecordFields<ShopSaveData>& f) {
        f.Add("EquipedID", &ShopSaveData::EquipedID);
        f.Add("ListShopItemSaveData", &ShopSaveData::ListShopItemSaveData);
    }
};
