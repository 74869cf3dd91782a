#include <charconv>
#include <cstdio>
#include <limits>

#include "app/commands.h"
#include "engine/core/json_writer.h"
#include "engine/io/record_json.h"
#include "engine/prefs/preference_store.h"
#include "game/ui/player_pref_manager.h"

namespace app {

namespace {

bool ParseInt32(const std::string& text, int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The game's own keys have a fixed kind; records must read back as their record.
int SetValue(engine::PreferenceStore& store, const std::string& key, const std::string& value) {
    std::string error;
    bool asInt;
    if (key == PlayerPrefManager::KEY_COIN || key == PlayerPrefManager::KEY_LEVEL) {
        asInt = true;
    } else if (key == PlayerPrefManager::KEY_CONE_PALETTE) {
        if (value != "0" && value != "1") throw UsageError{key + " is 0 (the game's colours) or 1 (colour-safe), not '" + value + "'"};
        asInt = true;
    } else if (key == PlayerPrefManager::KEY_SETTING_VALUE) {
        SettingSaveData check(0, true, true);
        if (!engine::ReadRecordJson(value, check, error)) throw UsageError{key + " must be settings JSON: " + error};
        asInt = false;
    } else if (key == PlayerPrefManager::KEY_SHOP_VALUE) {
        ShopSaveData check;
        if (!engine::ReadRecordJson(value, check, error)) throw UsageError{key + " must be shop JSON: " + error};
        asInt = false;
    } else {
        int32_t probe = 0;
        asInt = store.HasKey(key) ? store.GetInt(key).has_value() : ParseInt32(value, probe);
    }
    bool ok;
    if (asInt) {
        int32_t v = 0;
        if (!ParseInt32(value, v)) throw UsageError{key + " holds a whole number, not '" + value + "'"};
        ok = store.SetInt(key, v);
    } else {
        ok = store.SetString(key, value);
    }
    if (!ok) {
        std::fprintf(stderr, "hideseek: %s was not saved\n", key.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunPrefsCommand(Args& args) {
    std::string prefsPath;
    std::vector<std::string> words;
    while (!args.Empty()) {
        const std::string w = args.Take();
        if (w == "--prefs")
            prefsPath = args.TakeValue(w);
        else if (w == "--content")
            args.TakeValue(w);  // accepted everywhere, unused here
        else
            words.push_back(w);
    }
    if (words.empty()) throw UsageError{"prefs needs dump, get KEY, set KEY VALUE or reset"};
    const std::string verb = words[0];
    const size_t expected = verb == "get" ? 2 : verb == "set" ? 3 : 1;
    if ((verb != "dump" && verb != "get" && verb != "set" && verb != "reset") || words.size() != expected)
        throw UsageError{"prefs needs dump, get KEY, set KEY VALUE or reset"};

    auto store = engine::PreferenceStore::Open(prefsPath.empty() ? engine::DefaultPreferencePath() : prefsPath);
    if (verb == "dump") {
        engine::JsonWriter w;
        w.BeginObject();
        for (const auto& e : store->All()) {
            w.Key(e.key);
            if (e.isInt)
                w.Int(e.intValue);
            else
                w.String(e.text);
        }
        w.EndObject();
        std::printf("%s\n", w.Text().c_str());
        return 0;
    }
    if (verb == "get") {
        const std::string& key = words[1];
        // Read as stored, whole number or text, so that text is not taken
        // for a damaged number.
        for (const auto& e : store->All()) {
            if (e.key != key) continue;
            if (e.isInt)
                std::printf("%lld\n", static_cast<long long>(e.intValue));
            else
                std::printf("%s\n", e.text.c_str());
            return 0;
        }
        std::fprintf(stderr, "hideseek: no saved value '%s'\n", key.c_str());
        return 1;
    }
    if (verb == "set") return SetValue(*store, words[1], words[2]);
    if (!store->DeleteAll()) {
        std::fprintf(stderr, "hideseek: saved data could not be reset\n");
        return 1;
    }
    std::printf("saved data at %s reset\n", store->Path().c_str());
    return 0;
}

}  // namespace app
