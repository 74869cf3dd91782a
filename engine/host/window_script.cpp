/*
 * Parses a window script into a list of actions, one for each line that holds more than a comment.
 * ParseWindowScript cuts the line into words, finds the verb in a table, then checks and stores
 * that verb's arguments. It stops at the first bad line with the file name and line number, so
 * mistakes show up before a window opens. Nothing is run here; key names are checked through
 * KeyCodeByName but stored as names.
 */
#include "engine/host/window_script.h"

#include <SDL2/SDL_keycode.h>

#include <charconv>
#include <sstream>
#include <utility>

namespace engine {

namespace {

bool ParseNumber(const std::string& word, double& value) {
    // The whole word has to be a number: '5s' is refused although it begins with one. from_chars
    // also ignores the locale, so the decimal sign is a point everywhere.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

// Names are matched exactly, in lower case. An unknown name gives 0, which no key in the table
// has, so callers can test the result like a bool.
int KeyCodeByName(const std::string& name) {
    static const std::pair<const char*, int> kKeys[] = {
        {"escape", SDLK_ESCAPE}, {"w", SDLK_w},       {"a", SDLK_a},         {"s", SDLK_s},
        {"d", SDLK_d},           {"up", SDLK_UP},     {"down", SDLK_DOWN},   {"left", SDLK_LEFT},
        {"right", SDLK_RIGHT},   {"f11", SDLK_F11},   {"return", SDLK_RETURN}, {"space", SDLK_SPACE},
    };
    for (const auto& [keyName, code] : kKeys)
        if (name == keyName) return code;
    return 0;
}

bool ParseWindowScript(const std::string& text, const std::string& fileName, std::vector<ScriptAction>& actions,
                       std::string& error) {
    using Kind = ScriptAction::Kind;
    static const std::pair<const char*, Kind> kVerbs[] = {
        {"wait", Kind::Wait},           {"wait-for", Kind::WaitFor}, {"wait-ready", Kind::WaitReady}, {"click", Kind::Click},
        {"press", Kind::Press},         {"drag", Kind::Drag},        {"release", Kind::Release},
        {"key", Kind::Key},             {"hold", Kind::Hold},        {"autopilot", Kind::Autopilot}, {"close-ad", Kind::CloseAd},
        {"level", Kind::Level},         {"size", Kind::Size},
        {"screenshot", Kind::Screenshot}, {"print", Kind::Print},    {"quit", Kind::Quit},
    };
    // Collected apart from `actions`, so a script that fails halfway leaves the caller's list as
    // it was.
    std::vector<ScriptAction> read;
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        // A '#' starts a comment wherever it stands, so object and file names cannot contain one.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment lines yield no action but are still counted, so messages carry the
        // line number an editor shows.
        if (w.empty()) continue;
        // Returns false, so that a check can set the message and leave the parser in one
        // statement.
        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(number) + ": " + why;
            return false;
        };

        ScriptAction a;
        a.line = number;
        bool known = false;
        for (const auto& [verb, kind] : kVerbs)
            if (w[0] == verb) {
                a.kind = kind;
                known = true;
            }
        if (!known) return fail("unknown action '" + w[0] + "'");
        const size_t args = w.size() - 1;
        // The rest of the line after the verb: names may hold spaces ("ShopItem 3/BuyButton").
        std::string rest = raw.substr(raw.find(w[0]) + w[0].size());
        // If nothing follows the verb, the search gives npos and the erase empties the string. The
        // next line copes as well: npos + 1 wraps round to 0. It also drops the carriage return of
        // Windows line ends.
        rest.erase(0, rest.find_first_not_of(" \t"));
        rest.erase(rest.find_last_not_of(" \t\r") + 1);

        switch (a.kind) {
            case Kind::Wait:
                // Written as a negated comparison so that 'nan', which from_chars accepts as a
                // number, is refused too.
                if (args != 1 || !ParseNumber(w[1], a.seconds) || !(a.seconds >= 0))
                    return fail("wait needs seconds, 0 or more");
                break;
            case Kind::WaitFor: {
                a.seconds = 30;
                double limit = 0;
                // The last word is a time limit if it is a number and a name stands before it.
                // 'wait-for Slot 3' therefore waits 3 seconds for 'Slot', and 'wait-for Slot 3 30'
                // waits for 'Slot 3'. A lone 'wait-for 5' means an object named 5.
                if (args >= 2 && ParseNumber(w.back(), limit)) {
                    if (!(limit > 0)) return fail("wait-for needs a positive time limit");
                    a.seconds = limit;
                    // Searched from the end, so in 'Slot 5 5' the limit is removed and the name
                    // keeps its own 5.
                    rest.erase(rest.rfind(w.back()));
                    rest.erase(rest.find_last_not_of(" \t") + 1);
                }
                if (rest.empty()) return fail("wait-for needs the name of a UI object");
                a.name = rest;
                break;
            }
            case Kind::WaitReady:
                a.seconds = 30;
                // Without an argument the 30 seconds set above stay; a given limit overwrites
                // them.
                if (args > 1 || (args == 1 && (!ParseNumber(w[1], a.seconds) || !(a.seconds > 0))))
                    return fail("wait-ready may take a positive time limit");
                break;
            case Kind::Click:
            case Kind::Print:
                if (rest.empty()) return fail(w[0] + " needs the name of a UI object");
                a.name = rest;
                break;
            case Kind::Press:
            case Kind::Drag:
            case Kind::Release: {
                double x = 0, y = 0;
                if (args != 2 || !ParseNumber(w[1], x) || !ParseNumber(w[2], y) || x < 0 || x > 1 || y < 0 || y > 1)
                    return fail(w[0] + " needs X and Y, fractions of the window from 0 to 1");
                a.x = static_cast<float>(x);
                a.y = static_cast<float>(y);
                break;
            }
            case Kind::Key:
            case Kind::Hold:
                if (args != (a.kind == Kind::Key ? 1u : 2u)) return fail(w[0] == "key" ? "key needs a key name" : "hold needs a key name and seconds");
                // Checked now, so a misspelt key is reported with its line and not in the middle
                // of a run.
                if (!KeyCodeByName(w[1])) return fail("unknown key '" + w[1] + "'");
                a.name = w[1];
                if (a.kind == Kind::Hold && (!ParseNumber(w[2], a.seconds) || !(a.seconds > 0)))
                    return fail("hold needs a positive number of seconds");
                break;
            case Kind::Autopilot: {
                // The count is tested first, which ensures that w[1] exists when it is compared.
                if (args < 1 || args > 2 || (w[1] != "hider" && w[1] != "seeker"))
                    return fail("autopilot needs hider or seeker, and may take a number of matches");
                a.name = w[1];
                double n = 1;
                // The range is tested before the cast, so a number such as 1e300 is refused
                // without being converted to int. The comparison with the cast then rejects
                // fractions: 2.5 becomes 2 and differs.
                if (args == 2 && (!ParseNumber(w[2], n) || n < 1 || n > 1000 || n != static_cast<int>(n)))
                    return fail("autopilot takes 1 to 1000 matches");
                a.count = static_cast<int>(n);
                break;
            }
            case Kind::CloseAd:
                a.seconds = 60;
                if (args > 1 || (args == 1 && (!ParseNumber(w[1], a.seconds) || !(a.seconds > 0))))
                    return fail("close-ad may take a positive time limit");
                break;
            case Kind::Level: {
                double n = -1;
                // Whether a scene with this index exists cannot be told here, as the parser knows
                // nothing of the content.
                if (args != 1 || !ParseNumber(w[1], n) || n < 0 || n > 10000 || n != static_cast<int>(n))
                    return fail("level needs a build index, a whole number from 0");
                a.count = static_cast<int>(n);
                break;
            }
            case Kind::Size: {
                double width = 0, height = 0;
                if (args != 2 || !ParseNumber(w[1], width) || !ParseNumber(w[2], height) || width < 160 || height < 160 ||
                    width > 8192 || height > 8192 || width != static_cast<int>(width) || height != static_cast<int>(height))
                    return fail("size needs a width and a height, whole points from 160 to 8192");
                // The width travels in `count`, the field that also holds matches and build
                // indexes; just the height has a field of its own.
                a.count = static_cast<int>(width);
                a.height = static_cast<int>(height);
                break;
            }
            case Kind::Screenshot:
                // The rest of the line is the file name, so it may contain spaces and needs no
                // quotes.
                if (rest.empty()) return fail("screenshot needs a file name");
                a.name = rest;
                break;
            case Kind::Quit:
                if (args != 0) return fail("quit takes nothing");
                break;
        }
        read.push_back(std::move(a));
    }
    // Reached once every line has passed; an empty script succeeds with an empty list.
    actions = std::move(read);
    return true;
}

}  // namespace engine
