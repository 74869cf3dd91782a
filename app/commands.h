#pragma once
// The commands of hideseek. Each is declared once: its words, what it does,
// its flags and operands (app/flag_table.h), and what it runs once they are
// read; --help is made from the same declarations (app/usage.cpp).

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/flag_table.h"

namespace app {

struct Command {
    std::vector<std::string> words;  // {"prefs", "get"}; empty for the window and --headless
    std::string synopsis;            // after "hideseek "
    std::string about;               // what it does, told before its flags
    std::string notes;               // told after them: the output, the exit status
    FlagTable flags;
    std::function<int()> run;  // once the flags are read; returns the exit status
};

Command WindowCommand();
Command HeadlessCommand();
std::vector<Command> PrefsCommands();
Command LevelCheckCommand();
Command SimCommand();
Command SoakCommand();
Command SoundExportCommand();
std::vector<Command> AssetCommands();

// Every command, in the order --help tells them.
std::vector<Command> AllCommands();

// The whole --help, and that of some commands (one, or the verbs of one word
// such as prefs), with the options every command takes.
std::string UsageText(const std::vector<Command>& commands);
std::string CommandUsage(const std::vector<const Command*>& commands);

// What the words ask for: the command they name, its words taken from `args`;
// or help, of every command (none named) or of those named. Throws UsageError
// for a first word of several verbs without one of them.
struct Chosen {
    std::vector<const Command*> commands;
    bool help = false;
};
Chosen ChooseCommand(const std::vector<Command>& commands, Args& args);

// Finds the command the words name, reads its flags and runs it (or prints its
// help). Throws UsageError for a mistake.
int RunCommandLine(Args& args);

}  // namespace app
