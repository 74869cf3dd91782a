// hideseek --help, made from the commands' own declarations.

#include <algorithm>
#include <sstream>

#include "app/commands.h"

namespace app {

namespace {

constexpr size_t kWidth = 79;
constexpr size_t kTextIndent = 6;   // what a command does
constexpr size_t kFlagIndent = 8;   // its flags
constexpr size_t kFlagHelp = 27;    // where a flag's help begins

// `text` in lines of at most kWidth, each begun with `indent` spaces; the first
// line continues `out`'s last one when `out` ends short of `indent`.
void Wrap(std::string& out, const std::string& text, size_t indent) {
    std::istringstream words(text);
    size_t column = out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    if (column > indent) {
        out += '\n';
        column = 0;
    }
    out.append(indent - column, ' ');
    column = indent;
    bool lineEmpty = true;
    for (std::string word; words >> word;) {
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    out += '\n';
}

std::string Shown(const Flag& f) { return f.value.empty() ? f.name : f.name + " " + f.value; }

void AddFlag(std::string& out, const Flag& f) {
    out.append(kFlagIndent, ' ');
    out += Shown(f);
    if (kFlagIndent + Shown(f).size() + 2 > kFlagHelp) out += '\n';  // too long to share a line with its help
    Wrap(out, f.help, kFlagHelp);
}

void AddFlags(std::string& out, const FlagTable& table, bool everyCommand) {
    std::vector<std::string> sameAsOrder;
    for (const Flag& f : table.Flags()) {
        if (f.everyCommand != everyCommand) continue;
        if (f.sameAs.empty()) {
            AddFlag(out, f);
        } else if (std::find(sameAsOrder.begin(), sameAsOrder.end(), f.sameAs) == sameAsOrder.end()) {
            sameAsOrder.push_back(f.sameAs);
        }
    }
    // Flags told in full elsewhere, on one line: "--seed N, --trace as for --headless".
    for (const std::string& other : sameAsOrder) {
        std::vector<std::string> shown;
        for (const Flag& f : table.Flags())
            if (f.sameAs == other && f.everyCommand == everyCommand) shown.push_back(Shown(f));
        std::string line = ListOfWords(shown, ", ") + " as for " + other;
        Wrap(out, line, kFlagIndent);
    }
}

void AddCommand(std::string& out, const Command& c) {
    out += "  hideseek " + c.synopsis + "\n";
    if (!c.about.empty()) Wrap(out, c.about, kTextIndent);
    AddFlags(out, c.flags, false);
    if (!c.notes.empty()) Wrap(out, c.notes, kTextIndent);
}

// The options every command takes, from the first command that declares them.
void AddEveryCommandOptions(std::string& out, const std::vector<const Command*>& commands) {
    for (const Command* c : commands)
        for (const Flag& f : c->flags.Flags())
            if (f.everyCommand) {
                out += "\n  Options for every command:\n";
                AddFlags(out, c->flags, true);
                return;
            }
}

std::string UsageOf(const std::vector<const Command*>& commands) {
    std::string out;
    for (const Command* c : commands) {
        if (!out.empty()) out += '\n';
        AddCommand(out, *c);
    }
    AddEveryCommandOptions(out, commands);
    return out;
}

}  // namespace

std::string UsageText(const std::vector<Command>& commands) {
    std::vector<const Command*> all;
    for (const Command& c : commands) all.push_back(&c);
    std::string out = "hideseek: a hide-and-seek game.\n\n" + UsageOf(all);
    out += "\n  hideseek --help [COMMAND]\n";
    Wrap(out, "This text, or only the command's (hideseek sim --help says the same as hideseek --help sim).",
         kTextIndent);
    return out;
}

std::string CommandUsage(const std::vector<const Command*>& commands) { return UsageOf(commands); }

}  // namespace app
