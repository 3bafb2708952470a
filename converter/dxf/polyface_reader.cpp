// A mesh is a POLYLINE header (layer, flags 70, vertex count 71, face count
// 72, found in any order after the layer name), then that many vertex
// records, then that many face records. A face record lists vertex numbers
// in 71 to 74; the sign of a number steers the face: a negative 72 or 73
// closes it there, a negative 74 continues it into the 73 of the following
// records. A vertex number 0 means no vertex and closes the face.
#include "converter/dxf/polyface_reader.h"

#include <cstdlib>
#include <vector>

#include "converter/model/messages.h"
#include "converter/dxf/dxf_scan.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

// Vertex numbers 1 to 2999 index the table; entry 0 is never used.
constexpr std::uint32_t kVertexTableSize = 3000;

[[noreturn]] void unknownParts() { throw FatalError(messages::kUnknownDxfParts); }

// The whole part of a group value, rounded down, as a signed 16-bit number.
std::int32_t vertexNumber(Fixed16 value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value >> 16) & 0xFFFFu)); }

std::size_t findOrFail(DxfScanner& scan, std::string_view keyword, std::size_t from) {
    const auto found = scan.find(keyword, from);
    if (!found) unknownParts();
    return *found;
}

class MeshReader {
public:
    MeshReader(ExactModel& model, DxfScanner& scan, std::uint32_t layer) : model_(model), scan_(scan), layer_(layer) {}

    // With the cursor on the face count, reads the vertices and the faces.
    void read(std::uint32_t vertexCount, std::uint32_t faceCount) {
        if (vertexCount >= kVertexTableSize) unknownParts();
        vertexCount_ = vertexCount;
        for (std::uint32_t i = 1; i <= vertexCount; ++i) readVertex(i);
        for (std::uint32_t f = 0; f < faceCount; ++f) readFace();
    }

private:
    void readVertex(std::uint32_t number) {
        scan_.cursor = findOrFail(scan_, "VERTEX", scan_.cursor);
        const Fixed16 x = readRequired("10");
        const Fixed16 y = readRequired("20");
        const Fixed16 z = readRequired("30");
        vertexList_[number] = model_.addFixedPoint(x, y, z);
    }

    Fixed16 readRequired(std::string_view code) {
        const auto value = scan_.readGroupValue(code);
        if (!value) unknownParts();
        return *value;
    }

    // An optional group of a record is looked for only up to the next
    // VERTEX or SEQEND (or the end of the text).
    // SEQEND is looked for only before the next VERTEX: a SEQEND that
    // starts before it is found by the shorter search just the same (the
    // two words cannot overlap), and the search does not run on to the
    // end of the text for every record.
    std::size_t recordBound(std::size_t from) {
        const std::size_t vertex = scan_.find("VERTEX", from).value_or(scan_.text.size());
        return scan_.find("SEQEND", from, vertex).value_or(vertex);
    }

    std::uint32_t pointOf(std::uint32_t vertex) const {
        if (vertex == 0 || vertex > vertexCount_) unknownParts();
        return vertexList_[vertex];
    }

    // Adds the corner `number` unless it closes the face (0, or a repeat of
    // the first vertex); gives whether the face goes on.
    bool addCorner(std::int32_t number) {
        const auto magnitude = static_cast<std::uint32_t>(std::abs(number));
        if (magnitude == 0 || magnitude == firstVertex_) return false;
        polygon_.push_back(pointOf(magnitude));
        return true;
    }

    void readFace() {
        findOrFail(scan_, "VERTEX", scan_.cursor);
        firstVertex_ = static_cast<std::uint32_t>(std::abs(vertexNumber(readRequired("71"))));
        polygon_.assign(1, pointOf(firstVertex_));
        const bool withPlane = readCorners();
        model_.addSurface(SurfaceRule::ring, layer_, polygon_, withPlane);
    }

    // Reads the corners after the first; gives whether group 74 was read.
    bool readCorners() {
        const std::int32_t second = vertexNumber(readRequired("72"));
        if (!addCorner(second) || second < 0) return false;

        const auto third = scan_.readGroupValue("73", recordBound(scan_.cursor));
        if (!third) return false;
        const std::int32_t thirdNumber = vertexNumber(*third);
        if (!addCorner(thirdNumber) || thirdNumber < 0) return false;

        const auto fourth = scan_.readGroupValue("74", recordBound(scan_.cursor));
        if (!fourth) return false;
        std::int32_t number = vertexNumber(*fourth);
        while (addCorner(number) && number < 0) {
            const std::size_t record = findOrFail(scan_, "VERTEX", scan_.cursor);
            const auto next = scan_.readGroupValue("73", recordBound(record + 1));
            if (!next) unknownParts();
            number = vertexNumber(*next);
        }
        return true;
    }

    ExactModel& model_;
    DxfScanner& scan_;
    std::uint32_t layer_;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t firstVertex_ = 0;
    std::vector<std::uint32_t> vertexList_ = std::vector<std::uint32_t>(kVertexTableSize);
    std::vector<std::uint32_t> polygon_;  // the corners of the face at hand
};

}  // namespace

void readPolyfaceMeshes(Reading& reading, const WordIndex* keywords) {
    DxfScanner scan(reading.input, keywords);
    const ScanText& text = scan.text;
    while (true) {
        const auto entity = scan.find("POLYLINE", scan.cursor);
        if (!entity) return;
        const auto layerCode = scan.find("8", *entity);
        if (!layerCode) return;
        scan.cursor = skipToken(text, *layerCode);
        const std::uint32_t layer = reading.model.findOrAddLayer(text, scan.cursor);
        if (reading.skipsLayer(layer)) continue;

        // The header groups are each searched from the token after the
        // layer name, so their order does not matter.
        const std::size_t header = skipToken(text, scan.cursor);
        const std::size_t flags = findOrFail(scan, "70", header);
        if (parseShortInteger(text, skipToken(text, flags)) != 64) continue;
        const std::size_t vertexCountCode = findOrFail(scan, "71", header);
        const std::uint32_t vertexCount = parseInteger(text, skipToken(text, vertexCountCode));
        const std::size_t faceCountCode = findOrFail(scan, "72", header);
        scan.cursor = skipToken(text, faceCountCode);
        const std::uint32_t faceCount = parseInteger(text, scan.cursor);

        MeshReader(reading.model, scan, layer).read(vertexCount, faceCount);
    }
}

}  // namespace facetor
