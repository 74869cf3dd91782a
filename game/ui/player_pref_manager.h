#pragma once
// The one door to saved data: the coin balance, the level last started, the
// settings and the shop. Every read goes to the preference store; nothing is cached.
// A damaged value (not its kind, not its record, or out of what the game can
// save) reads as the defaults of its own key, with one warning naming the key.

#include <string>

#include "game/ui/save_data.h"

class PlayerPrefManager {
public:
    static inline const std::string KEY_COIN = "COIN";
    static inline const std::string KEY_LEVEL = "LEVEL";
    static inline const std::string KEY_SETTING_VALUE = "SETTING_VALUE";
    static inline const std::string KEY_SHOP_VALUE = "SHOP_VALUE";
    // A key of its own, so that the settings record keeps its three fields.
    static inline const std::string KEY_CONE_PALETTE = "CONE_PALETTE";

    // Coin balance; 0 when absent or damaged. Writing also updates the screen manager's coin label.
    static int Coin();
    static void Coin(int value);
    // Build index of the level last started; 0 when absent or damaged.
    static int Level();
    static void Level(int value);

    // The vision cones' palette: 0 the game's own, 1 colour-safe with outlines;
    // 0 when absent (a store from before the setting) or damaged.
    static int ConePalette();
    static void ConePalette(int value);

    // A new record each call: the saved one, or the defaults (0, true, true).
    static SettingSaveData GetSettingData();
    static void SetSettingData(const SettingSaveData& settingData);
    // A new record each call: the saved one, or EquipedID 0 with no item list.
    static ShopSaveData GetShopData();
    static void SetShopData(const ShopSaveData& shopData);
};
