// The command line looked at argument by argument, as a user wrote it,
// beside the old reading of the whole text that decides what the run does.
#include "converter/option_check.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "converter/option_table.h"
#include "runtime/command_line.h"
#include "runtime/text/decimal_number.h"
#include "runtime/text/number_parse.h"
#include "runtime/scan_text.h"

namespace facetor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [-]digits[.digits], or [-].digits: a plain decimal.
bool isPlainDecimal(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    // Both flags are needed because the sign and the point alone are no number: "", "-", "." and
    // "-." end with digits still false, while "2." and "-.25" pass. A second point, as in "1.2.3",
    // falls through to the refusal.
    bool digits = false, point = false;
    for (const char c : text) {
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool isWholeNumber(std::string_view text) {
    // Without this test an empty text would pass, since the loop below would find nothing to
    // refuse.
    if (text.empty()) return false;
    for (const char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

std::string fixedText(Fixed16 value) {
    char text[32];
    // Fixed16 counts in steps of 1/65536, so 98304 prints as 1.5. Five significant digits are
    // kept, so 1234.56 appears as 1234.6.
    std::snprintf(text, sizeof text, "%.5g", static_cast<double>(value) / 65536.0);
    return text;
}

// Whether an argument marks an option, by the rule of the command line.
bool isOption(const std::string& argument) {
    // A lone "-" or "/" has no letter and counts as a file name. The callers rely on this length
    // when they take the second character.
    if (argument.size() < 2) return false;
    // A second slash makes a path of it: "/s2" is an option, "/home/cube.plg" a file name. After a
    // '-' slashes don't matter, so "-mlists/cube.mat" stays an option.
    return argument[0] == '-' || (argument[0] == '/' && argument.find('/', 1) == std::string::npos);
}

// A flag's number (-r500) that is no plain whole number, or that is 0 and
// so sets nothing: read as the number's rule reads it, which the user may
// not have meant (-r1x is -r1, -r-5 is -r).
std::optional<std::string> optionalWholeWarning(const std::string& option, const std::string& value) {
    if (value.empty()) return std::nullopt;
    const std::uint32_t read = parseInteger(ScanText(value), 0);
    const std::string readAs = read == 0 ? option + ", which sets no number" : option + std::to_string(read);
    if (!isWholeNumber(value)) {
        return joined({"facetor: ", option, value, " is not a whole number without a sign; it is read as ", readAs});
    }
    if (read == 0) return joined({"facetor: ", option, value, " is read as ", readAs});
    return std::nullopt;
}

}  // namespace

std::vector<std::string> optionWarnings(const std::vector<std::string>& arguments) {
    std::vector<std::string> warnings;
    unsigned files = 0;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "--version") continue;
        if (!isOption(argument)) {
            if (++files > 2) {
                warnings.push_back("facetor: '" + argument +
                                   "' is a third file name; only the input and the output are read, and it is ignored");
            }
            continue;
        }
        const char letter = argument[1];
        const std::string value = argument.substr(2);
        const OptionEntry* entry = findOption(letter);
        if (entry == nullptr) {
            warnings.push_back("facetor: " + argument.substr(0, 2) + " is not an option of facetor; it is ignored (facetor --help lists them)");
            continue;
        }
        if (entry->value == OptionValue::optionalWhole) {
            if (auto warning = optionalWholeWarning(argument.substr(0, 2), value)) warnings.push_back(std::move(*warning));
            continue;
        }
        if (!takesValue(*entry)) continue;
        const std::string option = std::string(1, argument[0]) + letter;
        if (value.empty()) {
            warnings.push_back(joined({"facetor: ", option, " has no value, so it is not used; the value follows the letter directly, as in ",
                                       option, entry->example}));
            continue;
        }
        if (entry->value == OptionValue::decimal && !isPlainDecimal(value)) {
            const Fixed16 read = parseFixed16(ScanText(value), 0);
            warnings.push_back(joined({"facetor: ", argument, " is not a plain decimal number; it is read as ", option,
                                       fixedText(read), " (write numbers as 2, -1.5 or .25)"}));
            continue;
        }
        if (entry->value == OptionValue::whole && !isWholeNumber(value)) {
            const std::uint32_t read = parseInteger(ScanText(value), 0);
            warnings.push_back(joined({"facetor: ", argument, " is not a whole number without a sign; it is read as ", option,
                                       std::to_string(read)}));
            continue;
        }
        if (letter == 's' && parseFixed16(ScanText(value), 0) == 0) {
            // A scale the 16.16 rule wraps to 0 is taken whole where the
            // numbers are (-g, mesh files).
            const std::optional<double> written = decimalValue(value);
            if (written && !fitsFixed16(*written)) {
                warnings.push_back("facetor: " + argument + " is 0 in the 16.16 numbers of the default reading, which then "
                                   "scales every point to the origin; -g and mesh files take it whole");
            } else {
                warnings.push_back("facetor: " + argument + " scales every point to the origin");
            }
        }
    }
    return warnings;
}

}  // namespace facetor
