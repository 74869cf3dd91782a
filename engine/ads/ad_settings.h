#pragma once
// How the ad network stand-in behaves, from content/ads.json, and the ad unit ids
// the game asks it for. A behaviour given on the command line (--ads) overrides
// what the file says about filling and rewarding.

#include <string>
#include <string_view>

namespace engine {

class Content;

enum class AdKind { Rewarded, Interstitial };
const char* AdKindName(AdKind kind);  // "rewarded", "interstitial"

// Which ad unit id of a pair a request uses. Desktop builds count as Android.
enum class AdPlatform { Android, Ios };
AdPlatform BuildAdPlatform();

struct AdUnitIds {
    std::string android;
    std::string ios;
    const std::string& For(AdPlatform platform) const { return platform == AdPlatform::Ios ? ios : android; }
};

struct AdSettings {
    bool fill = true;                // false: every load fails with no fill
    double loadSeconds = 1;          // game seconds from a load to its result, 0 or more
    double adSeconds = 5;            // game seconds an ad plays, more than 0
    bool rewardWhenWatched = true;   // a rewarded ad watched to its end rewards the viewer
    AdUnitIds rewarded;
    AdUnitIds interstitial;
};

// content/ads.json. Absent keys keep the defaults above; without the file every
// key does. False and "ads.json: where: why" on a bad file.
bool LoadAdSettings(const Content& content, AdSettings& settings, std::string& error);

enum class AdBehaviour {
    AsConfigured,  // as ads.json says
    Fill,          // loads, plays to its end: opening, the reward, closed
    NoFill,        // a load fails with a no-fill message
    FailLoad,      // a load fails with a network error
    FailShow,      // loads, but showing it fails
    CloseEarly,    // loads, shows, and the viewer closes it before the reward
};

// "" gives AsConfigured; false and a message naming the known ones otherwise.
bool ParseAdBehaviour(std::string_view text, AdBehaviour& behaviour, std::string& error);
inline constexpr const char* kAdBehaviourNames = "fill, no-fill, fail-load, fail-show or close-early";

// What a failed load or show says.
inline constexpr const char* kAdNoFillMessage = "No fill: the network has no ad for this ad unit";
inline constexpr const char* kAdNetworkErrorMessage = "Network error: the ad server could not be reached";
inline constexpr const char* kAdShowFailedMessage = "The ad could not be shown";
inline constexpr const char* kAdNotLoadedMessage = "The ad is not loaded";
inline constexpr const char* kAdAlreadyShowingMessage = "Another ad is on screen";

}  // namespace engine
