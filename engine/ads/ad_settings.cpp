/*
 * Reads the ad settings from ads.json and turns a behaviour name into its enum value.
 * LoadAdSettings starts from the defaults and lets a SettingsReader overwrite them key by key;
 * child readers for nested objects write to the same error string. Reading stops at the first
 * problem, so the message describes that one.
 */
#include "engine/ads/ad_settings.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/io/content.h"
#include "engine/io/json_node.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

const char* AdKindName(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }

// __APPLE__ is also defined on macOS, so TARGET_OS_IPHONE is needed to tell iOS apart; a macOS
// build gets Android.
AdPlatform BuildAdPlatform() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return AdPlatform::Ios;
#else
    return AdPlatform::Android;
#endif
}

// Names must match exactly, case included: "fill" is accepted, "Fill" is not. On failure the
// behaviour passed in is left unchanged. A name added to this table must also go into
// kAdBehaviourNames, which the message quotes.
bool ParseAdBehaviour(std::string_view text, AdBehaviour& behaviour, std::string& error) {
    static constexpr std::pair<std::string_view, AdBehaviour> kNames[] = {
        {"", AdBehaviour::AsConfigured},          {"fill", AdBehaviour::Fill},
        {"no-fill", AdBehaviour::NoFill},         {"fail-load", AdBehaviour::FailLoad},
        {"fail-show", AdBehaviour::FailShow},     {"close-early", AdBehaviour::CloseEarly},
    };
    for (const auto& [name, value] : kNames)
        if (name == text) {
            behaviour = value;
            return true;
        }
    error = "unknown ad behaviour '" + std::string(text) + "'; it is one of " + kAdBehaviourNames;
    return false;
}

namespace {

// Reads one settings object, refusing what it does not know; `where` names the
// object in messages ("adUnits.rewarded").
class SettingsReader {
public:
    // Keeps a reference to the error string, which must outlive the reader.
    SettingsReader(JsonNode node, std::string where, std::string& error)
        : node_(node), where_(std::move(where)), error_(error) {}

    // Refusing unknown keys catches misspellings: "loadSecond" would otherwise leave the default
    // in force without a word.
    bool IsObject(const std::vector<std::string>& known) {
        if (!node_.IsObject()) return Fail(where_, "must be an object, not " + Kind(node_));
        for (const std::string& key : node_.MemberNames())
            if (std::find(known.begin(), known.end(), key) == known.end()) return Fail(Path(key), "is not a setting");
        return true;
    }
    // A null value leaves out as it was, which is how defaults survive; the other readers below do
    // the same.
    bool Bool(const char* key, bool& out) {
        const JsonNode v = node_.Member(key);
        if (v.IsNull()) return true;
        if (!v.IsBool()) return Fail(Path(key), "must be true or false, not " + Kind(v));
        out = v.AsBool();
        return true;
    }
    bool Seconds(const char* key, double& out, bool zeroAllowed) {
        const JsonNode v = node_.Member(key);
        if (v.IsNull()) return true;
        if (!v.IsNumber()) return Fail(Path(key), "must be a number of seconds, not " + Kind(v));
        const double s = v.AsDouble();
        // Zero passes for loadSeconds, which may complete at once, but not for adSeconds; -1 is
        // refused for both.
        if (zeroAllowed ? s < 0 : s <= 0)
            return Fail(Path(key), zeroAllowed ? "must be 0 seconds or more" : "must be more than 0 seconds");
        out = s;
        return true;
    }
    bool Id(const char* key, std::string& out) {
        const JsonNode v = node_.Member(key);
        if (v.IsNull()) return true;
        // An empty id is refused rather than taken as a request for the default.
        if (!v.IsString() || v.AsString().empty())
            return Fail(Path(key), "must be an ad unit id (a non-empty string), not " + Kind(v));
        out = v.AsString();
        return true;
    }
    SettingsReader Child(const char* key) { return SettingsReader(node_.Member(key), Path(key), error_); }
    bool Has(const char* key) const { return node_.HasMember(key); }

private:
    // An empty string is named as such, because Id refuses it although its type is right.
    static std::string Kind(const JsonNode& v) {
        return v.IsString() && v.AsString().empty() ? "an empty string" : v.KindName();
    }
    // The root has an empty name, so its keys stand alone, as in "fill"; nested ones become
    // "adUnits.rewarded.ios".
    std::string Path(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }
    // Returns false so that a check can record its message and fail in one statement.
    bool Fail(const std::string& where, const std::string& why) {
        error_ = "ads.json: " + (where.empty() ? std::string() : where + ": ") + why;
        return false;
    }

    JsonNode node_;
    std::string where_;
    std::string& error_;
};

// Either id may be missing; the && chain stops at the first failure, which keeps its message.
bool ReadUnitIds(SettingsReader pair, AdUnitIds& ids) {
    return pair.IsObject({"android", "ios"}) && pair.Id("android", ids.android) && pair.Id("ios", ids.ios);
}

}  // namespace

bool LoadAdSettings(const Content& content, AdSettings& settings, std::string& error) {
    // Clears whatever the caller had before. After a failure, values read ahead of the bad key
    // remain in settings, so they should be used only when this returns true.
    settings = AdSettings{};
    std::string file;
    if (!content.Resolve("ads.json", file, error)) return false;
    std::error_code ec;
    // The error_code overload reports trouble without throwing; a file whose existence cannot be
    // determined also gives the defaults.
    if (!std::filesystem::exists(file, ec)) return true;  // a content folder without ads: the defaults
    JsonDocument doc;
    if (!content.ReadJson("ads.json", doc, error)) return false;
    SettingsReader root(doc.Root(), "", error);
    // The key check comes first, so an unknown key is reported before any value is read.
    if (!root.IsObject({"fill", "loadSeconds", "adSeconds", "rewardWhenWatched", "adUnits"}) ||
        !root.Bool("fill", settings.fill) || !root.Seconds("loadSeconds", settings.loadSeconds, true) ||
        !root.Seconds("adSeconds", settings.adSeconds, false) ||
        !root.Bool("rewardWhenWatched", settings.rewardWhenWatched))
        return false;
    if (!root.Has("adUnits")) return true;
    SettingsReader units = root.Child("adUnits");
    if (!units.IsObject({"rewarded", "interstitial"})) return false;
    // Each pair is optional and is looked up before its reader is made, since IsObject refuses
    // anything that is not an object.
    if (units.Has("rewarded") && !ReadUnitIds(units.Child("rewarded"), settings.rewarded)) return false;
    if (units.Has("interstitial") && !ReadUnitIds(units.Child("interstitial"), settings.interstitial)) return false;
    return true;
}

}  // namespace engine
