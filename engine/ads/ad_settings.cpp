/*
 * Reads the ad network's settings from ads.json and translates the behaviour words of the command
 * line. The JSON is first read into a separate record that starts from the AdSettings defaults,
 * then checked for what the field descriptions cannot express, and only then copied to the
 * caller's settings. A missing file is not an error and leaves the defaults.
 */
#include "engine/ads/ad_settings.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <vector>

#include "engine/io/content.h"
#include "engine/io/fields.h"
#include "engine/io/json_node.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

const char* AdKindName(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }

// The value of TARGET_OS_IPHONE is tested as well because __APPLE__ is also defined on macOS,
// which has to count as Android here.
AdPlatform BuildAdPlatform() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return AdPlatform::Ios;
#else
    return AdPlatform::Android;
#endif
}

// Matches whole words, case included, so "Fill" is refused. On failure the caller's behaviour is
// left as it was.
bool ParseAdBehaviour(std::string_view text, AdBehaviour& behaviour, std::string& error) {
    // A new behaviour needs an entry here and a mention in kAdBehaviourNames, which is written by
    // hand.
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

// The file as its field descriptions read it, the way scene files are read.
// Ids absent from the file keep the defaults (none).
struct UnitIdsRecord {
    // Optional so that an absent id, which keeps the default, can be told from an empty one, which
    // CheckFile refuses.
    std::optional<std::string> android, ios;
    void ApplyTo(AdUnitIds& ids) const {
        if (android) ids.android = *android;
        if (ios) ids.ios = *ios;
    }
    static void DescribeFields(RecordFields<UnitIdsRecord>& f) {
        f.Add("android", &UnitIdsRecord::android);
        f.Add("ios", &UnitIdsRecord::ios);
    }
};

struct UnitsRecord {
    UnitIdsRecord rewarded, interstitial;
    static void DescribeFields(RecordFields<UnitsRecord>& f) {
        f.Add("rewarded", &UnitsRecord::rewarded);
        f.Add("interstitial", &UnitsRecord::interstitial);
    }
};

struct AdsFile {
    // Must stay the first member: members are initialised in order of declaration, and those below
    // copy from it. It has no field description, so it is not a key of the file.
    AdSettings defaults;
    bool fill = defaults.fill;
    double loadSeconds = defaults.loadSeconds;
    double adSeconds = defaults.adSeconds;
    bool rewardWhenWatched = defaults.rewardWhenWatched;
    UnitsRecord adUnits;
    static void DescribeFields(RecordFields<AdsFile>& f) {
        f.Add("fill", &AdsFile::fill);
        f.Add("loadSeconds", &AdsFile::loadSeconds);
        f.Add("adSeconds", &AdsFile::adSeconds);
        f.Add("rewardWhenWatched", &AdsFile::rewardWhenWatched);
        f.Add("adUnits", &AdsFile::adUnits);
    }
};

// What the codecs cannot say: the ranges of the times, and ids that name nothing.
bool CheckFile(const AdsFile& file, FieldContext& ctx) {
    if (file.loadSeconds < 0) {
        FieldPathScope at(ctx, "loadSeconds");
        return ctx.Fail("must be 0 seconds or more");
    }
    // Written as a negated comparison so that a NaN is refused along with 0 and negative values.
    if (!(file.adSeconds > 0)) {
        FieldPathScope at(ctx, "adSeconds");
        return ctx.Fail("must be more than 0 seconds");
    }
    FieldPathScope units(ctx, "adUnits");
    for (const auto& [kind, ids] : {std::pair{"rewarded", &file.adUnits.rewarded}, std::pair{"interstitial", &file.adUnits.interstitial}}) {
        FieldPathScope at(ctx, kind);
        // Each id is a pointer to an optional: the first test skips ids absent from the file, the
        // second looks at the text.
        for (const auto& [platform, id] : {std::pair{"android", &ids->android}, std::pair{"ios", &ids->ios}})
            if (*id && (*id)->empty()) {
                FieldPathScope field(ctx, platform);
                return ctx.Fail("must be an ad unit id, not an empty string");
            }
    }
    return true;
}

}  // namespace

bool LoadAdSettings(const Content& content, AdSettings& settings, std::string& error) {
    // Reset before anything can fail, so after an error the caller holds the defaults rather than
    // older values.
    settings = AdSettings{};
    std::string path;
    if (!content.Resolve("ads.json", path, error)) return false;
    std::error_code ec;
    // This overload reports through ec instead of throwing, and returns false when the query
    // itself fails.
    if (!std::filesystem::exists(path, ec)) return true;  // a content folder without ads: the defaults
    JsonDocument doc;
    if (!content.ReadJson("ads.json", doc, error)) return false;
    FieldContext ctx;
    AdsFile file;
    // The ranges are checked only once the whole record has been read; either step leaves its
    // reason in ctx.
    if (!FieldCodec<AdsFile>::Read(doc.Root(), file, ctx) || !CheckFile(file, ctx)) {
        error = "ads.json: " + ctx.FieldError();
        return false;
    }
    settings.fill = file.fill;
    settings.loadSeconds = file.loadSeconds;
    settings.adSeconds = file.adSeconds;
    settings.rewardWhenWatched = file.rewardWhenWatched;
    // Only ids given in the file are written: with just an android id under rewarded, the ios one
    // keeps its default.
    file.adUnits.rewarded.ApplyTo(settings.rewarded);
    file.adUnits.interstitial.ApplyTo(settings.interstitial);
    return true;
}

}  // namespace engine
