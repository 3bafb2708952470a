// The command line as one text, searched again from its start by every call.
//
// The tools read their words and options from a command text in the old
// single-string form: the characters typed after the program name, starting
// with the separating space. A word is recognised only behind a space; an
// option is a '-' or '/' followed by its letter, and its value runs to the
// next space.
//
// On a system that passes the arguments one by one, `CommandTail::fromArguments`
// joins them with single spaces, but only the first character of an argument
// may mark an option ('-' always, '/' when the argument holds no further '/'):
// every other '-', '/' and space inside an argument is kept as a literal
// character, which the searches never take for a prefix or separator and which
// is copied out as the byte it stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facetor {

class CommandTail {
public:
    // The characters exactly as given: every '-', '/' and space counts.
    static CommandTail fromText(std::string_view text);
    // Arguments after the program name, joined as described above.
    static CommandTail fromArguments(const std::vector<std::string>& arguments);

    // The N-th word that is not an option (0 = first).
    std::optional<std::string> getArgument(unsigned wordNumber) const;
    // A flag letter, either case for letters, with '/' or '-' in front.
    bool hasOption(char letter) const;
    // The text right after an option letter (matched in the case given).
    std::optional<std::string> getOptionValue(char letter) const;

private:
    // A character is its byte value; a literal '-', '/' or space carries
    // kLiteral as well, so it equals none of the scanned characters.
    using Char = std::uint16_t;
    static constexpr Char kLiteral = 0x100;

    std::optional<std::size_t> findOption(char letter) const;
    std::optional<std::size_t> findOptionWithPrefix(char prefix, char letter) const;
    std::size_t findSpace(std::size_t from) const;
    std::string copyWord(std::size_t from) const;

    std::vector<Char> chars_;
};

}  // namespace facetor
