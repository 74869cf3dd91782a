#include <charconv>
#include <climits>
#include <cstdio>

#include "app/commands.h"
#include "app/host_flags.h"
#include "engine/host/headless_host.h"
#include "game/autopilot/match_driver.h"

namespace app {

namespace {

// A plain run's length: a year of frames at 60 a second, and the same in game
// seconds, are more than anyone waits for (and fit the frame counter).
constexpr int64_t kMostFrames = int64_t{60} * 60 * 60 * 24 * 365;
constexpr double kMostSeconds = 60.0 * 60 * 24 * 365;

// --shop buy:ID or select:ID: open the shop from the start screen, turn to the
// cell's page, press its button, and close the shop again.
void AddShopSteps(const std::string& value, MatchFlow& flow) {
    const size_t colon = value.find(':');
    const std::string what = value.substr(0, colon);
    if (colon == std::string::npos || (what != "buy" && what != "select"))
        throw UsageError{"--shop takes buy:ID or select:ID, not '" + value + "'"};
    const int id = ParseInt("--shop " + what + ":ID", value.substr(colon + 1), 0, 1000);
    const std::string cell = "ShopItem " + std::to_string(id);
    flow.beforeFirstMatch.push_back({"Shop", {}});
    UiStep press(cell + (what == "buy" ? "/BuyButton" : "/SelectButton"));
    press.previousPage = "ShopScreen/Pages/PreviousPage";
    press.nextPage = "ShopScreen/Pages/NextPage";
    flow.beforeFirstMatch.push_back(press);
    flow.beforeFirstMatch.push_back({"ShopScreen/BackButton", {}});
}

// --settings sound, music, cones or joystick:V: open the settings from the start
// screen, press the sound, music or cone button or set the joystick-size slider to V, and go back.
void AddSettingsSteps(const std::string& value, MatchFlow& flow) {
    UiStep step;
    if (value == "sound") {
        step.target = "SettingScreen/SoundButton";
    } else if (value == "music") {
        step.target = "SettingScreen/MusicButton";
    } else if (value == "cones") {
        step.target = "SettingScreen/ConeButton";
    } else if (value.rfind("joystick:", 0) == 0) {
        const std::string text = value.substr(9);
        float size = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || !(size >= 0 && size <= 1))
            throw UsageError{"--settings joystick:V needs a size from 0 to 1 (the slider's range), not '" + text + "'"};
        step.target = "SettingScreen/JoystickSlider";
        step.sliderValue = size;
    } else {
        throw UsageError{"--settings takes sound, music, cones or joystick:V, not '" + value + "'"};
    }
    flow.beforeFirstMatch.push_back({"Setting", {}});
    flow.beforeFirstMatch.push_back(step);
    flow.beforeFirstMatch.push_back({"SettingScreen/BackButton", {}});
}

}  // namespace

int RunHeadlessCommand(Args& args) {
    engine::HeadlessOptions options;
    HostFlags host;
    bool levelGiven = false;
    std::string mode;
    int matches = 1;
    MatchFlow flow;
    bool lengthGiven = false;
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--headless") {
        } else if (flag == "--level") {
            options.level = ParseInt(flag, args.TakeValue(flag), 0, INT_MAX);
            levelGiven = true;
        } else if (flag == "--scene") {
            options.sceneFile = TakeName(args, flag, "a scene file");
        } else if (TakeHostFlag(flag, args, host)) {
        } else if (flag == "--frames") {
            if (lengthGiven) throw UsageError{"give --frames or --seconds, not both"};
            options.frames = ParseInt(flag, args.TakeValue(flag), int64_t{0}, kMostFrames);
            lengthGiven = true;
        } else if (flag == "--seconds") {
            if (lengthGiven) throw UsageError{"give --frames or --seconds, not both"};
            options.seconds = ParsePositive(flag, args.TakeValue(flag), kMostSeconds);
            lengthGiven = true;
        } else if (flag == "--mode") {
            mode = args.TakeValue(flag);
            if (mode != "hider" && mode != "seeker") throw UsageError{"--mode is hider or seeker, not '" + mode + "'"};
        } else if (flag == "--matches") {
            matches = ParseInt(flag, args.TakeValue(flag), 1, 100000);
        } else if (flag == "--then") {
            flow.then = args.TakeValue(flag);
            if (flow.then != "replay" && flow.then != "next" && flow.then != "video" && flow.then != "replay-catch")
                throw UsageError{"--then is replay, next, video or replay-catch, not '" + flow.then + "'"};
            flow.thenAfterLast = true;
        } else if (flag == "--shop") {
            AddShopSteps(args.TakeValue(flag), flow);
        } else if (flag == "--settings") {
            AddSettingsSteps(args.TakeValue(flag), flow);
        } else {
            throw UsageError{"unknown option '" + flag + "'"};
        }
    }
    options.seed = host.seed;
    if (host.frameTime) options.frameTime = *host.frameTime;
    options.ads = host.ads;
    options.trace = host.trace;
    options.quiet = host.quiet;
    options.prefsPath = host.prefsPath;
    options.contentRoot = host.contentRoot;
    if (levelGiven && !options.sceneFile.empty()) throw UsageError{"give --level or --scene, not both"};
    if (mode.empty() && matches != 1) throw UsageError{"--matches goes with --mode"};
    if (mode.empty() && (flow.thenAfterLast || !flow.beforeFirstMatch.empty()))
        throw UsageError{"--then, --shop and --settings go with --mode"};
    // Matches are played by a driver that the host runs until it is done.
    std::unique_ptr<MatchDriver> driver;
    options.makeDriver = [&](engine::World& world, uint64_t seed) -> engine::HeadlessDriver* {
        if (mode.empty()) return nullptr;
        driver = std::make_unique<MatchDriver>(world, mode == "hider" ? GameMode::HIDER : GameMode::SEEKER, matches, seed,
                                               flow);
        return driver.get();
    };
    return engine::RunHeadless(options, stdout);
}

}  // namespace app
