// An entity is the run of pairs from its group-0 pair to the next one.
// Layers are taken from group 8 (layer "0" where there is none) by the
// same rule as the default readers; coordinates by their group codes in
// any order, 0 where one is missing.
#include "converter/dxf/pair_reader.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "converter/model/messages.h"
#include "converter/model/polygon_builder.h"
#include "converter/dxf/dxf_scan.h"
#include "converter/dxf/face_reader.h"
#include "runtime/group_pairs.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

bool equalsFolded(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i])) return false;
    }
    return true;
}

// One entity: its name and the range of its pairs.
struct Entity {
    std::string_view name;
    std::vector<GroupPair> pairs;  // after the group-0 pair
};

// The drawing's entities one at a time, in file order, from a position at
// which a pair starts: only the entity at hand is kept.
class EntityStream {
public:
    EntityStream(const ScanText& text, std::size_t from) : text_(text), reader_(text, from) { advance(); }

    // The next whole entity, or none at the end of the pairs. `start` is
    // where its group-0 pair begins. The pairs of an entity that `wanted`
    // turns down are passed over, not kept.
    template <class Wanted>
    bool next(Entity& entity, std::size_t& start, const Wanted& wanted) {
        if (!pending_) return false;
        entity.name = trimmedValue(text_, *pending_);
        entity.pairs.clear();
        start = pendingStart_;
        const bool keep = wanted(entity.name);
        for (advance(); pending_ && pending_->code != 0; advance()) {
            if (keep) entity.pairs.push_back(*pending_);
        }
        return true;
    }
    bool next(Entity& entity, std::size_t& start) {
        return next(entity, start, [](std::string_view) { return true; });
    }

private:
    // The next pair that starts an entity or belongs to one (pairs before
    // the first group 0 belong to none).
    void advance() {
        pendingStart_ = reader_.position();
        pending_ = reader_.next();
        while (!started_ && pending_ && pending_->code != 0) {
            pendingStart_ = reader_.position();
            pending_ = reader_.next();
        }
        started_ = true;
    }

    const ScanText& text_;
    GroupPairReader reader_;
    std::optional<GroupPair> pending_;
    std::size_t pendingStart_ = 0;
    bool started_ = false;
};

class PairReader {
public:
    explicit PairReader(Conversion& conversion) : conversion_(conversion), text_(conversion.input) {}

    // The 3DFACEs in one pass, noting where each POLYLINE starts; then
    // each POLYLINE with the VERTEX records that follow it, read again
    // from where it starts. Only the entity at hand, or the mesh at hand,
    // is kept.
    void read() {
        std::vector<std::size_t> polylines;
        Entity entity;
        std::size_t start = 0;
        const auto faceOrPolyline = [](std::string_view name) {
            return equalsFolded(name, "3DFACE") || equalsFolded(name, "POLYLINE");
        };
        for (EntityStream stream(text_, 0); stream.next(entity, start, faceOrPolyline);) {
            if (equalsFolded(entity.name, "3DFACE")) readFace(entity);
            if (equalsFolded(entity.name, "POLYLINE")) polylines.push_back(start);
        }
        std::size_t readUpTo = 0;  // a POLYLINE among another's vertices is not one
        for (const std::size_t polyline : polylines) {
            if (polyline < readUpTo) continue;
            readUpTo = readPolyline(polyline);
        }
    }

private:
    // The layer of an entity, listed when it is new, by the default rule.
    std::uint32_t layerOf(const Entity& entity) {
        for (const GroupPair& pair : entity.pairs) {
            if (pair.code != 8) continue;
            std::size_t start = pair.valueBegin;
            while (start < pair.valueEnd && !isTokenCharacter(text_.at(start))) ++start;
            if (start < pair.valueEnd) return conversion_.layers.findOrAddLayer(text_, start);
            return conversion_.layers.findOrAddLayer(ScanText(std::string_view("")), 0);
        }
        return conversion_.layers.findOrAddLayer(ScanText(std::string_view("0")), 0);
    }

    static std::optional<std::string_view> value(const ScanText& text, const Entity& entity, std::int32_t code) {
        for (const GroupPair& pair : entity.pairs) {
            if (pair.code == code) return trimmedValue(text, pair);
        }
        return std::nullopt;
    }

    Fixed16 coordinate(const Entity& entity, std::int32_t code) const {
        const auto text = value(text_, entity, code);
        return text ? parseDecimalFixed16(*text) : 0;
    }

    std::uint32_t pointOf(const Entity& entity, std::int32_t cornerCode) {
        return conversion_.addDrawingPoint(coordinate(entity, 10 + cornerCode), coordinate(entity, 20 + cornerCode),
                                           coordinate(entity, 30 + cornerCode));
    }

    void readFace(const Entity& entity) {
        const std::uint32_t layer = layerOf(entity);
        if (conversion_.skipsLayer(layer)) return;
        std::array<std::uint32_t, 4> corners{};
        for (std::int32_t k = 0; k < 4; ++k) corners[static_cast<std::size_t>(k)] = pointOf(entity, k);
        recordFace(conversion_, corners, layer);
    }

    std::int32_t flagsOf(const Entity& entity) const {
        const auto text = value(text_, entity, 70);
        return text ? parseDecimalInteger(*text) : 0;
    }

    // Reads the POLYLINE that starts at `start` and the VERTEX records that
    // follow it; gives where the first entity after them starts.
    std::size_t readPolyline(std::size_t start) {
        EntityStream stream(text_, start);
        Entity polyline;
        std::size_t at = start;
        stream.next(polyline, at);
        const std::uint32_t layer = layerOf(polyline);
        const bool mesh = !conversion_.skipsLayer(layer) && (flagsOf(polyline) & 64) != 0;

        std::vector<std::uint32_t> vertexList = {0};  // vertex numbers start at 1
        std::vector<Entity> faces;
        Entity vertex;
        std::size_t after = text_.size();
        while (stream.next(vertex, at)) {
            if (!equalsFolded(vertex.name, "VERTEX")) {
                after = at;
                break;
            }
            if (!mesh) continue;
            const std::int32_t flags = flagsOf(vertex);
            if ((flags & 128) != 0 && (flags & 64) == 0) {
                faces.push_back(vertex);
            } else {
                vertexList.push_back(pointOf(vertex, 0));
            }
        }
        for (const Entity& face : faces) readFaceRecord(face, vertexList, layer);
        return after;
    }

    // Vertex numbers 71 to 74 by magnitude (a sign only hides an edge); 0
    // or an absent group is no vertex; a repeat of the first closes the ring.
    void readFaceRecord(const Entity& face, const std::vector<std::uint32_t>& vertexList, std::uint32_t layer) {
        std::vector<std::uint32_t> numbers;
        for (std::int32_t code = 71; code <= 74; ++code) {
            const auto text = value(text_, face, code);
            if (!text) continue;
            const auto magnitude = static_cast<std::uint32_t>(std::abs(static_cast<std::int16_t>(parseDecimalInteger(*text))));
            if (magnitude == 0) continue;
            if (!numbers.empty() && magnitude == numbers.front()) break;
            numbers.push_back(magnitude);
        }
        if (numbers.empty()) return;
        PolygonBuilder polygon;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            if (numbers[k] >= vertexList.size()) throw FatalError(messages::kUnknownDxfParts);
            if (k == 0) {
                polygon.start(vertexList[numbers[k]]);
            } else {
                polygon.append(vertexList[numbers[k]]);
            }
        }
        polygon.close(conversion_.model, layer, value(text_, face, 74).has_value());
    }

    Conversion& conversion_;
    const ScanText& text_;
};

}  // namespace

void readDrawingAsPairs(Conversion& conversion) { PairReader(conversion).read(); }

bool looksLikeNewerDrawing(const ScanText& text) {
    // Handles and markers come with the header's handle seed and the first
    // tables and entities: real drawings show the first one within their
    // first 4 KiB. The check looks no further than 64 KiB, so that it costs
    // the same on every large drawing.
    GroupPairReader reader(text, 0, std::size_t{64} << 10);
    while (const auto pair = reader.next()) {
        if (pair->code == 5 || pair->code == 100) return true;
    }
    return false;
}

}  // namespace facetor
