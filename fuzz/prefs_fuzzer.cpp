// fuzz-prefs: the saved data the game reads back from the preference store.
// The first byte picks what the rest is:
//   0  values under the saved-data keys: byte 1 says for each key whether it holds
//      text, a whole number or nothing; then the settings text, a 0 byte, the shop
//      text, a 0 byte, and the bytes of the two whole numbers (coins, level).
//   1  the bytes of a store file, opened by the store.
// Whatever is stored, the saved-data manager gives a record (what is sound of the
// saved one, or the defaults) that writes and reads back unchanged, and the store
// keeps values (saving them, unless the file is another program's).
//
// `fuzz-prefs --write-seeds=DIR` writes seeds of both kinds and exits.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "fuzz/fuzz_support.h"
#include "game/ui/player_pref_manager.h"

namespace {

namespace fs = std::filesystem;

const std::string& StoreFolder() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "hideseek-fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fuzz::Broken("cannot make a folder for the store");
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(removeAtExit, ignored);
        });
        return pattern;
    }();
    return folder;
}

void ClearStoreFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(StoreFolder(), ec)) fs::remove_all(entry.path(), ec);
}

std::string Cut(std::string_view& rest) {
    const size_t end = rest.find('\0');
    std::string part(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

int32_t TakeInt(std::string_view& rest) {
    int32_t v = 0;
    const size_t n = std::min(rest.size(), sizeof v);
    if (n > 0) std::memcpy(&v, rest.data(), n);
    rest.remove_prefix(n);
    return v;
}

// Stores `text` or `number` under `key` as `how` says: 0 nothing, 1 text, 2 a whole number.
void StoreAs(engine::PreferenceStore& store, const std::string& key, int how, const std::string& text, int32_t number) {
    if (how == 1) store.SetString(key, text);
    if (how == 2) store.SetInt(key, number);
}

template <class Record>
void CheckRecord(engine::World& reader, const Record& record, void (*save)(engine::World&, const Record&),
                 Record (*load)(engine::World&), const char* name) {
    const std::string text = engine::WriteRecordJson(record);
    save(reader, record);
    fuzz::Expect(engine::WriteRecordJson(load(reader)) == text, std::string(name) + ": saved and read back, it changed: " + text);
}

// Reads every saved value as the game does, then writes each back and reads it again.
void ReadAllAsTheGame(engine::PreferenceStore& store) {
    engine::World reader;  // reads the store as a match's world does
    engine::InstallPreferences(reader, &store);
    const SettingSaveData settings = PlayerPrefManager::GetSettingData(reader);
    const ShopSaveData shop = PlayerPrefManager::GetShopData(reader);
    const int coins = PlayerPrefManager::Coin(reader);
    const int level = PlayerPrefManager::Level(reader);
    const int palette = PlayerPrefManager::ConePalette(reader);
    fuzz::Expect(palette == 0 || palette == 1, "the cone palette read as neither 0 nor 1");
    PlayerPrefManager::ConePalette(reader, palette);
    fuzz::Expect(PlayerPrefManager::ConePalette(reader) == palette, "the cone palette changed when written back");
    CheckRecord(reader, settings, &PlayerPrefManager::SetSettingData, &PlayerPrefManager::GetSettingData, "settings");
    CheckRecord(reader, shop, &PlayerPrefManager::SetShopData, &PlayerPrefManager::GetShopData, "shop");
    PlayerPrefManager::Coin(reader, coins);
    PlayerPrefManager::Level(reader, level);
    fuzz::Expect(PlayerPrefManager::Coin(reader) == coins && PlayerPrefManager::Level(reader) == level,
                 "coins or level changed when written back");
}

void FuzzSavedValues(std::string_view rest) {
    const int kinds = rest.empty() ? 0 : static_cast<unsigned char>(rest.front());
    if (!rest.empty()) rest.remove_prefix(1);
    const std::string settingsText = Cut(rest);
    const std::string shopText = Cut(rest);
    const int32_t coins = TakeInt(rest);
    const int32_t level = TakeInt(rest);

    auto store = engine::PreferenceStore::OpenInMemory();
    StoreAs(*store, PlayerPrefManager::KEY_SETTING_VALUE, kinds % 3, settingsText, coins);
    StoreAs(*store, PlayerPrefManager::KEY_SHOP_VALUE, (kinds / 3) % 3, shopText, level);
    StoreAs(*store, PlayerPrefManager::KEY_COIN, (kinds / 9) % 3, settingsText, coins);
    StoreAs(*store, PlayerPrefManager::KEY_LEVEL, (kinds / 27) % 3, shopText, level);
    StoreAs(*store, PlayerPrefManager::KEY_CONE_PALETTE, (kinds / 81) % 3, shopText, level);
    ReadAllAsTheGame(*store);
}

void FuzzStoreFile(std::string_view bytes) {
    ClearStoreFolder();
    const std::string path = StoreFolder() + "/prefs.sqlite";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto store = engine::PreferenceStore::Open(path);
    fuzz::Expect(store != nullptr, "the store did not open");
    ReadAllAsTheGame(*store);
    // Saved, or in memory only where the file is another program's and left alone.
    const bool saved = store->SetString("fuzz", "kept");
    fuzz::Expect(store->GetString("fuzz", "") == "kept", "the store opened on a bad file does not keep a value");
    fuzz::Expect(saved || store->Unusable(), "the store opened on a bad file does not save a value");
    store.reset();
    ClearStoreFolder();
}

void WriteSeed(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    ShopSaveData shop;
    shop.EquipedID = 2;
    shop.ListShopItemSaveData = std::vector<ShopItemSaveData>{{0, ShopItemType::FREE}, {1, ShopItemType::BUY},
                                                              {2, ShopItemType::LOCK}};
    const std::string settingsText = engine::WriteRecordJson(SettingSaveData(0.5f, false, true));
    const std::string shopText = engine::WriteRecordJson(shop);
    const std::string numbers("\x64\x00\x00\x00\x03\x00\x00\x00", 8);
    // Text in the record keys, numbers in the number keys: 1 + 1*3 + 2*9 + 2*27.
    WriteSeed(dir / "values-as-saved", std::string(1, '\0') + char(76) + settingsText + '\0' + shopText + '\0' + numbers);
    WriteSeed(dir / "values-kinds-swapped", std::string(1, '\0') + char(2 + 2 * 3 + 9 + 27) + settingsText + '\0' +
                                                shopText + '\0' + numbers);
    // A store file as the game leaves it.
    const fs::path file = fs::path(StoreFolder()) / "seed.sqlite";
    {
        auto store = engine::PreferenceStore::Open(file.string());
        store->SetString(PlayerPrefManager::KEY_SETTING_VALUE, settingsText);
        store->SetString(PlayerPrefManager::KEY_SHOP_VALUE, shopText);
        store->SetInt(PlayerPrefManager::KEY_COIN, 100);
        store->SetInt(PlayerPrefManager::KEY_LEVEL, 3);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteSeed(dir / "store-file", std::string(1, '\1') + bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::QuietLogs();
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "--write-seeds=", 14) == 0) {
            WriteSeeds((*argv)[i] + 14);
            std::exit(0);
        }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::MutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::AsText(data + 1, size - 1);
    if (data[0] % 2 == 0)
        FuzzSavedValues(rest);
    else
        FuzzStoreFile(rest);
    return 0;
}
