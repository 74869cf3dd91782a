#include "game/ui/player_pref_manager.h"

#include <cstdio>

#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "game/ui/canvas_manager.h"

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Why a settings record cannot be the game's own, or empty when it can.
std::string CheckSettings(const SettingSaveData& s) {
    // The settings slider runs from 0 to 1.
    if (s.SizeJoystick >= 0 && s.SizeJoystick <= 1) return "";
    char size[32];
    std::snprintf(size, sizeof size, "%g", static_cast<double>(s.SizeJoystick));
    return std::string("SizeJoystick ") + size + " is outside 0 to 1";
}

// Why a shop record cannot be the game's own, or empty when it can. The
// catalogue is not known here; the shop screen fits the list to it.
std::string CheckShop(const ShopSaveData& s) {
    if (s.EquipedID < 0) return "EquipedID " + std::to_string(s.EquipedID) + " is negative";
    const auto& list = s.ListShopItemSaveData;
    if (!list || list->empty()) return "";  // the shop screen starts a list afresh
    if (s.EquipedID >= static_cast<int>(list->size()))
        return "EquipedID " + std::to_string(s.EquipedID) + " is beyond its list of " + std::to_string(list->size()) +
               " bodies";
    // Only an owned body can be equipped: the shop's select button shows on no other.
    if ((*list)[static_cast<size_t>(s.EquipedID)].Type != ShopItemType::FREE)
        return "EquipedID " + std::to_string(s.EquipedID) + " names a body that is not owned";
    return "";
}

// Saved text that does not read as its record, or reads as a record the game
// could not have saved, gives the defaults with one warning: a damaged save must
// not stop the game. The other keys are read on their own and keep their values.
template <class Record>
Record ReadSaved(const std::string& key, Record defaults, std::string (*check)(const Record&)) {
    const engine::PreferenceStore& store = engine::Preferences();
    const std::optional<std::string> text = store.GetString(key);
    if (!text) return defaults;  // absent, or the store said why not
    std::string error;
    Record record = defaults;
    if (IsBlank(*text))
        error = "it is empty";
    else if (const size_t nul = text->find('\0'); nul != std::string::npos)  // JSON text never holds one
        error = "a NUL byte at byte " + std::to_string(nul);
    else if (engine::ReadRecordJson(*text, record, error))
        error = check(record);
    if (error.empty()) return record;
    store.WarnAboutValue(key, "saved " + key + " is damaged (" + error + "); the defaults are used");
    return defaults;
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
    return ReadSaved(KEY_SETTING_VALUE, SettingSaveData(0, true, true), &CheckSettings);
}

void PlayerPrefManager::SetSettingData(const SettingSaveData& settingData) {
    engine::Preferences().SetString(KEY_SETTING_VALUE, engine::WriteRecordJson(settingData));
}

ShopSaveData PlayerPrefManager::GetShopData() { return ReadSaved(KEY_SHOP_VALUE, ShopSaveData(), &CheckShop); }

void PlayerPrefManager::SetShopData(const ShopSaveData& shopData) {
    engine::Preferences().SetString(KEY_SHOP_VALUE, engine::WriteRecordJson(shopData));
}
