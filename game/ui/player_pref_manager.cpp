#include "game/ui/player_pref_manager.h"

#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/saved_records.h"

namespace {

// Saved text that does not read as its record, or reads as a record the game
// could not have saved, is read for what is sound in it, with one warning: a
// damaged save must not stop the game. The other keys are read on their own.
template <class Record, class ReadText>
Record ReadSaved(engine::World& world, const std::string& key, Record defaults, const ReadText& read) {
    const engine::PreferenceStore& store = engine::Preferences(world);
    const std::optional<std::string> text = store.GetString(key);
    if (!text) return defaults;  // absent, or the store said why not
    SavedRecordDamage damage;
    Record record = read(*text, damage);
    if (damage.Any()) store.WarnAboutValue(key, damage.Warning(key));
    return record;
}

// Coins and level indexes are never negative.
int ReadCount(engine::World& world, const std::string& key) {
    const engine::PreferenceStore& store = engine::Preferences(world);
    const int value = store.GetInt(key, 0);
    if (value >= 0) return value;
    store.WarnAboutValue(key, "saved " + key + " is damaged (" + std::to_string(value) + " is negative); 0 is used");
    return 0;
}

}  // namespace

int PlayerPrefManager::Coin(engine::World& world) { return ReadCount(world, KEY_COIN); }

void PlayerPrefManager::Coin(engine::World& world, int value) {
    if (const auto& canvas = CanvasManager::Instance(world)) canvas->UpdateCoinInGame(value);
    engine::Preferences(world).SetInt(KEY_COIN, value);
}

int PlayerPrefManager::Level(engine::World& world) { return ReadCount(world, KEY_LEVEL); }

void PlayerPrefManager::Level(engine::World& world, int value) { engine::Preferences(world).SetInt(KEY_LEVEL, value); }

int PlayerPrefManager::ConePalette(engine::World& world) {
    const engine::PreferenceStore& store = engine::Preferences(world);
    if (!store.HasKey(KEY_CONE_PALETTE)) return 0;
    const std::optional<int32_t> value = store.GetInt(KEY_CONE_PALETTE);
    if (!value) return 0;  // not a whole number: the store has said so
    if (*value == 0 || *value == 1) return *value;
    store.WarnAboutValue(KEY_CONE_PALETTE,
                         "saved " + KEY_CONE_PALETTE + " is damaged (" + std::to_string(*value) + " is neither 0 nor 1); 0 is used");
    return 0;
}

void PlayerPrefManager::ConePalette(engine::World& world, int value) { engine::Preferences(world).SetInt(KEY_CONE_PALETTE, value); }

SettingSaveData PlayerPrefManager::GetSettingData(engine::World& world) {
    return ReadSaved(world, KEY_SETTING_VALUE, SettingSaveData(0, true, true), &ReadSavedSettings);
}

void PlayerPrefManager::SetSettingData(engine::World& world, const SettingSaveData& settingData) {
    engine::Preferences(world).SetString(KEY_SETTING_VALUE, engine::WriteRecordJson(settingData));
}

ShopSaveData PlayerPrefManager::GetShopData(engine::World& world) { return GetShopData(world, {}); }

ShopSaveData PlayerPrefManager::GetShopData(engine::World& world, const std::vector<ShopItemData>& catalogue) {
    return ReadSaved(world, KEY_SHOP_VALUE, ShopSaveData(), [&](const std::string& text, SavedRecordDamage& damage) {
        return ReadSavedShop(text, catalogue, damage);
    });
}

void PlayerPrefManager::SetShopData(engine::World& world, const ShopSaveData& shopData) {
    engine::Preferences(world).SetString(KEY_SHOP_VALUE, engine::WriteRecordJson(shopData));
}

void PlayerPrefManager::SetCoinAndShopData(engine::World& world, int coin, const ShopSaveData& shopData) {
    if (const auto& canvas = CanvasManager::Instance(world)) canvas->UpdateCoinInGame(coin);
    using Entry = engine::PreferenceStore::Entry;
    engine::Preferences(world).SetValues(
        {Entry::Int(KEY_COIN, coin), Entry::Text(KEY_SHOP_VALUE, engine::WriteRecordJson(shopData))});
}
