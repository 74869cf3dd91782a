/*
 * Builds the prefs commands: dump, get, set and reset. PrefsCommand binds a verb's operands to a
 * shared PrefsFlags and runs a handler over it. dump and get go through Look, which opens the
 * store read-only and reads known keys through PlayerPrefManager in a bare world; set goes through
 * SetValue, which asks Refusal before it opens the store to write; reset deletes all keys. The
 * shop catalogue is loaded only where the shop record may be involved, since both reading and
 * checking that record need it.
 */
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "app/commands.h"
#include "app/host_flags.h"
#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/content.h"
#include "engine/io/data_asset.h"
#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/saved_records.h"
#include "game/ui/shop_data.h"

namespace app {

namespace {

// The shop catalogue of the game's screens, so that the saved shop is read and
// checked as the shop reads it.
constexpr const char* kShopCatalogue = "assets/shop.json";

// Takes the text only when all of it is one int32: "12x", "", "+5" and "2147483648" are refused,
// "-3" passes.
bool ParseInt32(const std::string& text, int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool IsCount(const std::string& key) { return key == PlayerPrefManager::KEY_COIN || key == PlayerPrefManager::KEY_LEVEL; }
bool IsRecord(const std::string& key) {
    return key == PlayerPrefManager::KEY_SETTING_VALUE || key == PlayerPrefManager::KEY_SHOP_VALUE;
}

// A catalogue that cannot be read gives an empty list and a warning, not a failure; Refusal then
// skips its check against the list's size.
std::vector<ShopItemData> LoadCatalogue(const std::string& contentRoot) {
    const std::string root = contentRoot.empty() ? engine::Content::FindDefaultRoot(nullptr) : contentRoot;
    ShopDataAsset catalogue;
    std::string error;
    if (engine::LoadContentDataAsset(engine::Content(root), kShopCatalogue, catalogue, error)) return catalogue.ListItemData;
    engine::log::Warning("the shop catalogue cannot be read (" + error + "); saved bodies are read without it");
    return {};
}

// Why the game would refuse `value` under `key`, or "" when it would read it as it is.
std::string Refusal(const std::string& key, const std::string& value, const std::vector<ShopItemData>& catalogue) {
    // Collects what the saved-record readers find wrong; for the other keys it stays empty, so
    // they end in "" unless a branch returned a reason.
    SavedRecordDamage damage;
    if (key == PlayerPrefManager::KEY_CONE_PALETTE) {
        if (value != "0" && value != "1") return key + " is 0 (the game's colours) or 1 (colour-safe), not '" + value + "'";
    } else if (IsCount(key)) {
        int32_t v = 0;
        if (!ParseInt32(value, v)) return key + " holds a whole number, not '" + value + "'";
        if (v < 0) return key + " " + value + " is negative (the game would read 0)";
    } else if (key == PlayerPrefManager::KEY_SETTING_VALUE) {
        ReadSavedSettings(value, damage);
    } else if (key == PlayerPrefManager::KEY_SHOP_VALUE) {
        const ShopSaveData shop = ReadSavedShop(value, catalogue, damage);
        // Body ids run from 0, so with 5 items 4 is the last that passes and 5 is refused. An
        // empty catalogue proves nothing about the id, so the check is left out.
        if (!damage.Any() && !catalogue.empty() && shop.EquipedID >= static_cast<int>(catalogue.size()))
            return "the catalogue has no body " + std::to_string(shop.EquipedID) + " to equip";
    }
    if (!damage.Any()) return "";
    std::string faults;
    for (const std::string& f : damage.faults) faults += (faults.empty() ? "" : "; ") + f;
    return "the game would read it as damaged (" + faults + ")";
}

int SetValue(const std::string& path, const std::string& key, const std::string& value,
             const std::vector<ShopItemData>& catalogue) {
    // Checked before the store is opened, so a refused value leaves the file as it was.
    if (const std::string why = Refusal(key, value, catalogue); !why.empty()) {
        std::fprintf(stderr, "hideseek: %s is not set: %s\n", key.c_str(), why.c_str());
        return 1;
    }
    auto store = engine::PreferenceStore::Open(path);
    // The kind of a known key is fixed here: counts and the palette are integers, the two records
    // are text.
    bool asInt = IsCount(key) || key == PlayerPrefManager::KEY_CONE_PALETTE;
    if (!asInt && !IsRecord(key)) {  // a key of its own: the kind it has, or what the value looks like
        int32_t probe = 0;
        // A key saved as text stays text even for "12"; a new key given "12" becomes an integer,
        // given "12x" text.
        asInt = store->HasKey(key) ? store->GetInt(key).has_value() : ParseInt32(value, probe);
    }
    int32_t number = 0;
    // Stops a key already saved as an integer from being given text such as "abc".
    if (asInt && !ParseInt32(value, number)) {
        std::fprintf(stderr, "hideseek: %s is not set: it holds a whole number, not '%s'\n", key.c_str(), value.c_str());
        return 1;
    }
    if (!(asInt ? store->SetInt(key, number) : store->SetString(key, value))) {
        std::fprintf(stderr, "hideseek: %s was not saved\n", key.c_str());
        return 1;
    }
    return 0;
}

// What the game reads under `key` (the saved-data manager's reading, with its
// warning), or for a key of no game record the value as saved.
struct Reading {
    bool isInt = false;
    int64_t number = 0;
    std::string text;
};
// The preference store has to be installed in world first, because the manager's getters are given
// the world and not the entry; for the game's own keys, saved only picks which getter runs.
Reading ReadAsTheGame(engine::World& world, const engine::PreferenceStore::Entry& saved, const std::vector<ShopItemData>& catalogue) {
    if (saved.key == PlayerPrefManager::KEY_COIN) return {true, PlayerPrefManager::Coin(world), {}};
    if (saved.key == PlayerPrefManager::KEY_LEVEL) return {true, PlayerPrefManager::Level(world), {}};
    if (saved.key == PlayerPrefManager::KEY_CONE_PALETTE) return {true, PlayerPrefManager::ConePalette(world), {}};
    if (saved.key == PlayerPrefManager::KEY_SETTING_VALUE)
        return {false, 0, engine::WriteRecordJson(PlayerPrefManager::GetSettingData(world))};
    if (saved.key == PlayerPrefManager::KEY_SHOP_VALUE)
        return {false, 0, engine::WriteRecordJson(PlayerPrefManager::GetShopData(world, catalogue))};
    // A key the game does not know comes back as stored, with its own kind.
    return {saved.isInt, saved.intValue, saved.text};
}

// get and dump: the store opened to look only, which makes, moves and writes nothing.
int Look(const std::string& path, const std::optional<std::string>& key, const std::vector<ShopItemData>& catalogue) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::fprintf(stderr, "hideseek: there is no saved data at %s\n", path.c_str());
        return 1;
    }
    auto store = engine::PreferenceStore::OpenReadOnly(path);
    if (store->Unusable()) return 1;  // the warning said why
    engine::World reader;  // reads the store as a match's world would: no objects, no systems
    // The world gets a bare pointer; store is declared before reader and so outlives it.
    engine::InstallPreferences(reader, store.get());
    engine::JsonWriter w;
    w.BeginObject();
    bool found = false;
    for (const auto& saved : store->All()) {
        if (key && saved.key != *key) continue;
        found = true;
        const Reading r = ReadAsTheGame(reader, saved, catalogue);
        if (key) {
            // get prints the bare value, text without quotes, and stops at the first match; the
            // JSON writer's text is printed for dump alone.
            std::printf("%s\n", r.isInt ? std::to_string(r.number).c_str() : r.text.c_str());
            break;
        }
        w.Key(saved.key);
        if (r.isInt)
            w.Int(r.number);
        else
            w.String(r.text);
    }
    w.EndObject();
    // An empty store is no fault for dump, which prints an empty object; get needs its key to be
    // there.
    if (key && !found) {
        std::fprintf(stderr, "hideseek: no saved value '%s'\n", key->c_str());
        return 1;
    }
    if (!key) std::printf("%s\n", w.Text().c_str());
    return 0;
}

struct PrefsFlags {
    std::string key, value;
    CommonFlags common;

    std::string Path() const { return common.prefsPath.empty() ? engine::DefaultPreferencePath() : common.prefsPath; }
    // The catalogue, when what is read holds the saved shop.
    std::vector<ShopItemData> Catalogue(bool all) const {
        // dump may meet the shop record while its key field is empty, so it passes true; get and
        // set load the catalogue only for the shop key.
        return all || key == PlayerPrefManager::KEY_SHOP_VALUE ? LoadCatalogue(common.contentRoot)
                                                                : std::vector<ShopItemData>();
    }
};

int Reset(const PrefsFlags& f) {
    auto store = engine::PreferenceStore::Open(f.Path());
    if (!store->DeleteAll()) {
        std::fprintf(stderr, "hideseek: saved data could not be reset\n");
        return 1;
    }
    std::printf("saved data at %s reset\n", store->Path().c_str());
    return 0;
}

// prefs VERB with its operands, which run `run`.
Command PrefsCommand(const std::string& verb, std::vector<std::string> operands, std::string about,
                     std::function<int(const PrefsFlags&)> run) {
    // Shared because the flag table writes into these fields when the command line is parsed,
    // after this function has returned; the copy held by run keeps them alive until the handler
    // reads them.
    auto f = std::make_shared<PrefsFlags>();
    Command c;
    c.words = {"prefs", verb};
    c.synopsis = "prefs " + verb;
    c.about = std::move(about);
    // Operand 0 goes to key and operand 1 to value, so a verb can take at most two.
    std::string* into[] = {&f->key, &f->value};
    for (size_t i = 0; i < operands.size(); ++i) {
        c.synopsis += " " + operands[i];
        c.flags.Take(operands[i], *into[i], "prefs " + verb + " needs a " + operands[i]);
    }
    AddCommonFlags(c.flags, f->common);
    c.run = [f, run = std::move(run)] { return run(*f); };
    return c;
}

}  // namespace

std::vector<Command> PrefsCommands() {
    const std::string none = " Exit status 1 when there is no saved data or the file cannot be used.";
    return {
        PrefsCommand("dump", {},
                     "Print every saved key and what the game reads under it, as one JSON object, with the game's "
                     "warning for a damaged value; makes, moves and writes nothing." + none,
                     [](const PrefsFlags& f) { return Look(f.Path(), std::nullopt, f.Catalogue(true)); }),
        PrefsCommand("get", {"KEY"},
                     "Print what the game reads under KEY, as dump does. Exit status 1 when there is no such value, "
                     "no saved data, or the file cannot be used.",
                     [](const PrefsFlags& f) { return Look(f.Path(), f.key, f.Catalogue(false)); }),
        PrefsCommand("set", {"KEY", "VALUE"},
                     "Save VALUE under KEY; refuses, with exit status 1 and the reason, a value the game would read "
                     "as damaged.",
                     [](const PrefsFlags& f) { return SetValue(f.Path(), f.key, f.value, f.Catalogue(false)); }),
        PrefsCommand("reset", {}, "Delete every saved key.", Reset),
    };
}

}  // namespace app
