// hideseek --headless: the game without a window, at a fixed frame time.

#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>

#include "app/commands.h"
#include "app/host_flags.h"
#include "game/register_game.h"
#include "engine/host/headless_host.h"
#include "game/autopilot/match_driver.h"

namespace app {

namespace {

// A plain run's length: a year of frames at 60 a second, and the same in game
// seconds, are more than anyone waits for (and fit the frame counter).
constexpr int64_t kMostFrames = int64_t{60} * 60 * 60 * 24 * 365;
// 31,536,000 seconds; at 60 frames each that is the 1,892,160,000 of kMostFrames.
constexpr double kMostSeconds = 60.0 * 60 * 24 * 365;

// --shop buy:ID or select:ID: open the shop from the start screen, turn to the
// cell's page, press its button, and close the shop again.
void AddShopSteps(const std::string& value, MatchFlow& flow) {
    // Without a colon, substr takes the whole text, so `what` can be built before the check below.
    // "buy:7" gives "buy" and 7, and the button pressed is "ShopItem 7/BuyButton".
    const size_t colon = value.find(':');
    const std::string what = value.substr(0, colon);
    if (colon == std::string::npos || (what != "buy" && what != "select"))
        throw UsageError{"--shop takes buy:ID or select:ID, not '" + value + "'"};
    // The flag name passed on includes the action, so a bad number is reported as "--shop buy:ID
    // needs a whole number from 0 to 1000".
    const int id = ParseInt("--shop " + what + ":ID", value.substr(colon + 1), 0, 1000);
    const std::string cell = "ShopItem " + std::to_string(id);
    // The steps are appended as a closed round from the start screen and back to it, so repeated
    // --shop and --settings flags can follow one another in the order given.
    flow.beforeFirstMatch.push_back({"Shop", {}});
    UiStep press(cell + (what == "buy" ? "/BuyButton" : "/SelectButton"));
    // The cell may lie on another page of the shop, so the step also carries the two buttons that
    // turn pages.
    press.previousPage = "ShopScreen/Pages/PreviousPage";
    press.nextPage = "ShopScreen/Pages/NextPage";
    flow.beforeFirstMatch.push_back(press);
    flow.beforeFirstMatch.push_back({"ShopScreen/BackButton", {}});
}

// --settings sound, music, cones or joystick:V: open the settings from the start
// screen, press the sound, music or cone button or set the joystick-size slider to V, and go back.
void AddSettingsSteps(const std::string& value, MatchFlow& flow) {
    // Built first and added at the end, so a bad value throws before any step has been added to
    // the flow.
    UiStep step;
    if (value == "sound") {
        step.target = "SettingScreen/SoundButton";
    } else if (value == "music") {
        step.target = "SettingScreen/MusicButton";
    } else if (value == "cones") {
        step.target = "SettingScreen/ConeButton";
    } else if (value.rfind("joystick:", 0) == 0) {
        // 9 is the length of "joystick:", so "joystick:0.5" leaves "0.5".
        const std::string text = value.substr(9);
        float size = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        // The range is written as a negated "inside" test so that NaN, which fails every
        // comparison, is refused too.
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

// What the flags of --headless set.
struct HeadlessFlags {
    // The level, scene, frames and seconds flags write here directly; the other settings are
    // copied in by RunHeadless.
    engine::HeadlessOptions options;
    HostFlags host;
    CommonFlags common;
    // Needed because --level 0 leaves the same value as no --level at all. framesGiven and
    // secondsGiven likewise record that a flag was given, whatever its value.
    bool levelGiven = false;
    // Empty means a plain run without a match driver.
    std::string mode;
    int matches = 1;
    MatchFlow flow;
    std::string then;  // the button after every match, the last too; empty: replay, and nothing after the last
    bool framesGiven = false, secondsGiven = false;
};

// Rules that concern two flags are checked here and not in their readers, because the flags may
// come in any order and a reader cannot know what follows.
int RunHeadless(HeadlessFlags& f) {
    engine::HeadlessOptions& options = f.options;
    options.components = &GameComponentTypes();
    const HostFlags& host = f.host;
    const std::string& mode = f.mode;
    const int matches = f.matches;
    MatchFlow& flow = f.flow;
    // An empty `then` leaves the flow's own default and presses nothing after the last match.
    if (!f.then.empty()) {
        flow.then = f.then;
        flow.thenAfterLast = true;
    }
    if (f.framesGiven && f.secondsGiven) throw UsageError{"give --frames or --seconds, not both"};
    options.seed = host.seed;
    // Without a given frame time the default of HeadlessOptions stays.
    if (host.frameTime) options.frameTime = *host.frameTime;
    options.ads = host.ads;
    options.trace = host.trace;
    options.quiet = host.quiet;
    options.prefsPath = f.common.prefsPath;
    options.contentRoot = f.common.contentRoot;
    if (f.levelGiven && !options.sceneFile.empty()) throw UsageError{"give --level or --scene, not both"};
    // Compares the number and not whether the flag was given, so --matches 1 without --mode is
    // accepted.
    if (mode.empty() && matches != 1) throw UsageError{"--matches goes with --mode"};
    if (mode.empty() && (flow.thenAfterLast || !flow.beforeFirstMatch.empty()))
        throw UsageError{"--then, --shop and --settings go with --mode"};
    // Matches are played by a driver that the host runs until it is done.
    std::unique_ptr<MatchDriver> driver;
    // The host gets a plain pointer while `driver` in this function owns the object. Both it and
    // the captured references stay valid because the host runs inside the call below.
    options.makeDriver = [&](engine::World& world, uint64_t seed) -> engine::HeadlessDriver* {
        // Without a mode no driver is made, and the run's length comes from the frames or seconds.
        if (mode.empty()) return nullptr;
        // --mode accepts just hider and seeker, so anything that is not "hider" is the seeker
        // here.
        driver = std::make_unique<MatchDriver>(world, mode == "hider" ? GameMode::HIDER : GameMode::SEEKER, matches, seed,
                                               flow);
        return driver.get();
    };
    return engine::RunHeadless(options, stdout);
}

}  // namespace

// c.words is left empty, so the command is not found by its first words but by its --headless
// flag, wherever that stands.
Command HeadlessCommand() {
    auto f = std::make_shared<HeadlessFlags>();
    Command c;
    c.synopsis = "--headless [--level N | --scene FILE] [options]";
    c.about = "Run the game without a window, at a fixed frame time.";
    c.notes = "The last line of output is a JSON summary (with --mode: the result of every match), with the number of "
              "error lines the run logged as \"errors\". Exit status 2 on bad arguments (a number out of its range "
              "among them) or a scene that cannot be loaded; 3 when the matches did not end in the time they are "
              "given; 4 when the run logged an error line (the first is named).";
    FlagTable& t = c.flags;
    // Reading it does nothing, but it must be declared: Unnamed looks for it to find this command,
    // and Parse would refuse it as an unknown option.
    t.Switch("--headless", "without a window (anywhere among the words)", [] {});
    // Uses Value and not Number because the reader has to record levelGiven as well.
    t.Value("--level", "N", "build index of the level (default 0)", [f](const std::string& text) {
        f->options.level = ParseInt("--level", text, 0, INT_MAX);
        f->levelGiven = true;
    });
    // Bound by reference into *f, which the shared pointer in c.run keeps alive along with the
    // command.
    t.Name("--scene", "FILE", "a scene file instead of a level of the build", f->options.sceneFile, "a scene file");
    t.Choice("--mode",
             "let the autopilot play whole matches in this role, to the end-of-match screen, loading the level anew "
             "for each",
             f->mode, {"hider", "seeker"});
    t.Number("--matches", "N", "how many matches to play with --mode (default 1)", f->matches, 1, 100000);
    t.Choice("--then",
            "after each match, press this button of the end screen (default: replay, and nothing after the last "
            "match); replay-catch first watches \"See how\" where the end screen offers it (the player caught, or "
            "hiders left when the clock ran out), then replays",
             f->then, {"replay", "next", "video", "replay-catch"});
    t.Value("--shop", "buy:ID | select:ID",
            "before the first match, open the shop from the start screen and buy or equip body ID (may be repeated)",
            [f](const std::string& text) { AddShopSteps(text, f->flow); });
    t.Value("--settings", "sound | music | cones | joystick:V",
            "before the first match, open the settings from the start screen, switch sound, music or the cones' "
            "colour-safe palette, or set the joystick size to V (0 to 1), and go back (may be repeated; the settings "
            "are saved)",
            [f](const std::string& text) { AddSettingsSteps(text, f->flow); });
    t.Value("--frames", "N", "run N frames, or", [f](const std::string& text) {
        // int64_t{0} picks the 64-bit ParseInt; a plain 0 beside kMostFrames would leave the two
        // overloads ambiguous.
        f->options.frames = ParseInt("--frames", text, int64_t{0}, kMostFrames);
        f->framesGiven = true;
    });
    t.Value("--seconds", "S",
            "run S seconds of game time (default 10; with --mode the matches decide, and this is not needed)",
            [f](const std::string& text) {
                f->options.seconds = ParsePositive("--seconds", text, kMostSeconds);
                f->secondsGiven = true;
            });
    AddHostFlags(t, f->host, "seconds per frame (default 1/60)");
    AddCommonFlags(t, f->common);
    // Runs after Parse has filled *f. RunHeadless takes it without const because it completes the
    // options and the flow in place.
    c.run = [f] { return RunHeadless(*f); };
    return c;
}

}  // namespace app
