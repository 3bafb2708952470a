// From the imported scene to the exact model: layers, points and faces in
// the order of the file's meshes and faces.
#include "converter/mesh/assimp_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "converter/mesh/assimp_import.h"
#include "converter/mesh/up_axis.h"
#include "converter/model/messages.h"
#include "runtime/text/decimal_number.h"
#include "runtime/text/shortest_decimal.h"
#include "runtime/fatal_error.h"
#include "runtime/word_hash.h"
#include "runtime/file_names.h"
#include "runtime/text/console_text.h"
#include "runtime/text/plain_text.h"

namespace facetor::mesh {

namespace {

// The Fixed16 value that a drawing's reader gives for the float's shortest
// decimal text.
Fixed16 toFixed16(float value) { return parseDecimalFixed16(shortestDecimal(value)); }

std::array<std::uint32_t, 3> bitsOf(const std::array<float, 3>& vertex) {
    std::array<std::uint32_t, 3> bits{};
    static_assert(sizeof bits == sizeof vertex);
    std::memcpy(bits.data(), vertex.data(), sizeof bits);
    return bits;
}

// The first vertex at each place of a mesh (the bits of its three floats):
// an open-addressing table of vertex numbers, twice as many slots as
// vertices. Hand-written: the standard library's hashed map took a tenth of
// a large mesh's conversion.
class FirstAtPlace {
public:
    explicit FirstAtPlace(const std::vector<std::array<float, 3>>& vertices) : vertices_(vertices) {
        std::size_t slots = 16;
        while (slots < 2 * vertices.size()) slots *= 2;
        slots_.assign(slots, 0);
    }

    // The slot that vertex `k` is looked for from, asked for ahead: a large
    // mesh's table is far larger than the caches, and each look a miss.
    void prefetch(std::uint32_t k) const {
        if (k < vertices_.size()) __builtin_prefetch(&slots_[slotOf(k)]);
    }

    // The first vertex at the place of vertex `k`; `k` itself where it is
    // the first.
    std::uint32_t firstAt(std::uint32_t k) {
        const std::array<std::uint32_t, 3> bits = bitsOf(vertices_[k]);
        for (std::size_t slot = slotOf(k);; ++slot) {
            std::uint32_t& entry = slots_[slot & (slots_.size() - 1)];
            if (entry == 0) {
                entry = k + 1;
                return k;
            }
            if (bitsOf(vertices_[entry - 1]) == bits) return entry - 1;
        }
    }

private:
    std::size_t slotOf(std::uint32_t k) const {
        const std::array<std::uint32_t, 3> bits = bitsOf(vertices_[k]);
        return static_cast<std::size_t>(hashOfWords(bits[0], bits[1], bits[2])) & (slots_.size() - 1);
    }

    const std::vector<std::array<float, 3>>& vertices_;
    std::vector<std::uint32_t> slots_;  // a vertex's number + 1; 0 where empty
};

void warnCannotRead(ExactModel& model, const std::string& name, const std::string& reason) {
    model.warnings += "facetor: cannot read '" + name + "' as a mesh: " + shownOnConsole(reason) + "\n";
}

[[noreturn]] void badFile(ExactModel& model, const std::string& name, const std::string& reason) {
    warnCannotRead(model, name, reason);
    throw FatalError(messages::kBadMeshFile);
}

// A mesh file's extension: one the library reads, except a drawing's (a
// .dxf name is a drawing, whichever reader could take it).
bool readsExtension(const std::string& lowerExtension) {
    return lowerExtension != "dxf" && libraryReadsExtension(lowerExtension);
}

}  // namespace

bool AssimpReader::readsName(std::string_view inputName) const {
    return readsExtension(lowerExtensionOf(inputName));
}

std::string AssimpReader::libraries() const { return libraryVersions(); }

std::string AssimpReader::extensionsRead() const {
    std::string list;
    for (const std::string& extension : meshFileExtensions()) {
        if (!readsExtension(extension)) continue;
        if (!list.empty()) list += ' ';
        list.append(".").append(extension);
    }
    return list;
}

// What the file says of its up axis, else what its format does; where
// neither says, the axis most of the format's files have, and what is to be
// said of that.
StatedUp statedUp(const std::string& inputName, const ImportedScene& scene) {
    if (scene.up) return {*scene.up, axisText(*scene.up) + ", as the file names it", {}};
    const UpConvention convention = upConventionOf(lowerExtensionOf(inputName));
    const std::string axis = axisText(convention.axis);
    if (convention.defined) return {convention.axis, axis + ": " + convention.why, {}};
    return {convention.axis, axis + ": " + convention.why + " (-a chooses another)",
            "facetor: '" + inputName + "' does not say which way is up: its " + axis +
                " is taken; -ax, -ay, -az or, with a sign, -a-z chooses another\n"};
}

void AssimpReader::read(Reading& reading, const std::string& inputName, FileSystem& files) const {
    ExactModel& model = reading.model;
    // The input's bytes, loaded by the driver, stay for the whole reading.
    const LoadedFile input(nullptr, reading.input.bytes(), reading.input.size());
    ImportResult imported = importScene(inputName, input, files);
    for (const std::string& refusal : imported.refusals) {
        model.warnings.append("facetor: '").append(inputName).append("' names ").append(shownOnConsole(refusal)).append("\n");
    }
    if (imported.outOfMemory) {
        warnCannotRead(model, inputName, imported.error);
        throw std::bad_alloc();
    }
    if (!imported.scene) badFile(model, inputName, imported.error);
    const ImportedScene& scene = *imported.scene;

    model.statedUp = statedUp(inputName, scene);

    std::vector<std::uint32_t> corners;
    for (const ImportedMesh& mesh : scene.meshes) {
        model.meshFaces += mesh.faces.size();
        if (mesh.faces.empty()) continue;
        const std::uint32_t layer = model.findOrAddLayerNamed(mesh.layer);
        if (reading.skipsLayer(layer)) continue;
        // A file that repeats a vertex for every face that has it (the
        // library's OBJ reader does) gives each place one point.
        std::vector<std::uint32_t> pointOf;
        pointOf.reserve(mesh.vertices.size());
        FirstAtPlace places(mesh.vertices);
        for (std::uint32_t k = 0; k < mesh.vertices.size(); ++k) {
            places.prefetch(k + 16);
            const std::uint32_t first = places.firstAt(k);
            if (first != k) {
                pointOf.push_back(pointOf[first]);
                continue;
            }
            pointOf.push_back(static_cast<std::uint32_t>(model.points.size()));
            const std::array<float, 3>& v = mesh.vertices[k];
            model.addPoint({{v[0], v[1], v[2]}, {toFixed16(v[0]), toFixed16(v[1]), toFixed16(v[2])}});
        }
        for (const std::vector<std::uint32_t>& face : mesh.faces) {
            corners.clear();
            for (const std::uint32_t corner : face) corners.push_back(pointOf[corner]);
            reading.addSurface(SurfaceRule::meshFace, layer, corners, true);
        }
    }
    if (model.meshFaces == 0) badFile(model, inputName, "the scene has no faces");
}

}  // namespace facetor::mesh
