// A mesh is a POLYLINE header (layer, flags 70, vertex count 71, face count
// 72, found in any order after the layer name), then that many vertex
// records, then that many face records. A face record lists vertex numbers
// in 71 to 74; the sign of a number steers the face: a negative 72 or 73
// closes it there, a negative 74 continues it into the 73 of the following
// records. A vertex number 0 means no vertex and closes the face.
#include "converter/dxf/polyface_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "converter/model/layer_table.h"
#include "converter/model/messages.h"
#include "converter/dxf/dxf_scan.h"
#include "converter/dxf/entity_keywords.h"
#include "runtime/fatal_error.h"
#include "runtime/object_format.h"

namespace facetor {

namespace {

// Vertex numbers 1 to 2999 index the table, which is as long as the object
// format's point table; entry 0 is never used.
constexpr std::uint32_t kVertexTableSize = kMaxPoints;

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
    MeshReader(Reading& reading, DxfScanner& scan, std::uint32_t layer)
        : reading_(reading), model_(reading.model), scan_(scan), layer_(layer) {}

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
        reading_.addSurface(SurfaceRule::ring, layer_, polygon_, withPlane);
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

    Reading& reading_;
    ExactModel& model_;
    DxfScanner& scan_;
    std::uint32_t layer_;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t firstVertex_ = 0;
    std::vector<std::uint32_t> vertexList_ = std::vector<std::uint32_t>(kVertexTableSize);
    std::vector<std::uint32_t> polygon_;  // the corners of the face at hand
};

// From the plain POLYLINE k on, enters the layers of plain POLYLINEs, each
// the first one from where the one before left the cursor, as the pass
// would; leaves the cursor on the last one's layer name.
void passPlainPolylines(Reading& reading, DxfScanner& scan, const std::vector<std::size_t>& positions,
                        const std::vector<PlainPolyline>& plain, std::size_t k) {
    bool unbroken = plain[k].firstOfShare;  // every POLYLINE of the share up to k is entered
    while (true) {
        const PlainPolyline& polyline = plain[k];
        scan.cursor = positions[k] + polyline.layerName;
        // A name that an earlier POLYLINE of the share entered is known.
        if (!(unbroken && polyline.repeatsLayer)) reading.model.findOrAddLayer(scan.text, scan.cursor);
        // The next search finds the next POLYLINE where it lies after the
        // cursor; what else it finds is left to the search.
        if (k + 1 >= positions.size() || positions[k + 1] < scan.cursor || !plain[k + 1].plain) return;
        ++k;
        unbroken = plain[k].firstOfShare || unbroken;
    }
}

}  // namespace

void readPolyfaceMeshes(Reading& reading, const EntityKeywords* keywords) {
    DxfScanner scan(reading.input, keywords != nullptr ? &keywords->index : nullptr);
    const ScanText& text = scan.text;
    const WordIndex::Matches* indexed = keywords != nullptr ? keywords->index.matchesOf("POLYLINE") : nullptr;
    static const std::vector<PlainPolyline> kNone;
    const std::vector<PlainPolyline>& plain = keywords != nullptr ? keywords->polylines : kNone;
    while (true) {
        const auto entity = scan.find("POLYLINE", scan.cursor);
        if (!entity) return;
        if (indexed != nullptr && !plain.empty()) {
            const auto at = std::lower_bound(indexed->positions.begin(), indexed->positions.end(), *entity);
            const auto k = static_cast<std::size_t>(at - indexed->positions.begin());
            if (at != indexed->positions.end() && *at == *entity && plain[k].plain) {
                passPlainPolylines(reading, scan, indexed->positions, plain, k);
                continue;
            }
        }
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

        MeshReader(reading, scan, layer).read(vertexCount, faceCount);
    }
}

}  // namespace facetor
