// Which command the words name: a command's own words (sim, prefs get), else
// --headless anywhere, else the game in its window.

#include <cstdio>

#include "app/commands.h"

namespace app {

namespace {

// Commands without words, such as --headless, give an empty text.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// The commands whose words begin with what `args` begins with: the command the
// words name whole, or else every verb of the first word (all of "prefs").
std::vector<const Command*> Named(const std::vector<Command>& commands, const Args& args, bool& whole) {
    const Command* best = nullptr;
    // The longest match wins, so a command {"prefs", "get"} would beat one named just {"prefs"}.
    // The window and headless commands have no words and are left to Unnamed, since an empty list
    // would match anything.
    for (const Command& c : commands)
        if (!c.words.empty() && args.StartsWith(c.words) && (!best || c.words.size() > best->words.size())) best = &c;
    whole = best != nullptr;
    if (best) return {best};
    std::vector<const Command*> verbs;
    if (!args.Empty())
        for (const Command& c : commands)
            if (!c.words.empty() && c.words[0] == args.Peek()) verbs.push_back(&c);
    return verbs;
}

// Commands without words are told apart by a flag they declare, so each must have its marker,
// --headless or --window, in its flag table.
const Command& Unnamed(const std::vector<Command>& commands, const Args& args) {
    const char* marker = args.Contains("--headless") ? "--headless" : "--window";
    for (const Command& c : commands)
        if (c.words.empty() && c.flags.Find(marker)) return c;
    throw UsageError{std::string("no command takes ") + marker};
}

}  // namespace

std::vector<Command> AllCommands() {
    std::vector<Command> all;
    all.push_back(WindowCommand());
    all.push_back(HeadlessCommand());
    for (Command& c : PrefsCommands()) all.push_back(std::move(c));
    all.push_back(LevelCheckCommand());
    all.push_back(SimCommand());
    all.push_back(SoakCommand());
    all.push_back(SoundExportCommand());
    for (Command& c : AssetCommands()) all.push_back(std::move(c));
    return all;
}

// The pointers in the result point into `commands`, which must outlive it. Only the command's
// words and a leading help word are taken from `args`; the rest is left for FlagTable::Parse.
Chosen ChooseCommand(const std::vector<Command>& commands, Args& args) {
    const auto isHelp = [](const std::string& w) { return w == "--help" || w == "-h" || w == "help"; };
    const bool help = !args.Empty() && isHelp(args.Peek());
    // A leading help word is taken first, so "help asset new" then matches like "asset new" but
    // asks for its help. Alone it asks for the help of every command.
    if (help) {
        args.Take();
        if (args.Empty()) return {{}, true};
    }
    bool whole = false;
    const std::vector<const Command*> named = Named(commands, args, whole);
    if (whole) {
        for (size_t i = 0; i < named[0]->words.size(); ++i) args.Take();
        return {named, help};
    }
    if (!named.empty()) {
        // The first word of several verbs, without one of them.
        const std::string first = args.Take();
        if (help || (!args.Empty() && isHelp(args.Peek()))) return {named, true};
        std::vector<std::string> verbs;
        // Cuts the first word and its space off the synopsis: "asset make [DIR]" becomes "make
        // [DIR]". This needs a synopsis that begins with the command's first word.
        for (const Command* c : named) verbs.push_back(c->synopsis.substr(first.size() + 1));
        throw UsageError{first + " needs " + ListOfWords(verbs, " or ")};
    }
    // Help for an unknown word is a mistake and must not fall through to the window's help. Peek
    // is allowed because a help word with nothing after it has returned above.
    if (help && !args.StartsWith({"--headless"}) && !args.StartsWith({"--window"}))
        throw UsageError{"there is no command '" + args.Peek() + "'"};
    return {{&Unnamed(commands, args)}, help};
}

// Help can be found in two places: ChooseCommand sees it before or right after the command's first
// word, and Parse sees --help or -h among the flags.
int RunCommandLine(Args& args) {
    const std::vector<Command> commands = AllCommands();
    const Chosen chosen = ChooseCommand(commands, args);
    if (chosen.help) {
        std::fputs((chosen.commands.empty() ? UsageText(commands) : CommandUsage(chosen.commands)).c_str(), stdout);
        return 0;
    }
    // Without help there is exactly one command here: a whole match, or the one from Unnamed.
    const Command& command = *chosen.commands[0];
    if (command.flags.Parse(args, Joined(command.words))) {
        std::fputs(CommandUsage({&command}).c_str(), stdout);
        return 0;
    }
    return command.run();
}

}  // namespace app
