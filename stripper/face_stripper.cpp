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
#include <vector>

#include "runtime/command_line.h"
#include "runtime/fatal_error.h"
#include "stripper/word_search.h"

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

// The stretches of the text that are kept, in order, as views of the
// loaded text: the input is never copied.
std::vector<std::string_view> keptStretches(const RawText& text) {
    std::vector<std::string_view> kept;
    const auto stretch = [&text](std::size_t begin, std::size_t end) {
        return std::string_view(reinterpret_cast<const char*>(text.bytes) + begin, end - begin);
    };
    std::size_t position = 0;
    while (true) {
        const std::size_t copyFrom = position;
        const auto face = findWord(text, "3DFACE", position);
        if (!face) {
            if (copyFrom < text.size) kept.push_back(stretch(copyFrom, text.size));
            return kept;
        }
        if (copyFrom < *face) kept.push_back(stretch(copyFrom, *face));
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
        const std::vector<std::string_view> kept = keptStretches(text);
        if (!output_->writePieces(kept) || !output_->commit()) throw FatalError(kErrorWritingFile);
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
