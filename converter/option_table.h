// Every option of facetor, once: its letter, what kind of value it takes,
// what it sets and its line in --help. The settings are read, the command
// line is checked and --help is printed from this table; README and the
// manual page are checked against it by a test.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "converter/model/settings.h"
#include "runtime/command_line.h"

namespace facetor {

enum class OptionValue : std::uint8_t {
    decimal,        // a decimal number, read as Fixed16: -s2.5
    whole,          // a whole number without a sign: -u10
    text,           // a name or word: -mcube.mat
    none,           // a flag, in either case: -l, -L
    optionalWhole,  // a flag that may carry a whole number: -r, -r500
};

struct OptionEntry {
    char letter;
    OptionValue value;
    std::string_view form;     // as --help shows it: "-s#"
    std::string_view help;     // its --help line; neighbours with the same line share one
    std::string_view example;  // a value, for the word on an option written without one
    // What it sets; none for the options the driver reads itself (-m, -o).
    void (*apply)(Settings& settings, const CommandTail& tail);
};

std::span<const OptionEntry> optionTable();

// The option that an argument's letter names: a value option by its
// letter exactly, a flag in either case; none for a letter facetor does
// not know.
const OptionEntry* findOption(char letter);

// Whether the option takes a value that must follow its letter.
inline bool takesValue(const OptionEntry& entry) {
    return entry.value == OptionValue::decimal || entry.value == OptionValue::whole || entry.value == OptionValue::text;
}

// The option lines of --help, from the table.
std::string optionHelpLines();

}  // namespace facetor
