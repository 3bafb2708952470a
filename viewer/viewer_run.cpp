#include "viewer/viewer_run.h"

#include <cerrno>
#include <memory>
#include <new>

#include "runtime/fatal_error.h"
#include "runtime/program_info.h"
#include "viewer/object_file.h"
#include "viewer/svg_picture.h"

namespace facetor::viewer {

const char kViewerUsage[] =
    "Usage: faceview OBJECT.INC PREVIEW.SVG\n"
    "Draws an object include file as an SVG picture: top, isometric, front and\n"
    "side views, with the object's name and counts and a legend of materials.\n";

namespace {

std::string drawFile(const std::string& inputName, const std::string& outputName, FileSystem& files) {
    const LoadResult input = files.load(inputName);
    switch (input.status) {
        case LoadStatus::ok: break;
        case LoadStatus::outOfMemory: throw FatalError("not enough memory to read '" + inputName + "'");
        case LoadStatus::cannotRead: throw FatalError("cannot read '" + inputName + "': " + reasonOf(input.error));
        case LoadStatus::cannotOpen: throw FatalError("cannot open '" + inputName + "': " + reasonOf(input.error));
    }
    if (files.sameFile(inputName, outputName)) {
        throw FatalError("the picture " + outputName + " would replace the object file");
    }
    const std::string_view text = input.file.text().slice(0, input.file.size());
    const auto changed = [&] { return FatalError("'" + inputName + "' changed while it was read"); };
    try {
        std::string picture = drawPicture(readObjectFile(text));
        if (input.file.changed()) throw changed();
        return picture;
    } catch (const ObjectFileError& error) {
        // What another program's shortening of the file did is no fault of it.
        if (input.file.changed()) throw changed();
        throw FatalError(inputName + ":" + std::to_string(error.line) + ": " + error.what());
    }
}

}  // namespace

int runViewer(const std::vector<std::string>& arguments, FileSystem& files, Console& console) {
    if (infoRequest(arguments) == InfoRequest::help || (arguments.size() == 1 && arguments[0] == "-h")) {
        console.print(kViewerUsage);
        return 0;
    }
    if (infoRequest(arguments) == InfoRequest::version) {
        console.print(std::string("faceview ") + kVersion + "\n");
        return 0;
    }
    if (arguments.size() != 2) {
        console.warn("faceview: expected an object file and a picture file\n");
        console.warn(kViewerUsage);
        return 1;
    }
    const std::string& outputName = arguments[1];
    try {
        const std::string picture = drawFile(arguments[0], outputName, files);
        const std::unique_ptr<OutputFile> output = files.createOutput(outputName);
        if (!output) throw FatalError("cannot create '" + outputName + "': " + reasonOf(errno));
        if (!output->write(picture) || !output->commit()) {
            const int error = errno;
            output->discard();
            throw FatalError("cannot write '" + outputName + "': " + reasonOf(error));
        }
        return 0;
    } catch (const FatalError& error) {
        console.warn("faceview: " + std::string(error.what()) + "\n");
    } catch (const std::bad_alloc&) {
        console.warn("faceview: not enough memory to draw " + arguments[0] + "\n");
    }
    return 1;
}

}  // namespace facetor::viewer
