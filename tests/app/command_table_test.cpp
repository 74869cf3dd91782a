// The command table: which command the words name, every flag read with its
// check and message, and the help made from the same declarations.

#include <sstream>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "tests/support/command_test.h"

namespace {

// The words of a command line split at spaces; '' is an empty word.
std::vector<std::string> Words(const std::string& line) {
    // Splitting with >> swallows runs of spaces, so an empty word can't be written as a gap; the
    // marker '' stands in for it, and "--prefs ''" becomes the two words "--prefs" and "". An
    // empty line gives no words at all.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w == "''" ? "" : w);
    return words;
}

// What the table makes of a command line, without running anything: the
// synopsis of the command it names ("help" when it asks for help), or the
// message of the mistake.
struct Reading {
    // Stays empty when the command line is refused.
    std::string command;
    // Stays empty when the line was read or help was asked for, so exactly one of the two fields
    // is filled.
    std::string error;
};

// One Args object goes through both steps: ChooseCommand sees it first, then the chosen command's
// flag table parses it as that step left it. The order matters, because the flags depend on the
// command.
Reading Read(const std::vector<app::Command>& commands, const std::string& line) {
    app::Args args(Words(line));
    try {
        const app::Chosen chosen = app::ChooseCommand(commands, args);
        // Help can be asked for before a single command is settled, as in "--help prefs", so this
        // returns ahead of taking the first command below.
        if (chosen.help) return {"help", ""};
        // at() throws on an empty list, and that exception is not a UsageError, so it would fail
        // the test instead of passing for a user's mistake.
        const app::Command& command = *chosen.commands.at(0);
        std::string joined;
        // Joins the words with single spaces, such as "prefs get"; a command without words gives
        // an empty string.
        for (const std::string& w : command.words) joined += (joined.empty() ? "" : " ") + w;
        // Parse returns true when it met a request for help and false when the words were read; a
        // mistake leaves it as a UsageError.
        if (command.flags.Parse(args, joined)) return {"help", ""};
        return {command.synopsis, ""};
    } catch (const app::UsageError& e) {
        return {"", e.message};
    }
}

// Help text is wrapped and indented, while the declarations hold plain sentences. Turning each run
// of spaces and line breaks into one space lets the two be compared: "a\n      b" becomes "a b".
std::string Squeezed(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
    return out;
}

// A flag that takes a value shows with its placeholder, as "--prefs PATH"; a switch has an empty
// value and shows as its bare name.
std::string Shown(const app::Flag& f) { return f.value.empty() ? f.name : f.name + " " + f.value; }

TEST(CommandTable, GoodCommandLinesNameTheirCommand) {
    const std::vector<app::Command> commands = app::AllCommands();
    // Several values sit right on a limit: the largest 64-bit seed, 256 jobs, 100000 matches for
    // sim and 10000000 for soak. The table of bad lines below goes one past each of them.
    const std::pair<const char*, const char*> cases[] = {
        {"", "[window options]"},
        {"--window --level 2 --script s.txt --screenshot p.png --size 800x600 --no-vsync --fps 60 --frame-time 0.02 "
         "--seed 5 --ads no-fill --trace --quiet --prefs p --content c",
         "[window options]"},
        // --headless anywhere among the words.
        {"--level 1 --headless --mode seeker --matches 3 --then next --shop buy:2 --shop select:2 --settings sound "
         "--settings joystick:0.5 --seed 18446744073709551615 --seconds 30 --frame-time 0.25 --ads close-early",
         "--headless [--level N | --scene FILE] [options]"},
        {"--headless --scene s.json --frames 0", "--headless [--level N | --scene FILE] [options]"},
        {"sim --matches 100000 --level all --mode hider --jobs 256 --seed 0 --json --heatmap d --prefs p",
         "sim --matches N [options]"},
        {"soak --matches 10000000 --mode both --jobs 1 --level 3 --content c", "soak --matches N [options]"},
        {"prefs dump", "prefs dump"},
        {"prefs get --prefs p COIN", "prefs get KEY"},
        {"prefs set COIN -5", "prefs set KEY VALUE"},
        {"prefs reset --prefs p", "prefs reset"},
        {"level check --all", "level check FILE | --all"},
        {"level check f.json --content c", "level check FILE | --all"},
        {"sound export d", "sound export DIR"},
        {"asset validate f.json --type ShopDataAsset", "asset validate FILE [--type NAME]"},
        {"asset make", "asset make [DIR]"},
        {"asset new Menu d", "asset new MENU_PATH [DIR]"},
        // Help, of everything or of some commands; it is asked for before anything is checked.
        {"--help", "help"},
        {"-h", "help"},
        {"help sim", "help"},
        {"--help prefs", "help"},
        {"prefs --help", "help"},
        {"sim --matches 0 --help", "help"},
        {"--headless --level 2 --help", "help"},
    };
    for (auto [line, command] : cases) {
        const Reading r = Read(commands, line);
        // The message is compared first because a refused line leaves the command empty; the
        // failure then tells why it was refused.
        EXPECT_EQ(r.error, "") << line;
        EXPECT_EQ(r.command, command) << line;
    }
}

TEST(CommandTable, BadCommandLinesSayWhichFlagAndWhy) {
    const std::vector<app::Command> commands = app::AllCommands();
    // The same flag can have other rules under another command: "--mode both" is refused with
    // --headless but good for sim, and --matches ends at 100000 for sim but at 10000000 for soak.
    // A value that begins with a dash, as in "--level -1", is still read as the flag's value, so
    // the message speaks of the number and not of a missing value.
    const std::pair<const char*, const char*> cases[] = {
        {"--seeds 3", "unknown option '--seeds'"},
        {"--headless --seed", "--seed needs a value"},
        {"--headless --seed 18446744073709551616",
         "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {"--headless --seed -1", "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {"--headless --level -1", "--level needs a whole number from 0 to 2147483647, not '-1'"},
        {"--headless --frames 1e3", "--frames needs a whole number from 0 to 1892160000, not '1e3'"},
        {"--headless --seconds 0", "--seconds needs a number above 0 and at most 31536000, not '0'"},
        {"--headless --frame-time 0.5", "--frame-time needs a number above 0 and at most 0.25, not '0.5'"},
        {"--headless --frame-time nan", "--frame-time needs a number above 0 and at most 0.25, not 'nan'"},
        {"--headless --mode both", "--mode is hider or seeker, not 'both'"},
        {"--headless --matches 0", "--matches needs a whole number from 1 to 100000, not '0'"},
        {"--headless --then forward", "--then is replay, next, video or replay-catch, not 'forward'"},
        {"--headless --ads sometimes", "--ads is fill, no-fill, fail-load, fail-show or close-early, not 'sometimes'"},
        {"--headless --ads ''", "--ads is fill, no-fill, fail-load, fail-show or close-early, not ''"},
        {"--headless --shop steal:3", "--shop takes buy:ID or select:ID, not 'steal:3'"},
        {"--headless --settings joystick:2", "--settings joystick:V needs a size from 0 to 1 (the slider's range), not '2'"},
        {"--headless --scene ''", "--scene needs a scene file, not an empty word"},
        {"--size 100x960", "--size's width needs a whole number from 160 to 8192, not '100'"},
        {"--size 540x9000", "--size's height needs a whole number from 160 to 8192, not '9000'"},
        {"--size big", "--size is WIDTHxHEIGHT, like 540x960, not 'big'"},
        {"--fps 0", "--fps needs a whole number from 1 to 1000, not '0'"},
        {"--screenshot ''", "--screenshot needs a picture file, not an empty word"},
        {"--prefs ''", "--prefs needs the saved data's file, not an empty word"},
        {"extra", "unknown option 'extra'"},
        {"sim --matches 100001", "--matches needs a whole number from 1 to 100000, not '100001'"},
        {"sim --matches 2 --mode both-ways", "--mode is hider, seeker or both, not 'both-ways'"},
        {"sim --matches 2 --jobs 257", "--jobs needs a whole number from 1 to 256, not '257'"},
        {"sim --matches 2 --heatmap ''", "--heatmap needs a folder, not an empty word"},
        {"sim --matches 2 --content ''", "--content needs the content folder, not an empty word"},
        {"sim --matches 2 --fast", "unknown option '--fast'"},
        {"soak --matches 10000001", "--matches needs a whole number from 1 to 10000000, not '10000001'"},
        {"soak --matches 2 --json", "unknown option '--json'"},
        {"prefs", "prefs needs dump, get KEY, set KEY VALUE or reset"},
        {"prefs frobnicate", "prefs needs dump, get KEY, set KEY VALUE or reset"},
        {"prefs get", "prefs get needs a KEY"},
        {"prefs set COIN", "prefs set needs a VALUE"},
        {"prefs set COIN 1 2", "prefs set takes KEY and VALUE, not also '2'"},
        {"prefs dump --all", "unknown option '--all'"},
        {"level", "level needs check FILE | --all"},
        {"level check a.json b.json", "level check takes one FILE, not 'a.json' and 'b.json'"},
        {"sound export", "sound export needs a DIR to write the clips to"},
        {"sound export a b", "sound export takes one DIR, not 'a' and 'b'"},
        {"asset validate", "asset validate needs a FILE"},
        {"asset validate f.json --type", "--type needs a value"},
        {"asset new", "asset new needs a MENU_PATH such as \"Firebase Data/Event Data\""},
        {"asset frob", "asset needs validate FILE [--type NAME], make [DIR] or new MENU_PATH [DIR]"},
        {"--help frob", "there is no command 'frob'"},
    };
    // Messages are compared whole. A line accepted by mistake gives an empty error, which matches
    // none of the cases.
    for (auto [line, message] : cases) EXPECT_EQ(Read(commands, line).error, message) << line;
}

// Each typed flag keeps what it read where it was declared, and --help stops
// the reading before anything is checked.
TEST(CommandTable, EachKindOfFlagKeepsItsValue) {
    // The table writes into these variables when Parse runs, so they are declared before it and
    // outlive it.
    int count = 0;
    int64_t big = 0;
    uint64_t seed = 0;
    std::optional<uint64_t> maybe;
    double share = 0;
    std::string name, word, choice, first, second = "unset";
    bool on = false;
    app::FlagTable t;
    // The upper bound 1 << 40 does not fit in 32 bits, which shows that Number keeps the full
    // width of an int64_t. Take with a message declares a needed operand; without one the operand
    // may be left out.
    t.Number("--count", "N", "", count, 1, 9)
        .Number("--big", "N", "", big, 0, int64_t{1} << 40)
        .Unsigned("--seed", "N", "", seed)
        .Unsigned("--maybe", "N", "", maybe)
        .Positive("--share", "S", "", share, 1)
        .Name("--name", "FILE", "", name, "a file")
        .Text("--word", "W", "", word)
        .Choice("--pick", "", choice, {"a", "b"})
        .Switch("--on", "", on)
        .Take("FIRST", first, "needs FIRST")
        .Take("SECOND", second);
    // The numbers given for --count, --big and --seed are the largest allowed: 9, 2^40 =
    // 1099511627776 and 2^64 - 1. The word after --word is "-x", which must be kept as its value
    // and not be looked up as a flag.
    app::Args args(Words("one --count 9 --big 1099511627776 --seed 18446744073709551615 --maybe 0 --share 0.5 "
                         "--name f --word -x --pick b --on"));
    ASSERT_FALSE(t.Parse(args, "test"));
    EXPECT_EQ(count, 9);
    EXPECT_EQ(big, int64_t{1} << 40);
    EXPECT_EQ(seed, UINT64_MAX);
    // A given 0 must differ from a flag left out, which would leave the optional empty.
    EXPECT_EQ(maybe, std::optional<uint64_t>(0));
    EXPECT_EQ(share, 0.5);
    EXPECT_EQ(name, "f");
    EXPECT_EQ(word, "-x");
    EXPECT_EQ(choice, "b");
    EXPECT_TRUE(on);
    EXPECT_EQ(first, "one");
    EXPECT_EQ(second, "unset") << "an operand left out keeps its default";

    // Both other words are mistakes: 0 lies below the range 1 to 9, and --nonsense is not
    // declared. The bad count even stands before --help, so a reader that checked each word as it
    // came would throw here.
    app::Args help(Words("--count 0 --help --nonsense"));
    EXPECT_TRUE(t.Parse(help, "test"));
    // The variable first still holds "one" from the first reading, so the missing operand has to
    // be noticed from the words of this line, not from an empty variable.
    app::Args missing(Words("--on"));
    try {
        t.Parse(missing, "test");
        ADD_FAILURE() << "FIRST is needed";
    } catch (const app::UsageError& e) {
        EXPECT_EQ(e.message, "needs FIRST");
    }
}

TEST(CommandTable, EveryDeclaredFlagShowsInTheHelpWithWhatItDoes) {
    const std::vector<app::Command> commands = app::AllCommands();
    const std::string whole = app::UsageText(commands);
    for (const app::Command& c : commands) {
        const std::string own = app::CommandUsage({&c});
        // The line break at the end makes the synopsis match as a whole line, so one that merely
        // begins another line does not count.
        EXPECT_NE(whole.find("  hideseek " + c.synopsis + "\n"), std::string::npos) << c.synopsis;
        EXPECT_NE(Squeezed(whole).find(Squeezed(c.about)), std::string::npos) << c.synopsis;
        for (const app::Operand& o : c.flags.Operands())
            EXPECT_NE(c.synopsis.find(o.name), std::string::npos) << c.synopsis << ": " << o.name;
        for (const app::Flag& f : c.flags.Flags()) {
            // A flag with sameAs points to another command's description instead of repeating it.
            // The command's own help must show the flag and the reference; the search for the full
            // description is skipped.
            if (!f.sameAs.empty()) {
                EXPECT_NE(own.find(Shown(f)), std::string::npos) << c.synopsis << ": " << f.name;
                EXPECT_NE(own.find(" as for " + f.sameAs), std::string::npos) << c.synopsis << ": " << f.name;
                continue;
            }
            // The description has to follow the flag's name and placeholder directly, so the right
            // words beside the wrong flag do not pass.
            const std::string told = Squeezed(Shown(f) + " " + f.help);
            EXPECT_NE(Squeezed(own).find(told), std::string::npos) << c.synopsis << ": " << told;
            EXPECT_NE(Squeezed(whole).find(told), std::string::npos) << c.synopsis << ": " << told;
        }
    }
    // The options of every command are told once in the whole text.
    for (const char* shared : {"        --prefs PATH ", "        --content DIR "}) {
        // The leading spaces and the one after the placeholder pick out the line that describes
        // the option, not a mention of it elsewhere. The second search starts one character
        // further on, so it finds a repeat but not the same place again.
        const size_t at = whole.find(shared);
        ASSERT_NE(at, std::string::npos) << shared;
        EXPECT_EQ(whole.find(shared, at + 1), std::string::npos) << shared;
    }
    // Lines fit 79 columns, unless one word is longer.
    std::istringstream lines(whole);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 79) {
            // A long line is accepted when no space is left in it after squeezing, because a
            // single word cannot be wrapped.
            EXPECT_EQ(Squeezed(line).find(' '), std::string::npos) << line;
        }
    }
}

using CommandHelpTest = test::CommandTest;

TEST_F(CommandHelpTest, TheBinaryPrintsTheHelpOfTheTable) {
    const std::vector<app::Command> commands = app::AllCommands();
    const test::Outcome all = Hideseek("--help");
    EXPECT_EQ(all.status, 0);
    // The program's output must equal the text built inside the test byte for byte, line breaks
    // included.
    EXPECT_EQ(all.out, app::UsageText(commands));
    for (const app::Command& c : commands) {
        // Without words to put before it, the call would be a plain --help again, which prints the
        // help of the whole table and not of this command.
        if (c.words.empty()) continue;
        std::string words;
        // The space after each word also parts the last one from --help, giving "prefs get
        // --help".
        for (const std::string& w : c.words) words += w + " ";
        const test::Outcome own = Hideseek(words + "--help");
        EXPECT_EQ(own.status, 0) << words;
        EXPECT_EQ(own.out, app::CommandUsage({&c})) << words;
    }
}

}  // namespace
