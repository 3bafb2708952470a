// From the imported scene to the model: layers, points and surfaces in the
// order of the file's meshes and faces, after every capacity is checked.
#include "converter/mesh/mesh_reader.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <set>
#include <vector>

#include "converter/mesh/assimp_import.h"
#include "converter/mesh/mesh_faces.h"
#include "converter/model/messages.h"
#include "converter/model/surface_plane.h"
#include "runtime/decimal_number.h"
#include "runtime/fatal_error.h"
#include "runtime/file_names.h"
#include "runtime/plain_text.h"

namespace facetor::mesh {

namespace {

std::string lowerExtension(std::string_view name) {
    // A name without an extension gives the empty string, which matches no format by name.
    std::string extension(extensionOf(name).value_or(std::string_view()));
    for (char& c : extension) c = static_cast<char>(lowerCase(static_cast<unsigned char>(c)));
    return extension;
}

// The formats whose files put +Z up; all others put +Y up.
bool isZUpFormat(const std::string& extension) {
    static const std::set<std::string> kZUp = {"stl", "ply", "off", "3ds", "ase", "md2", "md3", "mdl", "bsp"};
    return kZUp.count(extension) != 0;
}

// "x", "y", "z", each with an optional sign.
std::optional<Axis> parseAxis(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A lone sign leaves nothing at this point and "--x" leaves two characters; both are refused,
    // as is an empty text.
    if (text.size() != 1) return std::nullopt;
    const unsigned char letter = foldCase(static_cast<unsigned char>(text[0]));
    if (letter < 'X' || letter > 'Z') return std::nullopt;
    // X, Y and Z become 0, 1 and 2, so "-z" gives index 2 with the negative flag set.
    return Axis{letter - 'X', negative};
}

// The file's (x, y, z) in a drawing's axes, `up` turned into +Z by a
// rotation (no mirror, so windings stay).
std::array<float, 3> toDrawingAxes(const std::array<float, 3>& v, Axis up) {
    const float x = v[0], y = v[1], z = v[2];
    // The index doubled plus the sign gives each direction its own case: -Y is 1 * 2 + 1 = 3, and
    // +Z is 4, which falls to the default. With +Y up, (1, 2, 3) becomes (1, -3, 2). A swap of two
    // axes alone would mirror the model, so such cases also negate one coordinate.
    switch (up.index * 2 + (up.negative ? 1 : 0)) {
        case 0: return {y, z, x};    // +X
        case 1: return {z, y, -x};   // -X
        case 2: return {x, -z, y};   // +Y
        case 3: return {x, z, -y};   // -Y
        case 5: return {x, -y, -z};  // -Z
        default: return {x, y, z};   // +Z
    }
}

// The Fixed16 value that a drawing's reader gives for the float's shortest
// decimal text.
Fixed16 toFixed16(float value) {
    // The shortest text that reads back as the same float is used, so the float nearest 0.1 is
    // read as 0.1 and not as 0.100000001. No terminating zero is written, hence the explicit
    // length below.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return parseDecimalFixed16(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

// Orders by x, then y, then z. The sort, the point set and the ring comparison all rest on this
// one order.
bool pointLess(const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z; }

// Whether the grid makes two corners of the face one.
bool losesACorner(const std::vector<Point>& points, const std::vector<std::uint32_t>& face) {
    // Sorting brings equal points side by side, so corners that are not neighbours in the face are
    // found too.
    std::vector<Point> corners;
    corners.reserve(face.size());
    for (const std::uint32_t corner : face) corners.push_back(points[corner]);
    std::sort(corners.begin(), corners.end(), pointLess);
    return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

// Corners are held as points, not as model indices, because the model gives out indices only after
// the capacity check.
struct Surface {
    std::uint32_t layer;
    std::vector<Point> corners;
};

// A ring turned to start at its least corner, to tell repeated faces.
std::vector<Point> canonicalRing(const std::vector<Point>& corners) {
    std::vector<Point> ring = corners;
    // The rings B C A and C A B both become A B C. The direction is kept, so A C B, the same face
    // seen from behind, stays a different ring.
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), pointLess), ring.end());
    return ring;
}

struct RingLess {
    bool operator()(const std::vector<Point>& a, const std::vector<Point>& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), pointLess);
    }
};

// Never returns, which is why read() may use the scene straight after its check.
[[noreturn]] void badFile(Console& console, const std::string& name, const std::string& reason) {
    console.warn("facetor: cannot read '" + name + "' as a mesh: " + reason + "\n");
    throw FatalError(messages::kBadMeshFile);
}

// Every capacity checked before the model is touched, with what was passed.
void checkCapacities(Console& console, const std::vector<Surface>& surfaces, const Capacity& capacity) {
    std::set<Point, decltype(&pointLess)> points(&pointLess);
    std::size_t edges = 0;
    for (const Surface& surface : surfaces) {
        // A ring has as many edges as corners; an edge shared by two faces counts twice.
        edges += surface.corners.size();
        for (const Point& p : surface.corners) {
            // The origin is left out of the count, and the limit below is one less than the
            // capacity, which keeps a place for it whether or not a face uses it.
            if (!(p == Point{})) points.insert(p);
        }
    }
    const char* holds = capacity == kObjectFormat ? "; the object format holds " : "; the most that can be read is ";
    // Throws, so only the first capacity exceeded is reported: points, then surfaces, then edges.
    const auto over = [&console, holds](const char* what, std::size_t needed, std::uint32_t most, const char* message) {
        console.warn("facetor: the model needs " + std::to_string(needed) + " " + what + holds + std::to_string(most) + "\n");
        throw FatalError(message);
    };
    if (points.size() > capacity.points - 1) over("points", points.size(), capacity.points - 1, messages::kTooManyPoints);
    if (surfaces.size() > capacity.surfaces) over("surfaces", surfaces.size(), capacity.surfaces, messages::kTooManySurfaces);
    if (edges > capacity.edges) over("edges", edges, capacity.edges, messages::kTooManySurfaces);
}

}  // namespace

bool AssimpMeshReader::readsName(std::string_view inputName) const {
    const std::string extension = lowerExtension(inputName);
    return extension != "dxf" && isMeshFileName(inputName);
}

void AssimpMeshReader::read(Conversion& conversion, const std::string& inputName, FileSystem& files) const {
    ImportResult imported = importScene(inputName, files);
    // Refusals are printed before the outcome is looked at, so they are seen even when the import
    // failed.
    for (const std::string& refusal : imported.refusals) {
        conversion.console.warn("facetor: '" + inputName + "' names " + refusal + "\n");
    }
    if (imported.outOfMemory) throw std::bad_alloc();
    if (!imported.scene) badFile(conversion.console, inputName, imported.error);
    const ImportedScene& scene = *imported.scene;

    Axis up = scene.up.value_or(Axis{isZUpFormat(lowerExtension(inputName)) ? 2 : 1, false});
    if (!conversion.settings.meshUpAxis.empty()) {
        if (const auto named = parseAxis(conversion.settings.meshUpAxis)) {
            up = *named;
        } else {
            // An axis that cannot be parsed is only warned about; the conversion goes on.
            conversion.console.warn("facetor: -a" + conversion.settings.meshUpAxis +
                                    " names no axis (write -ax, -ay, -az, -a-z, ...); the file's up axis is used\n");
        }
    }

    std::vector<Surface> surfaces;
    // Shared by all meshes and layers: a face repeated on another layer is kept once, on the layer
    // where it came first.
    std::set<std::vector<Point>, RingLess> seen;
    std::size_t faces = 0, joined = 0;
    for (const ImportedMesh& mesh : scene.meshes) {
        // Counted before layers are skipped, so a file whose layers are all skipped is not
        // reported as having no faces.
        faces += mesh.faces.size();
        if (mesh.faces.empty()) continue;
        const std::uint32_t layer = conversion.layers.findOrAddLayerNamed(mesh.layer);
        if (conversion.skipsLayer(layer)) continue;
        std::vector<Point> points;
        // Each vertex gets a point, used or not, so that the faces' vertex indices also index this
        // list.
        points.reserve(mesh.vertices.size());
        for (const auto& vertex : mesh.vertices) {
            const std::array<float, 3> v = toDrawingAxes(vertex, up);
            points.push_back(conversion.drawingPoint(toFixed16(v[0]), toFixed16(v[1]), toFixed16(v[2])));
        }
        for (const std::vector<std::uint32_t>& face : mesh.faces) {
            if (losesACorner(points, face)) ++joined;
            // One face may give no ring (no area on the grid), one, or several triangles.
            for (const std::vector<std::uint32_t>& ring : surfacesOfFace(points, face)) {
                Surface surface{layer, {}};
                for (const std::uint32_t corner : ring) surface.corners.push_back(points[corner]);
                if (!seen.insert(canonicalRing(surface.corners)).second) continue;  // a repeated face
                surfaces.push_back(std::move(surface));
            }
        }
    }
    if (faces == 0) badFile(conversion.console, inputName, "the scene has no faces");
    // Warns above a tenth: of 200 faces, 20 joined ones pass and 21 do not.
    if (joined * 10 > faces && conversion.settings.fitSize == 0) {
        conversion.console.warn("facetor: at this scale the whole-number grid joins corners of " + std::to_string(joined) +
                                " of " + std::to_string(faces) + " faces; -f (say -f1000) sizes the model so that they stay apart\n");
    }
    // Throws before the loop below adds the first point or surface.
    checkCapacities(conversion.console, surfaces, conversion.model.capacity());

    ModelStore& model = conversion.model;
    std::vector<std::uint32_t> corners;
    for (const Surface& surface : surfaces) {
        corners.clear();
        for (const Point& p : surface.corners) corners.push_back(model.findOrAddPoint(p.x, p.y, p.z));
        // Three corners are enough for the plane, since surfacesOfFace drops triangles without
        // area and turns a kept polygon so that its first three corners are not on one line.
        // Points and lines get an empty plane.
        const Plane plane = corners.size() >= 3
                                ? computeSurfacePlane(surface.corners[0], surface.corners[1], surface.corners[2])
                                : Plane{};
        model.addSurface(corners, surface.layer, plane);
    }
}

}  // namespace facetor::mesh
