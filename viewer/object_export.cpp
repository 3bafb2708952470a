// The surfaces' material texts and rings as the object file holds them; the
// axes turned back: the drawing's X, Y, Z are the object's x, z, -y.
#include "viewer/object_export.h"

#include <map>
#include <string_view>
#include <vector>

namespace facetor::viewer {

namespace {

std::string materialText(const Surface& surface) {
    std::string text = surface.head;
    if (!surface.tail.empty()) text.append(":").append(surface.tail);
    return text;
}

// The ring's corners without the closing repeat of the first.
std::vector<std::uint16_t> cornersOf(const Surface& surface) {
    std::vector<std::uint16_t> corners = surface.ring;
    if (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
    return corners;
}

void pair(std::string& text, int code, std::string_view value) {
    text += std::to_string(code);
    text += '\n';
    text += value;
    text += '\n';
}

}  // namespace

std::string objectAsObj(const ObjectFile& object) {
    std::string text = "# ";
    text.append(object.name).append(", from its object file\n");
    for (std::size_t n = 1; n < object.points.size(); ++n) {
        const Point& p = object.points[n];
        text.append("v ").append(std::to_string(p.x)).append(" ").append(std::to_string(p.z)).append(" ");
        text.append(std::to_string(-p.y)).append("\n");
    }
    const auto origin = static_cast<std::uint32_t>(object.points.size());  // 1-based: after the points
    bool usesOrigin = false;
    std::string faces, material;
    for (const Surface& surface : object.surfaces) {
        const std::string named = materialText(surface);
        if (named != material || faces.empty()) {
            faces.append("usemtl ").append(named).append("\n");
            material = named;
        }
        const std::vector<std::uint16_t> corners = cornersOf(surface);
        faces += corners.size() == 1 ? "p" : corners.size() == 2 ? "l" : "f";
        for (const std::uint16_t k : corners) {
            usesOrigin = usesOrigin || k == 0;
            faces.append(" ").append(std::to_string(k == 0 ? origin : k));
        }
        faces += "\n";
    }
    if (usesOrigin) text += "v 0 0 0\n";
    return text + faces;
}

DrawingExport objectAsDrawing(const ObjectFile& object) {
    DrawingExport result;
    std::map<std::string, std::string> layerOf;  // material text to layer name
    std::string& d = result.drawing;
    pair(d, 0, "SECTION");
    pair(d, 2, "ENTITIES");
    const auto vertex = [&d](const std::string& layer, const Point& p) {
        pair(d, 0, "VERTEX");
        pair(d, 8, layer);
        pair(d, 10, std::to_string(p.x));
        pair(d, 20, std::to_string(p.z));
        pair(d, 30, std::to_string(-p.y));
        pair(d, 70, "192");
    };
    const auto faceRecord = [&d](const std::string& layer) {
        pair(d, 0, "VERTEX");
        pair(d, 8, layer);
        pair(d, 10, "0");
        pair(d, 20, "0");
        pair(d, 30, "0");
        pair(d, 70, "128");
    };
    // First a mesh of every point and no face, so that the points are
    // numbered in the object's order.
    const auto layerFor = [&](const std::string& material) -> const std::string& {
        auto [known, added] = layerOf.try_emplace(material, std::string("L").append(std::to_string(layerOf.size() + 1)));
        if (added) result.materials.append(known->second).append(" ").append(material).append("\r\n");
        return known->second;
    };
    const auto mesh = [&](const std::string& layer, const std::vector<std::uint16_t>& vertices,
                          const std::vector<std::vector<std::size_t>>& faces) {
        pair(d, 0, "POLYLINE");
        pair(d, 8, layer);
        pair(d, 66, "1");
        pair(d, 70, "64");
        pair(d, 71, std::to_string(vertices.size()));
        pair(d, 72, std::to_string(faces.size()));
        for (const std::uint16_t k : vertices) vertex(layer, object.points[k]);
        for (const std::vector<std::size_t>& numbers : faces) {
            // 71 to 74 in the first record; a negative 74 goes on into the
            // 73 of the records after it, the last one positive.
            const auto number = [&numbers](std::size_t k, bool more) {
                const auto n = static_cast<long>(numbers[k]);
                return std::to_string(more ? -n : n);
            };
            faceRecord(layer);
            pair(d, 71, number(0, false));
            pair(d, 72, numbers.size() > 1 ? number(1, false) : "0");
            if (numbers.size() < 3) continue;
            pair(d, 73, number(2, false));
            if (numbers.size() == 3) {
                pair(d, 74, "0");
                continue;
            }
            pair(d, 74, number(3, numbers.size() > 4));
            for (std::size_t k = 4; k < numbers.size(); ++k) {
                faceRecord(layer);
                pair(d, 73, number(k, k + 1 < numbers.size()));
            }
        }
        pair(d, 0, "SEQEND");
        pair(d, 8, layer);
    };
    if (!object.surfaces.empty()) {
        std::vector<std::uint16_t> all;
        for (std::size_t n = 1; n < object.points.size(); ++n) all.push_back(static_cast<std::uint16_t>(n));
        mesh(layerFor(materialText(object.surfaces.front())), all, {});
    }
    // Then the surfaces, a mesh for each run of one material text, split
    // where a mesh would number more than 2,999 vertices. A face closes at
    // a repeat of its first vertex number: a corner that repeats the first
    // corner's point names a second vertex at that place.
    constexpr std::size_t kMostVertices = 2999;
    for (std::size_t first = 0; first < object.surfaces.size();) {
        const std::string material = materialText(object.surfaces[first]);
        std::vector<std::uint16_t> vertices;
        std::map<std::uint16_t, std::size_t> numberOf, aliasOf;  // point to vertex number
        std::vector<std::vector<std::size_t>> faces;
        std::size_t end = first;
        for (; end < object.surfaces.size() && materialText(object.surfaces[end]) == material; ++end) {
            const std::vector<std::uint16_t> corners = cornersOf(object.surfaces[end]);
            std::size_t added = 0;
            for (const std::uint16_t corner : corners) added += numberOf.contains(corner) ? 0u : 1u;
            if (!faces.empty() && vertices.size() + 2 * added + corners.size() > kMostVertices) break;
            std::vector<std::size_t>& numbers = faces.emplace_back();
            for (std::size_t k = 0; k < corners.size(); ++k) {
                std::map<std::uint16_t, std::size_t>& table = k > 0 && corners[k] == corners[0] ? aliasOf : numberOf;
                auto [known, fresh] = table.try_emplace(corners[k], vertices.size() + 1);
                if (fresh) vertices.push_back(corners[k]);
                numbers.push_back(known->second);
            }
        }
        mesh(layerFor(material), vertices, faces);
        first = end;
    }
    pair(d, 0, "ENDSEC");
    pair(d, 0, "EOF");
    return result;
}

}  // namespace facetor::viewer
