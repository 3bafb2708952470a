/*
 * Turns a command line into one finished output file and an exit status. Help and version requests
 * are answered first; otherwise the arguments become a ViewerCommand, and the output name's
 * extension picks one of two paths: the object is exported as a mesh or drawing, or drawn as SVG
 * and, for PNG and PDF, passed on to the rasterizer. Both paths read the object through readObject
 * and write through writeWhole, which comes last so that an earlier failure leaves the output
 * untouched. Helpers report failure by throwing FatalError, which runViewer turns into a message
 * and status 1.
 */
#include "viewer/viewer_run.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "runtime/fatal_error.h"
#include "runtime/program_info.h"
#include "viewer/object_export.h"
#include "viewer/object_file.h"
#include "viewer/svg_picture.h"

namespace facetor::viewer {

const char kViewerUsage[] =
    "Usage: faceview OBJECT.INC PREVIEW.SVG|PREVIEW.PNG|PREVIEW.PDF [--size WIDTH]\n"
    "       faceview OBJECT.INC MODEL.OBJ|MODEL.GLTF|MODEL.GLB|DRAWING.DXF\n"
    "Draws an object include file as a picture: top, isometric, front and side\n"
    "views, with the object's name and counts and a legend of materials. The\n"
    "picture's kind follows its name; --size sets a PNG's width in pixels (a\n"
    "PDF's in points). An .obj, .gltf, .glb or .dxf name writes the object itself\n"
    "back out: an OBJ or glTF file, or a drawing with its materials list beside\n"
    "it (DRAWING.mat)\n"
    "that facetor -b -mDRAWING.mat converts back into the same object. -q is for\n"
    "an object converted with -q (its Y not negated).\n";

namespace {

// The object file read; `input` keeps its bytes, to ask whether they changed.
ObjectFile readFile(const std::string& inputName, const std::string& outputName, FileSystem& files, LoadResult& input) {
    // The load result belongs to the caller, so drawFile can ask again after drawing whether the
    // file changed.
    input = files.load(inputName);
    switch (input.status) {
        case LoadStatus::ok: break;
        case LoadStatus::outOfMemory: throw FatalError("not enough memory to read '" + inputName + "'");
        case LoadStatus::cannotRead: throw FatalError("cannot read '" + inputName + "': " + reasonOf(input.error));
        case LoadStatus::cannotOpen: throw FatalError("cannot open '" + inputName + "': " + reasonOf(input.error));
    }
    // Tested before anything is written, since writing the output would otherwise destroy the
    // object it was made from.
    if (files.sameFile(inputName, outputName)) {
        throw FatalError("the picture " + outputName + " would replace the object file");
    }
    const std::string_view text = input.file.text().slice(0, input.file.size());
    try {
        ObjectFile object = readObjectFile(text);
        // A parse that succeeds may still have seen a mix of old and new bytes, so the result is
        // given out only if the file held still.
        if (input.file.changed()) throw FatalError("'" + inputName + "' changed while it was read");
        return object;
    } catch (const ObjectFileError& error) {
        // What another program's shortening of the file did is no fault of it.
        if (input.file.changed()) throw FatalError("'" + inputName + "' changed while it was read");
        throw FatalError(inputName + ":" + std::to_string(error.line) + ": " + error.what());
    }
}

// The file written whole, or the user's file left as it was.
void writeWhole(FileSystem& files, const std::string& name, const std::string& bytes) {
    // Nothing counts as written until commit() succeeds; a failed write skips the commit and goes
    // to discard().
    const std::unique_ptr<OutputFile> output = files.createOutput(name);
    if (!output) throw FatalError("cannot create '" + name + "': " + reasonOf(errno));
    if (!output->write(bytes) || !output->commit()) {
        // Copied at once, because discard() may make calls that overwrite errno before the message
        // is built.
        const int error = errno;
        output->discard();
        throw FatalError("cannot write '" + name + "': " + reasonOf(error));
    }
}

// NAME.mat beside NAME.dxf.
std::string materialsNameFor(const std::string& drawingName) {
    // Cuts exactly four characters, so the name must end in a three-letter extension with its dot,
    // which the dxf format guarantees: PLAN.DXF gives PLAN.mat.
    return drawingName.substr(0, drawingName.size() - 4) + ".mat";
}

// An object converted with -q has +Y up: turned back to the default
// conversion's axes (+Y down), the views and exports are as for any other.
void unnegateY(ObjectFile& object) {
    // Negated in unsigned arithmetic, where wrapping is defined: 5 becomes 4294967291, which
    // converts back to -5. The lowest 32-bit value has no positive counterpart and stays as it is,
    // where a signed negation would overflow.
    for (Point& point : object.points) point.y = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(point.y));
}

ObjectFile readObject(const std::string& inputName, const std::string& outputName, FileSystem& files, LoadResult& input,
                      bool negatedY) {
    ObjectFile object = readFile(inputName, outputName, files, input);
    if (negatedY) unnegateY(object);
    return object;
}

// Asks about changes a second time once the picture is complete, so a file altered during the
// drawing gives an error and no picture.
std::string drawFile(const std::string& inputName, const std::string& outputName, FileSystem& files, bool negatedY) {
    LoadResult input;
    std::string picture = drawPicture(readObject(inputName, outputName, files, input, negatedY));
    if (input.file.changed()) throw FatalError("'" + inputName + "' changed while it was read");
    return picture;
}

}  // namespace

// Stops at the first bad --size; the file count is judged only after the whole line is read. Words
// that are not options count as file names, so a misspelt option usually shows up as a wrong
// count. When --size is repeated, the last one holds.
ViewerCommand readViewerCommand(const std::vector<std::string>& arguments) {
    ViewerCommand command;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        std::string size;
        if (argument == "--size") {
            if (k + 1 == arguments.size()) {
                command.fault = "--size needs a width, as in --size 1024";
                return command;
            }
            // Steps over the width, so that the loop does not take it for a file name.
            size = arguments[++k];
        } else if (argument.rfind("--size=", 0) == 0) {
            size = argument.substr(7);
        } else if (argument == "-q") {
            command.negatedY = true;
            continue;
        } else {
            command.files.push_back(argument);
            continue;
        }
        char* end = nullptr;
        command.width = std::strtod(size.c_str(), &end);
        // The empty text needs its own test, as strtod stops at its terminator just as after a
        // good number. "800px" fails because parsing stops at the p. The range is written as a
        // negated "inside" test so that NaN, which fails both comparisons, is refused too.
        if (size.empty() || *end != '\0' || !(command.width >= 16 && command.width <= 16384)) {
            command.fault = "--size " + size + " is no width from 16 to 16384";
            return command;
        }
    }
    if (command.files.size() != 2) command.fault = "expected an object file and a picture file";
    return command;
}

int runViewer(const std::vector<std::string>& arguments, FileSystem& files, Console& console,
              const Rasterizer* rasterizer) {
    if (infoRequest(arguments) == InfoRequest::help || (arguments.size() == 1 && arguments[0] == "-h")) {
        console.print(kViewerUsage);
        return 0;
    }
    if (infoRequest(arguments) == InfoRequest::version) {
        console.print(std::string("faceview ") + kVersion + "\n");
        return 0;
    }
    const ViewerCommand command = readViewerCommand(arguments);
    if (!command.fault.empty()) {
        console.warn("faceview: " + command.fault + "\n");
        console.warn(kViewerUsage);
        return 1;
    }
    const std::string& inputName = command.files[0];
    const std::string& outputName = command.files[1];
    try {
        const auto format = pictureFormatOf(outputName);
        // An unknown extension leaves format empty, which equals none of these, so such a name
        // goes on to the picture path and is refused there, after any error in the object file
        // itself.
        if (format == PictureFormat::obj || format == PictureFormat::gltf || format == PictureFormat::glb ||
            format == PictureFormat::dxf) {
            LoadResult input;
            const ObjectFile object = readObject(inputName, outputName, files, input, command.negatedY);
            if (format == PictureFormat::obj) {
                writeWhole(files, outputName, objectAsObj(object));
            } else if (format == PictureFormat::gltf) {
                writeWhole(files, outputName, objectAsGltf(object));
            } else if (format == PictureFormat::glb) {
                writeWhole(files, outputName, objectAsGlb(object));
            } else {
                const std::string materialsName = materialsNameFor(outputName);
                // readFile compared the object file only with the drawing's name; the materials
                // list is a second output and needs the same guard.
                if (files.sameFile(inputName, materialsName)) {
                    throw FatalError("the materials list " + materialsName + " would replace the object file");
                }
                // Both texts are made before either file is written, so running out of memory here
                // changes neither.
                const DrawingExport drawing = objectAsDrawing(object);
                writeWhole(files, materialsName, drawing.materials);
                writeWhole(files, outputName, drawing.drawing);
            }
            return 0;
        }
        std::string picture = drawFile(inputName, outputName, files, command.negatedY);
        if (!format) throw FatalError("cannot tell the kind of picture of '" + outputName + "': name it .svg, .png or .pdf (or .obj, .gltf, .glb or .dxf for the object itself)");
        if (*format != PictureFormat::svg && rasterizer == nullptr) {
#if defined(FACETOR_SVG_ONLY)
            throw FatalError("this faceview (the WebAssembly one of the npm package) draws SVG pictures only: name the "
                             "picture .svg (PNG and PDF are drawn by the native faceview)");
#else
            throw FatalError("PNG and PDF pictures are drawn by faceview-raster, which is not installed here");
#endif
        }
        if (*format != PictureFormat::svg) {
            std::string reason;
            auto drawn = rasterizer->render(picture, *format, command.width, reason);
            if (!drawn) throw FatalError("cannot draw '" + outputName + "': " + reason);
            // The SVG text is replaced by the rendered bytes, so one write below serves every kind
            // of picture.
            picture = std::move(*drawn);
        }
        writeWhole(files, outputName, picture);
        return 0;
    } catch (const FatalError& error) {
        console.warn("faceview: " + std::string(error.what()) + "\n");
    } catch (const std::bad_alloc&) {
        // Caught apart from FatalError because large objects can exhaust memory at many steps;
        // both handlers fall through to status 1.
        console.warn("faceview: not enough memory to draw " + inputName + "\n");
    }
    return 1;
}

}  // namespace facetor::viewer
