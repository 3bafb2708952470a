// Word and option scanning over the command text, character by character as
// the tools have always done it: no table is built, every question searches
// the text from its start.
#include "runtime/command_line.h"

namespace facetor {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Going through unsigned char keeps a byte above 0x7F from being sign-extended, so the searches
// compare plain byte values.
CommandTail CommandTail::fromText(std::string_view text) {
    CommandTail tail;
    tail.chars_.reserve(text.size());
    for (const char c : text) tail.chars_.push_back(static_cast<unsigned char>(c));
    return tail;
}

// Each argument gets its own leading space, since getArgument finds a word only behind one. An
// empty argument adds just that space.
CommandTail CommandTail::fromArguments(const std::vector<std::string>& arguments) {
    CommandTail tail;
    for (const std::string& argument : arguments) {
        tail.chars_.push_back(' ');
        // With "/n" the slash marks an option; in "/tmp/a.dxf" the second slash shows a path, so
        // both are stored as literals.
        const bool slashIsPrefix =
            !argument.empty() && argument[0] == '/' && argument.find('/', 1) == std::string::npos;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            const auto byte = static_cast<unsigned char>(argument[i]);
            const bool marksOption = i == 0 && (byte == '-' || (byte == '/' && slashIsPrefix));
            const bool scanned = byte == '-' || byte == '/' || byte == ' ';
            tail.chars_.push_back(scanned && !marksOption ? static_cast<Char>(kLiteral | byte) : byte);
        }
    }
    return tail;
}

// Gives the text's size when no space is left, which getArgument takes as the end of the words.
std::size_t CommandTail::findSpace(std::size_t from) const {
    while (from < chars_.size() && chars_[from] != ' ') ++from;
    return from;
}

std::string CommandTail::copyWord(std::size_t from) const {
    std::string word;
    for (std::size_t i = from; i < chars_.size() && chars_[i] != ' '; ++i) {
        // The mask drops kLiteral, so a stored 0x12F comes out as '/' (0x2F).
        word.push_back(static_cast<char>(chars_[i] & 0xFF));
    }
    return word;
}

std::optional<std::size_t> CommandTail::findOptionWithPrefix(char prefix, char letter) const {
    const std::size_t size = chars_.size();
    std::size_t position = 0;
    while (true) {
        while (position < size && chars_[position] != static_cast<unsigned char>(prefix)) ++position;
        // Ends the search both when no prefix is left and when the prefix is the last character,
        // with no letter to compare.
        if (position + 1 >= size) return std::nullopt;
        // A prefix right after the compared character is passed over with it,
        // so a doubled prefix hides the option.
        if (chars_[position + 1] == static_cast<unsigned char>(letter)) return position + 1;
        position += 2;
    }
}

// The '/' form anywhere in the text wins over a '-' form that stands earlier.
std::optional<std::size_t> CommandTail::findOption(char letter) const {
    if (auto found = findOptionWithPrefix('/', letter)) return found;
    return findOptionWithPrefix('-', letter);
}

bool CommandTail::hasOption(char letter) const {
    // The shortest text with an option is a space, a prefix and the letter.
    if (chars_.size() < 3) return false;
    if (!isAsciiLetter(letter)) return findOption(letter).has_value();
    const char upper = (letter >= 'a') ? static_cast<char>(letter - 32) : letter;
    const char lower = static_cast<char>(upper + 32);
    return findOption(upper).has_value() || findOption(lower).has_value();
}

// Only the one match from findOption is examined: in " -m -mx.txt" the first m is followed by a
// space, so the result is none although a later one has a value.
std::optional<std::string> CommandTail::getOptionValue(char letter) const {
    if (chars_.size() < 4) return std::nullopt;
    const auto found = findOption(letter);
    if (!found) return std::nullopt;
    const std::size_t valueStart = *found + 1;
    if (valueStart >= chars_.size() || chars_[valueStart] == ' ') return std::nullopt;
    return copyWord(valueStart);
}

// In " -n in.dxf out.inc", word 1 is "out.inc": "-n" is skipped uncounted, "in.dxf" takes
// remaining from 2 to 1, and "out.inc" takes it to 0.
std::optional<std::string> CommandTail::getArgument(unsigned wordNumber) const {
    if (chars_.size() < 2) return std::nullopt;
    unsigned remaining = wordNumber + 1;
    std::size_t position = 0;
    while (true) {
        const std::size_t space = findSpace(position);
        if (space + 1 >= chars_.size()) return std::nullopt;
        const std::size_t start = space + 1;
        const Char c = chars_[start];
        // The next search starts on the word's first character, not behind it, so of two adjacent
        // spaces the second still separates and an empty word is counted between them.
        position = start;
        if (c == '-' || c == '/') continue;
        if (--remaining == 0) return copyWord(start);
    }
}

}  // namespace facetor
