/*
 * Holds a command's flags and operands and reads its words into them. The typed declarations wrap
 * a check and a store in a function and pass it to Value, which keeps it next to the help text;
 * Parse later looks up each word and calls that function. The functions and operands refer to the
 * caller's variables, so these must live as long as the table is parsed. Declarations return the
 * table itself so that they can be chained.
 */
#include "app/flag_table.h"

namespace app {

std::string ListOfWords(const std::vector<std::string>& words, const char* last) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        // The separator goes before each word but the first, and `last` replaces the comma before
        // the final one. Two words therefore have no comma: "a or b".
        if (i > 0) text += i + 1 == words.size() ? last : ", ";
        text += words[i];
    }
    return text;
}

// `value` must not be empty here, because Parse takes an empty one to mean that the flag has no
// value.
FlagTable& FlagTable::Value(std::string name, std::string value, std::string help,
                            std::function<void(const std::string&)> read) {
    flags_.push_back({std::move(name), std::move(value), std::move(help), std::move(read), {}, false});
    return *this;
}

FlagTable& FlagTable::Switch(std::string name, std::string help, std::function<void()> set) {
    // The wrapper drops the empty text Parse passes, so switches and value flags share one kind of
    // reader.
    flags_.push_back({std::move(name), {}, std::move(help), [set = std::move(set)](const std::string&) { set(); }, {}, false});
    return *this;
}

FlagTable& FlagTable::Switch(std::string name, std::string help, bool& out) {
    return Switch(std::move(name), std::move(help), [&out] { out = true; });
}

FlagTable& FlagTable::Number(std::string name, std::string value, std::string help, int& out, int lo, int hi) {
    // Copied because `name` is moved away in the same call that builds the reader, and the reader
    // needs it for its message. The declarations below do the same.
    const std::string flag = name;
    return Value(std::move(name), std::move(value), std::move(help),
                 [flag, &out, lo, hi](const std::string& text) { out = ParseInt(flag, text, lo, hi); });
}

FlagTable& FlagTable::Number(std::string name, std::string value, std::string help, int64_t& out, int64_t lo, int64_t hi) {
    const std::string flag = name;
    return Value(std::move(name), std::move(value), std::move(help),
                 [flag, &out, lo, hi](const std::string& text) { out = ParseInt(flag, text, lo, hi); });
}

FlagTable& FlagTable::Unsigned(std::string name, std::string value, std::string help, uint64_t& out) {
    const std::string flag = name;
    return Value(std::move(name), std::move(value), std::move(help),
                 [flag, &out](const std::string& text) { out = ParseUnsigned(flag, text); });
}

// `out` stays without a value until the flag is read, which lets the caller tell a missing flag
// from a given 0.
FlagTable& FlagTable::Unsigned(std::string name, std::string value, std::string help, std::optional<uint64_t>& out) {
    const std::string flag = name;
    return Value(std::move(name), std::move(value), std::move(help),
                 [flag, &out](const std::string& text) { out = ParseUnsigned(flag, text); });
}

FlagTable& FlagTable::Positive(std::string name, std::string value, std::string help, double& out, double most) {
    const std::string flag = name;
    return Value(std::move(name), std::move(value), std::move(help),
                 [flag, &out, most](const std::string& text) { out = ParsePositive(flag, text, most); });
}

FlagTable& FlagTable::Name(std::string name, std::string value, std::string help, std::string& out, std::string what) {
    const std::string flag = name;
    return Value(std::move(name), std::move(value), std::move(help), [flag, &out, what](const std::string& text) {
        // A quoted empty word on the command line still counts as a value, so TakeValue lets it
        // through and it is refused here.
        if (text.empty()) throw UsageError{flag + " needs " + what + ", not an empty word"};
        out = text;
    });
}

FlagTable& FlagTable::Text(std::string name, std::string value, std::string help, std::string& out) {
    return Value(std::move(name), std::move(value), std::move(help), [&out](const std::string& text) { out = text; });
}

FlagTable& FlagTable::Choice(std::string name, std::string help, std::string& out, std::vector<std::string> choices) {
    // For hider and seeker the help shows "hider|seeker", while the error message lists them as
    // "hider or seeker".
    std::string shown;
    for (const std::string& c : choices) shown += (shown.empty() ? "" : "|") + c;
    const std::string flag = name;
    return Value(std::move(name), shown, std::move(help), [flag, &out, choices](const std::string& text) {
        for (const std::string& c : choices)
            if (text == c) {
                out = text;
                return;
            }
        throw UsageError{flag + " is " + ListOfWords(choices, " or ") + ", not '" + text + "'"};
    });
}

// Changes the flag declared just before, so it needs at least one flag in the table. EveryCommand
// has the same need.
FlagTable& FlagTable::SameAs(std::string other) {
    flags_.back().sameAs = std::move(other);
    return *this;
}

FlagTable& FlagTable::EveryCommand() {
    flags_.back().everyCommand = true;
    return *this;
}

// Operands are filled in the order they are declared, so one that may be left out belongs after
// those that are required.
FlagTable& FlagTable::Take(std::string name, std::string& out, std::string missing) {
    operands_.push_back({std::move(name), std::move(missing), &out});
    return *this;
}

// The pointer is into the flag list, and declaring another flag may make it invalid.
const Flag* FlagTable::Find(const std::string& name) const {
    for (const Flag& f : flags_)
        if (f.name == name) return &f;
    return nullptr;
}

// Flags and operands may be mixed in any order. Although const, it changes the caller's variables
// through the readers and operand pointers, and those set before a mistake is found stay set.
bool FlagTable::Parse(Args& args, const std::string& command) const {
    if (args.Contains("--help") || args.Contains("-h")) return true;  // asked for before anything is checked
    size_t given = 0;
    std::string first;
    while (!args.Empty()) {
        const std::string word = args.Take();
        if (const Flag* flag = Find(word)) {
            // The reader runs once for each time the flag is given, so a repeated plain flag keeps
            // its last value while a reader that appends keeps them all.
            flag->read(flag->value.empty() ? std::string() : args.TakeValue(word));
        } else if (word.rfind("--", 0) == 0 || operands_.empty()) {
            // A word with a single dash is refused only where the command has no operands;
            // elsewhere it is taken as an operand.
            throw UsageError{"unknown option '" + word + "'"};
        } else if (given < operands_.size()) {
            // Kept for the message when a lone operand is given twice: asset validate a.png b.png
            // names both files.
            if (given == 0) first = word;
            *operands_[given++].out = word;
        } else if (operands_.size() == 1) {
            throw UsageError{command + " takes one " + operands_[0].name + ", not '" + first + "' and '" + word + "'"};
        } else {
            std::vector<std::string> names;
            for (const Operand& o : operands_) names.push_back(o.name);
            throw UsageError{command + " takes " + ListOfWords(names, " and ") + ", not also '" + word + "'"};
        }
    }
    // Operands from `given` on got no word. For asset new without words the check stops at
    // MENU_PATH; with a path and no DIR it passes, as DIR has no message.
    for (size_t i = given; i < operands_.size(); ++i)
        if (!operands_[i].missing.empty()) throw UsageError{operands_[i].missing};
    return false;
}

}  // namespace app
