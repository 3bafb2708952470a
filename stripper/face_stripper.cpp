// facestrip's run: the command line, the files and the messages.
#include "stripper/face_stripper.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/command_line.h"
#include "runtime/fatal_error.h"
#include "runtime/file_messages.h"
#include "runtime/program_info.h"
#include "runtime/text/group_pairs.h"
#include "stripper/kept_stretches.h"

namespace facetor {

namespace {

class StripperRun {
public:
    StripperRun(const std::vector<std::string>& arguments, FileSystem& files, Console& console)
        : tail_(CommandTail::fromArguments(arguments)), files_(files), console_(console) {}

    void run() {
        const auto inputName = tail_.getArgument(0);
        if (!inputName) throw FatalError(messages::kMissingFilename);
        LoadResult input = files_.load(*inputName);
        if (input.status == LoadStatus::outOfMemory) failOnFile(messages::kNotEnoughMemory, "open", *inputName, input.error);
        if (input.status != LoadStatus::ok) failOnFile(messages::kErrorOpeningFile, "open", *inputName, input.error);
        input_ = std::move(input.file);

        const auto outputName = tail_.getArgument(1);
        if (!outputName) throw FatalError(messages::kMissingFilename);
        output_ = files_.createOutput(*outputName);
        if (!output_) failOnFile(messages::kErrorCreatingFile, "create", *outputName, errno);

        // The kept stretches are written straight from the input's bytes,
        // the first of them while the rest of the text is searched.
        const auto write = [&](std::span<const std::string_view> kept) {
            if (!output_->writePieces(kept)) failOnFile(messages::kErrorWritingFile, "write", *outputName, errno);
        };
        if (tail_.hasOption('g')) {
            // A binary drawing's pairs are no lines: read as text, it would
            // be copied with every face kept.
            if (isBinaryDrawing(input_.text())) {
                console_.warn("facestrip: '" + *inputName + "' is a binary DXF drawing; facestrip strips drawings saved as "
                              "text DXF: save it as one\n");
                throw FatalError(messages::kUnknownDxfParts);
            }
            write(keptStretchesByPairs(input_.text()));
        } else {
            forEachKeptStretches(input_.text(), machineParallelism(), write);
        }
        if (input_.changed()) throw FatalError(messages::kErrorOpeningFile);
        if (!output_->commit()) failOnFile(messages::kErrorWritingFile, "write", *outputName, errno);
        output_.reset();
    }

    // Whether the input changed while it was read (another program
    // shortened it); what the run made of it is then not kept.
    bool inputChanged() const { return input_.changed(); }
    std::string inputName() const { return tail_.getArgument(0).value_or(""); }

    // Does nothing when no output was created or the commit already released it.
    void discardOutput() {
        if (output_) output_->discard();
        output_.reset();
    }

private:
    // A fatal file error, with the file and the system's reason on
    // standard error beside the message.
    [[noreturn]] void failOnFile(const char* message, const char* what, const std::string& name, int error) {
        // `error` arrives by value, so building this text cannot disturb the errno the caller
        // read.
        console_.warn("facestrip: cannot " + std::string(what) + " '" + name + "': " + reasonOf(error) + "\n");
        throw FatalError(message);
    }

    CommandTail tail_;
    FileSystem& files_;
    Console& console_;
    LoadedFile input_;
    std::unique_ptr<OutputFile> output_;
};

}  // namespace

int runStripper(const std::vector<std::string>& arguments, FileSystem& files, Console& console) {
    switch (infoRequest(arguments)) {
        case InfoRequest::help:
            console.print("Usage: facestrip INPUT.DXF OUTPUT.DXF [-g]\n"
                          "Copies a DXF drawing and leaves out every 3DFACE entity; every other byte\n"
                          "is kept as it stands.\n"
                          "  -g  read the drawing pair by pair (group codes with or without leading\n"
                          "      spaces, any line ends)\n"
                          "See man facestrip.\n");
            return 0;
        case InfoRequest::version: console.print(std::string("facestrip ") + kVersion + "\n"); return 0;
        case InfoRequest::none: break;
    }
    StripperRun run(arguments, files, console);
    std::optional<std::string> message = runUntilFatal([&run] { run.run(); });
    if (!message) return 0;
    // A changed input can surface as another error, such as an incomplete face, so its message
    // replaces whichever one was thrown.
    if (run.inputChanged()) {
        message = messages::kErrorOpeningFile;
        console.warn("facestrip: '" + run.inputName() + "' changed while it was read\n");
    }
    run.discardOutput();
    console.print("\n\r");
    console.print(*message);
    console.print("\r\n");
    console.print("\n\rBye!\n\r");
    return 1;
}

}  // namespace facetor
