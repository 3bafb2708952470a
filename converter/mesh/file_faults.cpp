#include "converter/mesh/file_faults.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/text/plain_text.h"

namespace facetor::mesh {

namespace {

// The library's line ends, and its blanks.
bool isLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0' || c == '\f'; }
bool isSpaceOrLineEnd(char c) { return isBlank(c) || isLineEnd(c); }

// The library's whole number: the digits from `at` on, in 32 bits that wrap.
std::uint32_t libraryNumber(std::string_view text, std::size_t at) {
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10u + static_cast<std::uint32_t>(text[at] - '0');
    return value;
}

// The lines of a PLY file as the library's buffered reader hands them over:
// a line ends at CR, LF, NUL or form feed; where a line starts at such a
// byte, everything up to the next LF is passed over (a NUL or a form feed
// then hides the rest of its line).
class PlyLines {
public:
    explicit PlyLines(std::string_view text) : text_(text) {}

    // The next line, or none at the end of the file.
    std::optional<std::string_view> next() {
        if (at_ >= text_.size()) return std::nullopt;
        if (isLineEnd(text_[at_])) {
            const std::size_t lineFeed = text_.find('\n', at_);
            if (lineFeed == std::string_view::npos) return std::nullopt;
            at_ = lineFeed + 1;
            if (at_ >= text_.size()) return std::nullopt;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !isLineEnd(text_[at_])) ++at_;
        const std::string_view line = text_.substr(start, at_ - start);
        ++at_;
        return line;
    }
    // Where the next line is looked for (the end, after a last line
    // without a line end).
    std::size_t position() const { return std::min(at_, text_.size()); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Whether `line` starts with the word, followed by a blank or its end, as
// the library matches a header word.
bool startsWithWord(std::string_view line, std::string_view word) {
    return line.starts_with(word) && (line.size() == word.size() || isSpaceOrLineEnd(line[word.size()]));
}

constexpr std::string_view kKinds[] = {"vertex", "face", "tristrips", "edge", "material"};

bool isKnownKind(std::string_view word) {
    for (const std::string_view kind : kKinds) {
        if (word == kind) return true;
    }
    return false;
}

// Every count the library could take from the header: each element kind it
// knows, followed by blanks and digits, wherever it stands. The library's
// line buffer keeps the tail of a longer line behind a shorter one, so that
// a count inside a comment can be read as an element's: all of them are
// counted.
std::uint64_t claimedElements(std::string_view header) {
    std::uint64_t claimed = 0;
    for (const std::string_view kind : kKinds) {
        for (std::size_t at = header.find(kind); at != std::string_view::npos; at = header.find(kind, at + 1)) {
            std::size_t after = at + kind.size();
            if (after >= header.size() || !isBlank(header[after])) continue;
            while (after < header.size() && isBlank(header[after])) ++after;
            claimed += libraryNumber(header, after);
        }
    }
    return claimed;
}

struct PlyHeader {
    std::size_t end = 0;          // where the lines after end_header start
    bool ascii = false;           // "format ascii"
    std::uint64_t instances = 0;  // the element lines that an ASCII body holds
};

// The header as the library reads it; none where it finds no end_header.
std::optional<PlyHeader> readPlyHeader(std::string_view text) {
    PlyLines lines(text);
    if (!lines.next()) return std::nullopt;  // the "ply" line
    PlyHeader header;
    if (const auto format = lines.next()) {
        const std::string_view words = trimBlanks(*format);
        header.ascii = startsWithWord(words, "format") && trimBlanks(words.substr(6)).starts_with("ascii");
    }
    bool propertiesFollow = false;
    std::uint64_t count = 0;
    while (const auto line = lines.next()) {
        // Only at the line's start: the library does not find it after blanks.
        if (startsWithWord(*line, "end_header")) {
            if (propertiesFollow) header.instances += count;
            header.end = lines.position();
            return header;
        }
        const std::string_view words = trimBlanks(*line);
        if (startsWithWord(words, "element")) {
            if (propertiesFollow) header.instances += count;
            std::string_view rest = trimBlanks(words.substr(7));
            std::size_t kind = 0;
            while (kind < rest.size() && !isBlank(rest[kind])) ++kind;
            // An element of a kind the library does not know counts none:
            // it reads the count from the kind's name.
            count = isKnownKind(rest.substr(0, kind)) ? libraryNumber(trimBlanks(rest.substr(kind)), 0) : 0;
            propertiesFollow = false;
        } else if (startsWithWord(words, "property")) {
            propertiesFollow = true;
        }
    }
    return std::nullopt;
}

// The lines of an ASCII body that hold an element, comments left out.
std::uint64_t bodyLines(std::string_view body, std::uint64_t wanted) {
    PlyLines lines(body);
    std::uint64_t found = 0;
    while (found < wanted) {
        const auto line = lines.next();
        if (!line) break;
        const std::string_view words = trimBlanks(*line);
        if (!words.empty() && !startsWithWord(words, "comment")) ++found;
    }
    return found;
}

std::string beyondSize(const char* format, std::uint64_t claimed, const char* what, std::size_t size) {
    return std::string("the ") + format + " header claims " + std::to_string(claimed) + " " + what +
           ", more than a file of " + std::to_string(size) + " bytes holds";
}

std::optional<std::string> plyFault(std::string_view text) {
    const auto header = readPlyHeader(text);
    if (!header) return "the PLY header has no end_header line";
    const std::uint64_t claimed = claimedElements(text.substr(0, header->end));
    if (claimed > text.size()) return beyondSize("PLY", claimed, "elements", text.size());
    if (!header->ascii) return std::nullopt;
    const std::uint64_t found = bodyLines(text.substr(header->end), header->instances);
    if (found >= header->instances) return std::nullopt;
    return "the PLY file ends after " + std::to_string(found) + " of the " + std::to_string(header->instances) +
           " elements its header names: it is cut short";
}

// The OFF reader's step to its next word: blanks and line ends, and every
// line that starts with '#' (or is empty) passed over.
std::size_t nextOffWord(std::string_view text, std::size_t at) {
    const auto skipBlanksAndLines = [&] {
        while (at < text.size() && (isBlank(text[at]) || text[at] == '\r' || text[at] == '\n')) ++at;
    };
    skipBlanksAndLines();
    while (at < text.size() && (text[at] == '#' || text[at] == '\n' || text[at] == '\r')) {
        while (at < text.size() && text[at] != '\r' && text[at] != '\n' && text[at] != '\0') ++at;
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
        skipBlanksAndLines();
    }
    return at;
}

std::size_t afterDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at;
}

// The vertex and face counts as the OFF reader takes them: after its
// first word's letters (ST, C, N, 4, n and OFF), an optional dimension,
// then the two counts, comments and line ends anywhere between.
std::optional<std::string> offFault(std::string_view text) {
    std::size_t at = nextOffWord(text, 0);
    bool dimension = false;
    for (const char letter : {'S', 'C', 'N', '4', 'n'}) {
        if (letter == 'S') {
            if (text.substr(at, 2) == "ST") at += 2;
            continue;
        }
        if (at < text.size() && text[at] == letter) {
            ++at;
            dimension = letter == 'n';
        }
    }
    if (text.substr(at, 3) == "OFF") at += 3;
    at = nextOffWord(text, at);
    if (dimension) at = nextOffWord(text, afterDigits(text, at));
    at = nextOffWord(text, at);
    const std::uint64_t vertices = libraryNumber(text, at);
    at = nextOffWord(text, afterDigits(text, at));
    const std::uint64_t faces = libraryNumber(text, at);
    const std::uint64_t claimed = vertices + faces;
    if (claimed <= text.size()) return std::nullopt;
    return beyondSize("OFF", claimed, "vertices and faces", text.size());
}

}  // namespace

std::optional<std::string> faultBeforeImport(std::string_view text) {
    // The library takes a file for PLY by its first line, whatever its
    // name: "ply" in either case.
    if (const auto first = PlyLines(text).next(); first && first->size() >= 3 && sameFolded(first->substr(0, 3), "PLY")) {
        return plyFault(text);
    }
    // It takes a file for OFF by its first word: OFF, with the letters of
    // its variants before it (COFF, NOFF, STOFF, ...).
    std::string_view first = text.substr(nextOffWord(text, 0));
    std::size_t word = 0;
    while (word < first.size() && !isSpaceOrLineEnd(first[word])) ++word;
    first = first.substr(0, word);
    if (first.size() >= 3 && first.size() <= 8 && (first.ends_with("OFF") || first.ends_with("off"))) return offFault(text);
    return std::nullopt;
}

}  // namespace facetor::mesh
