// Start-up, options, the choice of reader, the order of the passes and the
// fatal exit. Every check runs in the order of the steps below, and every
// fatal error ends the run through the one handler in runConverter.
#include "converter/driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "converter/cleanup/cleanup.h"
#include "converter/grid/grid_model.h"
#include "converter/grid/read_onto_grid.h"
#include "converter/grid/reducible_model.h"
#include "converter/model/conversion.h"
#include "converter/model/messages.h"
#include "converter/input_info.h"
#include "converter/misreading_check.h"
#include "converter/option_check.h"
#include "converter/option_table.h"
#include "converter/dxf/drawing_pairs.h"
#include "converter/dxf/entity_keywords.h"
#include "converter/dxf/dxf_scan.h"
#include "converter/dxf/face_reader.h"
#include "converter/dxf/pair_reader.h"
#include "converter/dxf/polyface_reader.h"
#include "converter/plg/plg_comments.h"
#include "converter/plg/plg_reader.h"
#include "converter/writer/object_writer.h"
#include "runtime/text/group_pairs.h"
#include "runtime/command_line.h"
#include "runtime/fatal_error.h"
#include "runtime/file_names.h"
#include "runtime/text/number_format.h"
#include "runtime/text/console_text.h"
#include "runtime/text/plain_text.h"
#include "runtime/program_info.h"

namespace facetor {

const char kUsageText[] =
    "\r\n"
    "AutoCAD .DXF to POLYKIT converter by Kestrel V0.4 (also does .PLG)\r\n"
    "FACETOR inputname outputname [-s# -x# -y# -z# -mfilename -u# -v# -w# -l -n -q]\n\r\r\n"
    " -x  x translation for object (before scale) - can be floating point, +z = up\r\n"
    " -y  y translation for object (before scale) - can be floating point, +z = up\r\n"
    " -z  z translation for object (before scale) - can be floating point, +z = up\r\n"
    " -s  scale factor                            - can be floating point\r\n"
    " -u  x translation for object (after scale)  - integer only, +y = down\r\n"
    " -v  y translation for object (after scale)  - integer only, +y = down\r\n"
    " -w  z translation for object (after scale)  - integer only, +y = down\r\n"
    " -m  materials list filename (corresponds to layer names)\r\n"
    " -l  selective layer processing (only process layers that are found\r\n"
    "     in materials file)\r\n"
    " -n  output true calculated surface normal (otherwise 0,0,0), useless option\r\n"
    " -q  negate Y output axis\r\n"
    " -b  sort surfaces based on surface normal (default=sort)\r\n"
    "\r\n"
    "Use 3DFACE and PFACE to define your ACAD object.\r\n"
    "Enter your 3DFACEs and PFACEs in Counter-Clockwise order.\r\n";

namespace {

constexpr char kBanner[] = "\r\nFACETOR Converter V0.4 - This conversion conforms to version POLYKIT35\r\n";
constexpr char kLayerHeading[] = "\r\nMaterials Found (Layers):\r\n";

[[noreturn]] void fail(const char* message) { throw FatalError(message); }

// Why a name with an extension that no reader takes found nothing: it was
// read as a drawing, as every such name is. Empty for a drawing's name.
std::string foreignExtensionNote(const std::string& name, const MeshFiles* meshes) {
    const auto extension = extensionOf(name);
    if (!extension || extension->empty() || sameFolded(*extension, "DXF")) return {};
    std::string note = "facetor: '" + name + "' was read as a DXF drawing, as every name is whose extension no reader "
                       "takes; facetor reads DXF drawings, PLG polygon files";
    if (meshes == nullptr) return note + " and, where it is built with assimp, mesh files\n";
    return note + " and the mesh files " + meshes->extensionsRead() + "\n";
}

// A fatal file error, with the file and the system's reason for standard
// error beside the message.
[[noreturn]] void failOnFile(std::string& warnings, const char* message, const std::string& what,
                             const std::string& name, int error) {
    warnings += "facetor: cannot " + what + " '" + name + "': " + reasonOf(error) + "\n";
    fail(message);
}

LoadedFile loadOrFail(FileSystem& files, const std::string& name, const char* message, const char* what,
                      std::string& warnings) {
    LoadResult result = files.load(name);
    if (result.status == LoadStatus::ok) return std::move(result.file);
    failOnFile(warnings, result.status == LoadStatus::outOfMemory ? messages::kNotEnoughMemory : message, what, name,
               result.error);
}

}  // namespace

InputKind inputKindOf(std::string_view inputName, const Libraries& libraries) {
    const std::string_view name = baseName(inputName);
    const auto dot = name.find('.');
    if (dot != std::string_view::npos && name.size() >= dot + 4 &&
        foldCase(static_cast<unsigned char>(name[dot + 1])) == 'P' &&
        foldCase(static_cast<unsigned char>(name[dot + 2])) == 'L' &&
        foldCase(static_cast<unsigned char>(name[dot + 3])) == 'G') {
        return InputKind::plg;
    }
    if (libraries.meshes != nullptr && libraries.meshes->readsName(inputName)) return InputKind::mesh;
    return InputKind::drawing;
}

Settings readSettings(const CommandTail& tail) {
    Settings settings;
    for (const OptionEntry& option : optionTable()) {
        if (option.apply != nullptr) option.apply(settings, tail);
    }
    return settings;
}

namespace {

void report(Console& console, const ModelStore& model) {
    std::string text = "\r\nConversion Complete.\r\n  Points: ";
    appendUnsigned(text, model.pointCount());
    text += "   Surfaces: ";
    appendUnsigned(text, model.surfaceCount);
    text += "\r\n\r\n";
    console.print(text);
}

std::string countsText(const ModelCounts& counts) {
    return withCommas(counts.edges) + " edges, " + withCommas(counts.surfaces) + " surfaces, " +
           withCommas(counts.points) + " points";
}

enum class Reader { plg, mesh, pairs, drawing };

void warnWrapped(std::string& warnings, std::uint32_t wrapped) {
    if (wrapped == 0) return;
    warnings += ("Warning: " + std::to_string(wrapped) +
                 (wrapped == 1 ? " coordinate did not fit in 16 bits and was wrapped.\n"
                               : " coordinates did not fit in 16 bits and were wrapped.\n"));
}

class ConverterRun {
public:
    ConverterRun(const std::vector<std::string>& arguments, FileSystem& files, Console& console,
                 const Libraries& libraries, bool info)
        : tail_(CommandTail::fromArguments(arguments)), files_(files), console_(console), libraries_(libraries),
          info_(info) {}

    // The stages of a run, in order.
    void run() {
        openFiles();
        Settings settings = checkedSettings();
        chooseReader(settings);
        // With -r the model is rounded as it is and reduced only where that
        // does not fit; the check compares whole readings.
        const Capacity capacity = settings.reduce ? kReducible : kObjectFormat;
        // The check's reading starts first, so that it is done when the run
        // asks for it.
        std::optional<MisreadingCheck> check;
        if (!info_ && reader_ == Reader::drawing && inputText_.size() <= kMostCheckedDrawing &&
            !isBinaryDrawing(inputText_)) {
            check.emplace(inputText_, materials_.text(), settings, capacity);
        }
        Conversion conversion(console_, inputText_, materials_.text(),
                              info_ ? kReducible : settings.reduce ? fittingCapacity(settings.reduceTo) : kObjectFormat);
        conversion.settings = settings;
        if (info_) {
            describe(conversion);
            return;
        }
        const bool reduced = readOrReduce(conversion, check);
        refuseOffCentreFit(conversion.settings);
        if (check && reduced) check->noteDefaultExactReading(conversion);
        if (check && !reduced) check->noteDefaultReading(conversion);
        report(console_, conversion.model);
        finishModel(conversion.model, conversion.settings);
        write(conversion);
        if (check) warnings_ += check->warning();
        console_.print("Done.\r\n");
        warnWrapped(warnings_, wrappedCoordinates_);
    }

    // Warnings for standard error, given after the run however it ended.
    const std::string& warnings() const { return warnings_; }

    // After a capacity message: what would have fitted the model.
    void adviseOnCapacity() {
        if (readSettings(tail_).reduce || info_) {
            if (reader_ == Reader::mesh) return;  // the mesh reader said what the model needs
            warnings_ += "facetor: the model is larger than -r and --info read: at most " +
                         withCommas(kReducible.points - 1) + " points, " + withCommas(kReducible.surfaces) +
                         " surfaces and " + withCommas(kReducible.edges) + " edges\n";
            return;
        }
        warnings_ += "facetor: the object format holds " + withCommas(kMaxPoints - 1) + " points, " +
                     withCommas(kMaxSurfaces) + " surfaces and " + withCommas(kMaxEdges) +
                     " edges; -r reduces the model until it fits\n";
    }

    // The read error of an input that changed while it was read (another
    // program shortened it): whatever the run made of it is not kept.
    std::optional<std::string> changedInput() {
        if (input_.changed()) {
            warnings_ += "facetor: '" + tail_.getArgument(0).value_or("") + "' changed while it was read\n";
            return std::string(messages::kErrorOpeningFile);
        }
        if (materials_.changed()) {
            warnings_ += "facetor: '" + tail_.getOptionValue('m').value_or("") + "' changed while it was read\n";
            return std::string(messages::kErrorLoadingMaterials);
        }
        return std::nullopt;
    }

    // The one place that decides what a failed run leaves on disk: nothing.
    void discardOutput() {
        if (output_) output_->discard();
        output_.reset();
    }

private:
    // The input, the materials list and the output, each where the command
    // names it; the output is made only where the run will write it.
    void openFiles() {
        const auto inputName = tail_.getArgument(0);
        if (!inputName) fail(messages::kMissingFilename);
        inputName_ = *inputName;
        input_ = loadOrFail(files_, inputName_, messages::kErrorOpeningFile, "open", warnings_);
        // An empty materials file counts as none.
        const auto materialsName = tail_.getOptionValue('m');
        if (materialsName) {
            materials_ = loadOrFail(files_, *materialsName, messages::kErrorLoadingMaterials, "read the materials list", warnings_);
        }
        const auto outputName = info_ ? std::optional<std::string>("") : tail_.getArgument(1);
        if (!outputName) fail(messages::kMissingFilename);
        outputName_ = *outputName;
        if (info_) return;
        refuseToReplace(outputName_, inputName_, "input");
        if (materialsName) refuseToReplace(outputName_, *materialsName, "materials list");
        output_ = files_.createOutput(outputName_);
        if (!output_) failOnFile(warnings_, messages::kErrorCreatingFile, "create", outputName_, errno);
    }

    // The options, with what they refuse and what this facetor cannot do.
    Settings checkedSettings() {
        Settings settings = readSettings(tail_);
        if (settings.fitSize < 0) {
            warnings_ += "facetor: -f" + tail_.getOptionValue('f').value_or("") +
                         " is out of range: -f sizes the model's largest extent from 1 to 32767 output units\n";
            fail(messages::kFitOutOfRange);
        }
        if (settings.fitSize != 0 && tail_.getOptionValue('s')) fail(messages::kScaleTwice);
        if (settings.reduce && libraries_.reducer == nullptr) {
            warnings_ += "facetor: -r needs meshoptimizer, which this facetor is built without; the model is read as it "
                         "is\n";
            settings.reduce = false;
        }
        return settings;
    }

    // The reader that the input's name and -g choose, and the text it reads.
    void chooseReader(Settings& settings) {
        const InputKind kind = inputKindOf(inputName_, libraries_);
        const bool plg = kind == InputKind::plg;
        reader_ = plg ? Reader::plg : kind == InputKind::mesh ? Reader::mesh : settings.groupPairs ? Reader::pairs : Reader::drawing;
        // With -g a PLG file loses its comments first (blanked, so that
        // every other byte keeps its place).
        if (plg && settings.groupPairs) uncommented_ = withoutPlgComments(input_.text());
        inputText_ = (plg && settings.groupPairs) ? ScanText(uncommented_) : input_.text();
        if (reader_ == Reader::drawing && inputText_.size() > kMostCheckedDrawing && looksLikeNewerDrawing(inputText_)) {
            warnings_ += "Warning: this drawing comes from a newer CAD program; if layers or corners look wrong, "
                         "convert it with -g.\n";
        }
        // The default readings keep the 16.16 rule for the options as for
        // the file's numbers.
        if (keepsFixedNumbers(settings)) keepFixedOptions(settings);
    }

    // The reading onto the grid as a run takes it: where the scale is known
    // before the reading and the model stays as read (no -f, -c, -r or -a,
    // numbers of the 16.16 rule alone) rounded while it is read.
    GridSteps gridSteps(const Settings& settings, std::function<void(std::string_view)> onLayer) {
        GridSteps steps;
        steps.read = [this](Reading& reading) { readModel(reading); };
        steps.roundWhileReading = settings.fitSize == 0 && !settings.centre && !settings.reduce &&
                                  settings.namedUpAxis.empty() && keepsFixedNumbers(settings) && !info_;
        // -c and -f only: the extent is a pass over every point.
        if (settings.centre || settings.fitSize != 0) {
            steps.place = [this](const ExactModel& exact, Settings& placed) { placeAndSize(extentOf(exact), exact, placed); };
        }
        steps.onLayer = std::move(onLayer);
        return steps;
    }

    // The model onto the grid; with -r, one that does not fit is reduced
    // from the exact model, its other layers listed first. Whether it was.
    bool readOrReduce(Conversion& conversion, std::optional<MisreadingCheck>& check) {
        std::uint32_t listed = 0;  // layer names
        GridSteps steps = gridSteps(conversion.settings, [this, &listed](std::string_view name) {
            ++listed;
            listLayer(console_, name);
        });
        steps.beforeRounding = [this] {
            console_.print(kBanner);
            console_.print(kLayerHeading);
        };
        const GridOutcome grid = readOntoGrid(conversion, steps);
        wrappedCoordinates_ = grid.wrappedCoordinates;
        if (!grid.error) {
            warnings_ += grid.warnings;
            if (const char* empty = emptyModelMessage(conversion)) {
                if (check) warnings_ += check->warning();
                fail(empty);
            }
            return false;
        }
        const std::string_view message = *grid.error;
        const bool reducible = conversion.settings.reduce && !grid.readerFailed &&
                               (message == messages::kTooManyPoints || message == messages::kTooManySurfaces);
        if (!reducible) {
            warnings_ += grid.warnings;
            hintAtPlgComments(conversion, grid);
            if (check) warnings_ += check->warning();
            throw FatalError(*grid.error);
        }
        // What the grid said was of the model that the reduction replaces.
        warnings_ += conversion.exact.warnings;
        const LayerTable& layers = conversion.layers();
        for (; listed < layers.size(); ++listed) listLayer(console_, layers.layerName(listed));
        reduceModel(conversion, check.has_value());
        return true;
    }

    // The passes after the grid, in order.
    void finishModel(ModelStore& model, const Settings& settings) {
        renumberSurfaces(model);
        removeUnusedPoints(model);
        clearPlaneConstants(model, settings.keepPlaneConstants);
        if (sortSurfaces(model, settings.sortBySurfaceNormal)) console_.print("Sorting...\r\n");
    }

    // The object file, written only where the inputs stayed as they were
    // read; the output replaces its old file in one step.
    void write(const Conversion& conversion) {
        console_.print("Writing...\r\n");
        RandomDigits random;
        const WriteResult written = writeObjectFile(conversion.model, conversion.layers(), conversion.materials,
                                                    conversion.settings.outputNormals, objectName(outputName_), random);
        if (const auto changed = changedInput()) throw FatalError(*changed);
        if (!output_->write(written.file) || !output_->commit()) {
            failOnFile(warnings_, messages::kErrorWritingFile, "write", outputName_, errno);
        }
        output_.reset();
        wrappedCoordinates_ += written.wrappedCoordinates;
    }

    // An output name that is one of the files read (by any name or link)
    // would leave the user without it: the run ends before it is created.
    void refuseToReplace(const std::string& outputName, const std::string& readName, const char* what) {
        if (!files_.sameFile(outputName, readName)) return;
        warnings_ += "facetor: cannot create '" + outputName + "': it is the " + what +
                     " ('" + readName + "'), which the object file would replace\n";
        fail(messages::kErrorCreatingFile);
    }

    // The reader the input's name chose, into the reading's exact model.
    void readModel(Reading& reading) const {
        switch (reader_) {
            case Reader::plg: readPlgFile(reading); return;
            case Reader::mesh: libraries_.meshes->read(reading, inputName_, files_); return;
            case Reader::pairs: readDrawingAsPairs(reading); return;
            case Reader::drawing: {
                if (isBinaryDrawing(reading.input)) {
                    reading.model.warnings += "facetor: '" + inputName_ +
                                              "' is a binary DXF drawing, which only -g reads; convert it with -g\n";
                    return;
                }
                const std::unique_ptr<EntityKeywords> keywords = indexEntityKeywords(reading.input);
                read3DFaces(reading, keywords != nullptr ? &keywords->index : nullptr);
                readPolyfaceMeshes(reading, keywords.get());
                return;
            }
        }
    }

    // Each layer name on a line of its own under the heading.
    static void listLayer(Console& console, std::string_view name) {
        console.print(shownOnConsole(name));
        console.print("\r\n");
    }

    // A PLG file that the default reading could not read may hold what
    // only -g reads.
    void hintAtPlgComments(const Conversion& conversion, const GridOutcome& grid) {
        if (reader_ == Reader::plg && grid.readerFailed && *grid.error == messages::kBadPlgFile &&
            !conversion.settings.groupPairs && hasPlgComments(conversion.input)) {
            warnings_ += "facetor: '" + inputName_ + "' has comments ('#' or ';'), which only -g reads; convert it with -g\n";
        }
    }

    // The message for a model left without surfaces, with why on standard
    // error; none for a model that has some.
    const char* emptyModelMessage(const Conversion& conversion) {
        if (conversion.model.surfaceCount != 0) return nullptr;
        switch (reader_) {
            case Reader::plg: return messages::kNothingInPlg;
            case Reader::mesh:
                warnings_ += ("facetor: no surface is left of '" + inputName_ + "'" +
                              (conversion.settings.selectiveLayers ? " (-l keeps the listed layers only)\n" : "\n"));
                return messages::kBadMeshFile;
            case Reader::pairs:
            case Reader::drawing: warnings_ += foreignExtensionNote(inputName_, libraries_.meshes); return messages::kNoFacesInDxf;
        }
        return nullptr;
    }

    // --info: the model read, rounded at the scale given (its listing kept
    // apart) and described, also where nothing of it is left at that
    // scale; nothing is written.
    void describe(Conversion& conversion) {
        const GridOutcome grid = readOntoGrid(conversion, gridSteps(conversion.settings, nullptr));
        if (grid.error) {
            warnings_ += grid.warnings;  // why the file could not be read
            hintAtPlgComments(conversion, grid);
            throw FatalError(*grid.error);
        }
        static const char* const kReaders[] = {"PLG polygon file", "mesh file", "DXF drawing, read pair by pair (-g)",
                                               "DXF drawing, the default reading"};
        const bool drawing = reader_ == Reader::pairs || reader_ == Reader::drawing;
        const Settings& settings = conversion.settings;
        console_.print(describeInput(inputName_, kReaders[static_cast<int>(reader_)], drawing ? &conversion.input : nullptr,
                                     conversion.layers(), conversion.model, extentOf(conversion.exact),
                                     settings.fitSize != 0 ? settings.fitSize : 1000, conversion.exact.upAxis,
                                     keepsFixedNumbers(settings)));
    }

    // -c: the middle of the model's box to the origin (before -x, -y and
    // -z move it); -f: the scale that gives the model's largest extent the
    // size asked for. Both from the exact model: the 16.16 scale as it has
    // always been worked out where it holds (no wider than 65,536), else
    // the scale of the numbers the file means.
    void placeAndSize(const Extent& extent, const ExactModel& exact, Settings& settings) {
        if (!extent.any) return;
        if (settings.centre) {
            for (std::size_t k = 0; k < 3; ++k) settings.preOffset[k] -= extent.low[k] / 2 + extent.high[k] / 2;
        }
        if (settings.fitSize == 0) return;
        const double largest = extent.largest();
        if (!(largest > 0)) {
            warnings_ += "facetor: -f" + std::to_string(settings.fitSize) + " has no size to fit: the model is one point\n";
            return;
        }
        settings.scale = settings.fitSize / largest;
        const std::int64_t largestFixed = extent.largestFixed();
        const std::int64_t fixed = largestFixed > 0 ? (std::int64_t{settings.fitSize} << 32) / largestFixed : 0;
        settings.fixedScaleHolds = exact.fitsFixed() && fixed >= 1 && fixed <= 0xFFFFFFFF;
        if (settings.fixedScaleHolds) settings.scaleFactor = fixed;
    }

    // -f without -c, -x, -y or -z sizes the model where it lies: where
    // that is beyond the 16 bits of the object format, the model would be
    // wrapped out of shape.
    void refuseOffCentreFit(const Settings& settings) {
        if (settings.fitSize == 0 || settings.centre || wrappedCoordinates_ == 0) return;
        if (tail_.hasOption('x') || tail_.hasOption('y') || tail_.hasOption('z')) return;
        warnings_ += "facetor: -f" + std::to_string(settings.fitSize) + " sizes the model where it lies, which puts " +
                     std::to_string(wrappedCoordinates_) +
                     (wrappedCoordinates_ == 1 ? " coordinate" : " coordinates") +
                     " beyond the object format's 16 bits (-32768 to 32767); -c centres the model first, or -x, -y "
                     "and -z move it\n";
        fail(messages::kFitOffCentre);
    }

    // The default readings (of a drawing, and of a PLG file without -g)
    // keep the 16.16 rule for the file's numbers and for -s, -x, -y, -z.
    bool keepsFixedNumbers(const Settings& settings) const {
        return reader_ == Reader::drawing || (reader_ == Reader::plg && !settings.groupPairs);
    }

    // The 16.16 values of -s, -x, -y and -z are what they mean.
    static void keepFixedOptions(Settings& settings) {
        settings.scale = static_cast<double>(settings.scaleFactor) / 65536.0;
        settings.preOffset = {valueOfFixed(settings.preOffsetX), valueOfFixed(settings.preOffsetY),
                              valueOfFixed(settings.preOffsetZ)};
        settings.fixedScaleHolds = settings.fixedOffsetsHold = true;
    }

    // The name of the labels: -o's, else the output name's, with a word on
    // standard error where it is no assembler label or was cut.
    ObjectName objectName(const std::string& outputName) {
        const auto given = tail_.getOptionValue('o');
        ObjectName object = given ? objectNamed(*given) : objectNameFor(outputName);
        if (!isAssemblerLabel(object.name)) {
            warnings_ += "facetor: the object name '" + object.name +
                         "' is not an assembler label (a letter or _ first, then letters, digits and _); "
                         "name it with -o, as in -ocube\n";
        } else if (object.cut) {
            warnings_ += "facetor: the object name is cut to '" + object.name +
                         "' (the output name's first seven characters); -o names it whole\n";
        }
        return object;
    }

    // -r: the tables a model may take without a reduction (-r# surfaces at most).
    static Capacity fittingCapacity(std::uint32_t reduceTo) {
        Capacity capacity = kObjectFormat;
        if (reduceTo != 0) capacity.surfaces = std::min(capacity.surfaces, reduceTo);
        return capacity;
    }

    // -r: the exact model reduced until it fits, or the capacity message
    // with why.
    void reduceModel(Conversion& conversion, bool keepExact) {
        const std::uint32_t reduceTo = conversion.settings.reduceTo;
        const std::uint32_t maxSurfaces = reduceTo == 0 ? kMaxSurfaces : reduceTo;
        ReducibleModel reducible = reducibleModelOf(conversion.exact, conversion.settings);
        // Its points and surfaces are not looked at again (its layers are),
        // unless the check compares them: their memory goes to the reduction.
        if (!keepExact) conversion.exact.releaseGeometry();
        ModelStore reduced;
        const ReduceResult result = libraries_.reducer->reduce(std::move(reducible), maxSurfaces, reduced);
        if (!result.fits) {
            warnings_ += "facetor: the model (" + countsText(result.before) +
                         ") cannot be reduced to fit: its points and lines are kept as they are, and each layer keeps at "
                         "least one surface\n";
            fail(result.before.points > kMaxPoints - 1 && result.before.surfaces <= kMaxSurfaces ? messages::kTooManyPoints
                                                                                                : messages::kTooManySurfaces);
        }
        conversion.model = std::move(reduced);
        wrappedCoordinates_ = result.wrappedCoordinates;
        char deviation[32];
        std::snprintf(deviation, sizeof deviation, "%.2f", 100.0 * result.deviation);
        warnings_ += "facetor: reduced " + countsText(result.before) + " to " + countsText(result.after) +
                     "; estimated largest deviation " + deviation + " % of the model's size\n";
    }

    CommandTail tail_;
    FileSystem& files_;
    Console& console_;
    const Libraries& libraries_;
    bool info_;
    std::string inputName_, outputName_;
    Reader reader_ = Reader::drawing;
    std::string uncommented_;  // a PLG file read with -g, its comments blanked
    ScanText inputText_;       // what the reader reads
    std::uint32_t wrappedCoordinates_ = 0;  // in the rounding onto the grid
    LoadedFile input_, materials_;
    std::unique_ptr<OutputFile> output_;
    std::string warnings_;
};

}  // namespace

std::string versionText(const Libraries& libraries) {
    std::string text = std::string("facetor ") + kVersion + "\n";
    if (libraries.meshes == nullptr) return text + "built without mesh files and -r (assimp and meshoptimizer)\n";
    text += "built in: " + libraries.meshes->libraries();
    if (libraries.reducer != nullptr) text += ", " + libraries.reducer->library();
    return text + "\n";
}

int runConverter(const std::vector<std::string>& arguments, FileSystem& files, Console& console,
                 const Libraries& libraries) {
    switch (infoRequest(arguments)) {
        case InfoRequest::help: console.print(helpText()); return 0;
        case InfoRequest::version: console.print(versionText(libraries)); return 0;
        case InfoRequest::none: break;
    }
    // --info: the input described, nothing written.
    std::vector<std::string> words = arguments;
    const auto info = std::find(words.begin(), words.end(), "--info");
    const bool describing = info != words.end();
    if (describing) words.erase(info);
    std::string warnings;
    for (const std::string& line : optionWarnings(words)) warnings += line + "\n";
    console.warn(warnings);
    ConverterRun run(words, files, console, libraries, describing);
    std::optional<std::string> message = runUntilFatal([&run] { run.run(); });
    // A run that failed on an input that changed under it reports that.
    if (message && *message != messages::kErrorOpeningFile && *message != messages::kErrorLoadingMaterials) {
        if (auto changed = run.changedInput()) message = std::move(changed);
    }
    if (!message) {
        console.warn(run.warnings());
        return 0;
    }
    if (*message == messages::kTooManyPoints || *message == messages::kTooManySurfaces) run.adviseOnCapacity();
    run.discardOutput();
    console.warn(run.warnings());
    console.print("\r\n");
    console.print(*message);
    console.print("\r\n");
    console.print(kUsageText);
    return 1;
}

}  // namespace facetor
