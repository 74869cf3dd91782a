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
Record ReadSaved(const std::string& key, Record defaults, const ReadText& read) {
    const engine::PreferenceStore& store = engine::Preferences();
    const std::optional<std::string> text = store.GetString(key);
    if (!text) return defaults;  // absent, or the store said why not
    SavedRecordDamage damage;
    Record record = read(*text, damage);
    if (damage.Any()) store.WarnAboutValue(key, damage.Warning(key));
    return record;
}

// Coins and level indexes are never negative.
int ReadCount(const std::string& key) {
    const engine::PreferenceStore& store = engine::Preferences();
    const int value = store.GetInt(key, 0);
    if (value >= 0) return value;
    store.WarnAboutValue(key, "saved " + key + " is damaged (" + std::to_string(value) + " is negative); 0 is used");
    return 0;
}

}  // namespace

int PlayerPrefManager::Coin() { return ReadCount(KEY_COIN); }

void PlayerPrefManager::Coin(int value) {
    if (const auto& canvas = CanvasManager::Instance()) canvas->UpdateCoinInGame(value);
    engine::Preferences().SetInt(KEY_COIN, value);
}

int PlayerPrefManager::Level() { return ReadCount(KEY_LEVEL); }

void PlayerPrefManager::Level(int value) { engine::Preferences().SetInt(KEY_LEVEL, value); }

int PlayerPrefManager::ConePalette() {
    const engine::PreferenceStore& store = engine::Preferences();
    if (!store.HasKey(KEY_CONE_PALETTE)) return 0;
    const std::optional<int32_t> value = store.GetInt(KEY_CONE_PALETTE);
    if (!value) return 0;  // not a whole number: the store has said so
    if (*value == 0 || *value == 1) return *value;
    store.WarnAboutValue(KEY_CONE_PALETTE,
                         "saved " + KEY_CONE_PALETTE + " is damaged (" + std::to_string(*value) + " is neither 0 nor 1); 0 is used");
    return 0;
}

void PlayerPrefManager::ConePalette(int value) { engine::Preferences().SetInt(KEY_CONE_PALETTE, value); }

SettingSaveData PlayerPrefManager::GetSettingData() {
    return ReadSaved(KEY_SETTING_VALUE, SettingSaveData(0, true, true), &ReadSavedSettings);
}

void PlayerPrefManager::SetSettingData(const SettingSaveData& settingData) {
    engine::Preferences().SetString(KEY_SETTING_VALUE, engine::WriteRecordJson(settingData));
}

ShopSaveData PlayerPrefManager::GetShopData() { return GetShopData({}); }

ShopSaveData PlayerPrefManager::GetShopData(const std::vector<ShopItemData>& catalogue) {
    return ReadSaved(KEY_SHOP_VALUE, ShopSaveData(), [&](const std::string& text, SavedRecordDamage& damage) {
        return ReadSavedShop(text, catalogue, damage);
    });
}

void PlayerPrefManager::SetShopData(const ShopSaveData& shopData) {
    engine::Preferences().SetString(KEY_SHOP_VALUE, engine::WriteRecordJson(shopData));
}

void PlayerPrefManager::SetCoinAndShopData(int coin, const ShopSaveData& shopData) {
    if (const auto& canvas = CanvasManager::Instance()) canvas->UpdateCoinInGame(coin);
    using Entry = engine::PreferenceStore::Entry;
    engine::Preferences().SetValues(
        {Entry::Int(KEY_COIN, coin), Entry::Text(KEY_SHOP_VALUE, engine::WriteRecordJson(shopData))});
}
