// The stripper does not parse the drawing: it copies the stretches of raw
// text between the matches of a fixed sequence of searches. After each
// "3DFACE" it searches the group codes of a face in order, ending with the
// zero line of the next entity, and resumes copying at that entity's name.
// With group codes right-aligned in three columns this leaves out
// everything from "3DFACE" up to and including the next zero line, so
// consecutive 3DFACEs vanish together.
#include "stripper/face_stripper.h"

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "runtime/command_line.h"
#include "runtime/fatal_error.h"
#include "runtime/scan_text.h"

namespace facetor {

namespace {

constexpr char kMissingFilename[] = "Missing Filename!";
constexpr char kErrorOpeningFile[] = "Error Opening File!";
constexpr char kNotEnoughMemory[] = "Not Enough Memory!";
constexpr char kErrorCreatingFile[] = "Error Creating File!";
constexpr char kErrorWritingFile[] = "Error Writing File!";
constexpr char kIncompleteFace[] = "Incomplete 3DFACE Entity!";

constexpr std::array<std::string_view, 14> kFaceCodeList = {
    " 8", " 10", " 20", " 30", " 11", " 21", " 31", " 12", " 22", " 32", " 13", " 23", " 33", " 0",
};

// Word characters include the space, the digits, '-', '.' and all letters;
// separators are the control bytes below 0x1F and ':' to '@'.
bool isWordCharacter(unsigned char c) { return (c >= 0x1F && c <= 0x39) || c >= 0x41; }

// The raw text; positions at or past the end read as NUL.
struct RawText {
    const unsigned char* bytes;
    std::size_t size;
    unsigned char at(std::size_t position) const { return position < size ? bytes[position] : 0; }
};

// Where `word` (compared without regard to case) first matches at or after
// `from`, followed by a byte below '.'.
std::optional<std::size_t> findWord(const RawText& text, std::string_view word, std::size_t from) {
    if (from >= text.size) return std::nullopt;
    for (std::size_t start = from;; ++start) {
        std::size_t k = 0;
        while (k < word.size() && foldCase(static_cast<unsigned char>(word[k])) == foldCase(text.at(start + k))) ++k;
        if (k == word.size() && text.at(start + k) < '.') return start;
        if (start + k + 1 >= text.size) return std::nullopt;
    }
}

std::size_t skipToWord(const RawText& text, std::size_t position) {
    while (position < text.size && !isWordCharacter(text.bytes[position])) ++position;
    return position;
}

std::size_t skipWord(const RawText& text, std::size_t position) {
    position = skipToWord(text, position);
    while (position < text.size && isWordCharacter(text.bytes[position])) ++position;
    return skipToWord(text, position);
}

struct Stretch {
    std::size_t begin, end;
};

// The stretches of the text that are kept, in order.
std::vector<Stretch> keptStretches(const RawText& text) {
    std::vector<Stretch> kept;
    std::size_t position = 0;
    while (true) {
        const std::size_t copyFrom = position;
        const auto face = findWord(text, "3DFACE", position);
        if (!face) {
            if (copyFrom < text.size) kept.push_back({copyFrom, text.size});
            return kept;
        }
        if (copyFrom < *face) kept.push_back({copyFrom, *face});
        position = *face;
        for (const std::string_view code : kFaceCodeList) {
            const auto found = findWord(text, code, position);
            if (!found) throw FatalError(kIncompleteFace);
            position = *found;
        }
        position = skipWord(text, position);
    }
}

class StripperRun {
public:
    StripperRun(const std::vector<std::string>& arguments, FileSystem& files)
        : tail_(CommandTail::fromArguments(arguments)), files_(files) {}

    void run() {
        const auto inputName = tail_.getArgument(0);
        if (!inputName) throw FatalError(kMissingFilename);
        LoadResult input = files_.load(*inputName);
        if (input.status == LoadStatus::outOfMemory) throw FatalError(kNotEnoughMemory);
        if (input.status != LoadStatus::ok) throw FatalError(kErrorOpeningFile);

        const auto outputName = tail_.getArgument(1);
        if (!outputName) throw FatalError(kMissingFilename);
        output_ = files_.createOutput(*outputName);
        if (!output_) throw FatalError(kErrorCreatingFile);

        const RawText text{input.file.bytes(), input.file.size()};
        for (const Stretch& stretch : keptStretches(text)) {
            if (!output_->write(text.bytes + stretch.begin, stretch.end - stretch.begin)) {
                throw FatalError(kErrorWritingFile);
            }
        }
        if (!output_->commit()) throw FatalError(kErrorWritingFile);
        output_.reset();
    }

    void discardOutput() {
        if (output_) output_->discard();
        output_.reset();
    }

private:
    CommandTail tail_;
    FileSystem& files_;
    std::unique_ptr<OutputFile> output_;
};

}  // namespace

int runStripper(const std::vector<std::string>& arguments, FileSystem& files, Console& console) {
    StripperRun run(arguments, files);
    std::string message;
    try {
        run.run();
        return 0;
    } catch (const FatalError& error) {
        message = error.what();
    } catch (const std::bad_alloc&) {
        message = kNotEnoughMemory;
    }
    run.discardOutput();
    console.print("\n\r");
    console.print(message);
    console.print("\r\n");
    console.print("\n\rBye!\n\r");
    return 1;
}

}  // namespace facetor
