#pragma once
// The one door to saved data: the coin balance, the level last started, the
// settings and the shop. Every read goes to the preference store; nothing is cached.
// A damaged value (not its kind, not its record, or out of what the game can
// save) is read for what is sound in it: a damaged field or body is repaired, the
// rest kept, and one warning names the key; nothing sound means the key's defaults.

#include <string>
#include <vector>

#include "game/ui/save_data.h"
#include "game/ui/shop_data.h"

namespace engine {
class World;
}

// Each call takes the world whose saved data it reads or writes (engine::Preferences).
class PlayerPrefManager {
public:
    static inline const std::string KEY_COIN = "COIN";
    static inline const std::string KEY_LEVEL = "LEVEL";
    static inline const std::string KEY_SETTING_VALUE = "SETTING_VALUE";
    static inline const std::string KEY_SHOP_VALUE = "SHOP_VALUE";
    // A key of its own, so that the settings record keeps its three fields.
    static inline const std::string KEY_CONE_PALETTE = "CONE_PALETTE";

    // Coin balance; 0 when absent or damaged. Writing also updates the screen manager's coin label.
    static int Coin(engine::World& world);
    static void Coin(engine::World& world, int value);
    // Build index of the level last started; 0 when absent or damaged.
    static int Level(engine::World& world);
    static void Level(engine::World& world, int value);

    // The vision cones' palette: 0 the game's own, 1 colour-safe with outlines;
    // 0 when absent (a store from before the setting) or damaged.
    static int ConePalette(engine::World& world);
    static void ConePalette(engine::World& world, int value);

    // A new record each call: the saved one, or the defaults (0, true, true).
    static SettingSaveData GetSettingData(engine::World& world);
    static void SetSettingData(engine::World& world, const SettingSaveData& settingData);
    // A new record each call: the saved one, or EquipedID 0 with no item list.
    static ShopSaveData GetShopData(engine::World& world);
    // The same, for the shop screen: a damaged body takes its state in `catalogue`
    // (a new player's) instead of being locked.
    static ShopSaveData GetShopData(engine::World& world, const std::vector<ShopItemData>& catalogue);
    static void SetShopData(engine::World& world, const ShopSaveData& shopData);
    // A purchase: the new balance and the shop record that owns the body, committed
    // together, so that a crash never keeps the one without the other. The coin
    // label is updated first, as Coin's write does.
    static void SetCoinAndShopData(engine::World& world, int coin, const ShopSaveData& shopData);
};
