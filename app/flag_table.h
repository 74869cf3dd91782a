#pragma once
// The flags and operands of one hideseek command, each declared once: the
// declaration reads the flag (with its range check and its message) and is
// what --help prints, so the two cannot drift apart.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {

struct Flag {
    std::string name;   // "--seed"
    std::string value;  // how its value is shown, "N"; empty for a flag that takes none
    std::string help;
    // Given the value ("" for a flag that takes none); throws UsageError for a bad one.
    std::function<void(const std::string&)> read;
    std::string sameAs;        // when set, the help only says "as for <sameAs>"
    bool everyCommand = false;  // shown once, among the options of every command
};

// A word of the command that is not a flag, such as the FILE of `level check FILE`.
struct Operand {
    std::string name;     // "FILE"
    std::string missing;  // the message when it is not given; empty when it may be left out
    std::string* out;
};

class FlagTable {
public:
    // A flag with a value that `read` checks and keeps.
    FlagTable& Value(std::string name, std::string value, std::string help, std::function<void(const std::string&)> read);
    // A flag without one.
    FlagTable& Switch(std::string name, std::string help, std::function<void()> set);
    FlagTable& Switch(std::string name, std::string help, bool& out);

    // A whole number from lo to hi.
    FlagTable& Number(std::string name, std::string value, std::string help, int& out, int lo, int hi);
    FlagTable& Number(std::string name, std::string value, std::string help, int64_t& out, int64_t lo, int64_t hi);
    // Any unsigned 64-bit number (a seed).
    FlagTable& Unsigned(std::string name, std::string value, std::string help, uint64_t& out);
    FlagTable& Unsigned(std::string name, std::string value, std::string help, std::optional<uint64_t>& out);
    // A finite number above 0 and at most `most`.
    FlagTable& Positive(std::string name, std::string value, std::string help, double& out, double most);
    // A word that names something (a file, a folder): not empty. `what` is what
    // the message says it needs, "a folder".
    FlagTable& Name(std::string name, std::string value, std::string help, std::string& out, std::string what);
    // Any word, checked later (`--level N|all` against the build).
    FlagTable& Text(std::string name, std::string value, std::string help, std::string& out);
    // One of `choices`; its value is shown as "a|b|c".
    FlagTable& Choice(std::string name, std::string help, std::string& out, std::vector<std::string> choices);

    // The last flag declared is told in the help as "as for `other`", or among
    // the options of every command.
    FlagTable& SameAs(std::string other);
    FlagTable& EveryCommand();

    // The words that are not flags, in order; a missing one is a UsageError
    // with `missing`, unless `missing` is empty.
    FlagTable& Take(std::string name, std::string& out, std::string missing = "");

    // Reads every word of `args`; `command` names the command in messages.
    // True, and nothing read, when --help (or -h) is among them.
    bool Parse(Args& args, const std::string& command) const;

    const std::vector<Flag>& Flags() const { return flags_; }
    const std::vector<Operand>& Operands() const { return operands_; }
    const Flag* Find(const std::string& name) const;

private:
    std::vector<Flag> flags_;
    std::vector<Operand> operands_;
};

// "a, b or c" (`last` " or "), "a and b" (" and ").
std::string ListOfWords(const std::vector<std::string>& words, const char* last);

}  // namespace app
