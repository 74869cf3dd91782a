#include "game/ui/player_pref_manager.h"

#include "engine/core/log.h"
#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "game/ui/canvas_manager.h"

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Saved text that does not read as its record gives the defaults: a damaged
// save must not stop the game.
template <class Record>
Record ReadSaved(const std::string& key, Record defaults) {
    const std::string text = engine::Preferences().GetString(key, "");
    if (IsBlank(text)) return defaults;
    Record record = defaults;
    std::string error;
    if (!engine::ReadRecordJson(text, record, error)) {
        engine::log::Warning("saved " + key + " is damaged (" + error + "); the defaults are used");
        return defaults;
    }
    return record;
}

}  // namespace

int PlayerPrefManager::Coin() { return engine::Preferences().GetInt(KEY_COIN, 0); }

void PlayerPrefManager::Coin(int value) {
    if (const auto& canvas = CanvasManager::Instance()) canvas->UpdateCoinInGame(value);
    engine::Preferences().SetInt(KEY_COIN, value);
}

int PlayerPrefManager::Level() { return engine::Preferences().GetInt(KEY_LEVEL, 0); }

void PlayerPrefManager::Level(int value) { engine::Preferences().SetInt(KEY_LEVEL, value); }

SettingSaveData PlayerPrefManager::GetSettingData() {
    return ReadSaved(KEY_SETTING_VALUE, SettingSaveData(0, true, true));
}

void PlayerPrefManager::SetSettingData(const SettingSaveData& settingData) {
    engine::Preferences().SetString(KEY_SETTING_VALUE, engine::WriteRecordJson(settingData));
}

ShopSaveData PlayerPrefManager::GetShopData() { return ReadSaved(KEY_SHOP_VALUE, ShopSaveData()); }

void PlayerPrefManager::SetShopData(const ShopSaveData& shopData) {
    engine::Preferences().SetString(KEY_SHOP_VALUE, engine::WriteRecordJson(shopData));
}
