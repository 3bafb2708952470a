// The surfaces' material texts and rings as the object file holds them; the
// axes turned back: the drawing's X, Y, Z are the object's x, z, -y.
#include "viewer/object_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "runtime/object_format.h"
#include "viewer/eight_bit_text.h"
#include "viewer/shading.h"

namespace facetor::viewer {

namespace {

// The head `0,shade,7,colour,1` with the tail `,label` gives `0,shade,7,colour,1:,label`; without
// a tail there is no colon. The exports tell materials apart by this text.
std::string materialText(const Surface& surface) {
    std::string text = surface.head;
    if (!surface.tail.empty()) text.append(":").append(surface.tail);
    return text;
}

// The ring's corners without the closing repeat of the first.
std::vector<std::uint16_t> cornersOf(const Surface& surface) {
    // The ring 1,2,3,1 gives 1,2,3, and the ring 4,4 the one corner 4. The size check keeps a ring
    // of a single number, which equals its own front.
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

// The layer of the drawing's n-th material (from 1): L and letters alone,
// LA to LZ, then LAA, LAB, ..., since a digit in a layer name can be read
// as a number after it.
std::string layerName(std::size_t n) {
    std::string letters;
    for (; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return "L" + letters;
}

}  // namespace

// Faces are gathered in a text of their own, because only after the last surface is it known
// whether a vertex for the origin must stand between the points and the faces. Point n becomes
// vertex n, as OBJ counts from 1.
std::string objectAsObj(const ObjectFile& object) {
    std::string text = "# ";
    text.append(object.name).append(", from its object file\n");
    for (std::size_t n = 1; n < object.points.size(); ++n) {
        const Point& p = object.points[n];
        // The point 0,100,0 is written as `v 0 0 -100`.
        text.append("v ").append(std::to_string(p.x)).append(" ").append(std::to_string(p.z)).append(" ");
        text.append(std::to_string(-p.y)).append("\n");
    }
    // Three points make four entries with index 0, so the origin would be vertex 4.
    const auto origin = static_cast<std::uint32_t>(object.points.size());  // 1-based: after the points
    bool usesOrigin = false;
    std::string faces, material;
    for (const Surface& surface : object.surfaces) {
        const std::string named = materialText(surface);
        // A usemtl is written only where the material differs from that of the surface before. The
        // check for empty faces makes the first surface write one even if its text is empty, like
        // the starting value of `material`.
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

namespace {

// Three bytes make four digits of six bits each. The single byte 0x41 gives the digits 16 and 16
// and two '=' signs: `QQ==`.
std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        const std::size_t left = bytes.size() - k;
        // Through unsigned char, or a byte from 0x80 up could be sign-extended and set bits
        // outside its own place.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) << 16;
        if (left > 1) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[k + 2]);
        text += kDigits[group >> 18 & 63];
        text += kDigits[group >> 12 & 63];
        text += left > 1 ? kDigits[group >> 6 & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
}

// A JSON string of the text's characters (UTF-8, as JSON must be).
std::string quoted(std::string_view text) {
    std::string json = "\"";
    for (const char32_t c : charactersOf(text)) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            json.append("\\u00").append(1, kHex[(c >> 4) & 15]).append(1, kHex[c & 15]);
        } else {
            appendUtf8(json, c);
        }
    }
    return json + "\"";
}

// An sRGB channel as glTF's linear colour factor.
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // Channel 255 gives 1 and 128 about 0.216; channels up to 10 take the straight part of the
    // curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

void appendBytes(std::string& buffer, const void* data, std::size_t size) {
    buffer.append(static_cast<const char*>(data), size);
}

}  // namespace

namespace {

// The glTF JSON of the object and its one buffer; `inline` puts the buffer
// into the JSON (base64), else the buffer has no uri (a GLB's own chunk).
std::string gltfOf(const ObjectFile& object, std::string& buffer, bool inlineBuffer) {
    // The positions: every point and the origin (index 0), in glTF's axes.
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::size_t n = 0; n < object.points.size(); ++n) {
        const Point& p = object.points[n];
        const float v[3] = {static_cast<float>(p.x), static_cast<float>(-p.y), static_cast<float>(-p.z)};
        for (int k = 0; k < 3; ++k) {
            low[k] = n == 0 ? v[k] : std::min(low[k], v[k]);
            high[k] = n == 0 ? v[k] : std::max(high[k], v[k]);
        }
        appendBytes(buffer, v, sizeof v);
    }
    const std::size_t positionBytes = buffer.size();
    // The index lists of each material: triangles, lines, points.
    std::vector<std::string> materials;
    std::vector<bool> lit;  // a shaded material: lit by its normal
    std::map<std::string, std::size_t> slotOf;
    std::vector<std::array<std::vector<std::uint32_t>, 3>> lists;
    std::vector<std::string> faceSizes;  // of each material's triangle fans, for extras.faces
    for (const Surface& surface : object.surfaces) {
        const std::string material = materialText(surface);
        const auto [known, added] = slotOf.try_emplace(material, materials.size());
        if (added) {
            materials.push_back(material);
            lit.push_back(surface.kind == SurfaceKind::shaded);
            lists.emplace_back();
            faceSizes.emplace_back();
        }
        auto& list = lists[known->second];
        const std::vector<std::uint16_t> corners = cornersOf(surface);
        if (corners.size() >= 3) {
            for (std::size_t k = 1; k + 1 < corners.size(); ++k) list[0].insert(list[0].end(), {corners[0], corners[k], corners[k + 1]});
            std::string& sizes = faceSizes[known->second];
            sizes.append(sizes.empty() ? "" : ",").append(std::to_string(corners.size()));
        } else if (corners.size() == 2) {
            list[1].insert(list[1].end(), {corners[0], corners[1]});
        } else if (corners.size() == 1) {
            list[2].push_back(corners[0]);
        }
    }
    std::string views, accessors, meshes, materialList;
    std::size_t viewCount = 1, accessorCount = 1, plainMaterials = 0;
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        return std::string(text);
    };
    views.append("{\"buffer\":0,\"byteOffset\":0,\"byteLength\":").append(std::to_string(positionBytes)).append("}");
    accessors.append("{\"bufferView\":0,\"componentType\":5126,\"count\":").append(std::to_string(object.points.size()));
    accessors.append(",\"type\":\"VEC3\",\"min\":[").append(number(low[0])).append(",").append(number(low[1])).append(",");
    accessors.append(number(low[2])).append("],\"max\":[").append(number(high[0])).append(",").append(number(high[1]));
    accessors.append(",").append(number(high[2])).append("]}");
    for (std::size_t m = 0; m < materials.size(); ++m) {
        if (m > 0) {
            meshes += ",";
            materialList += ",";
        }
        // The colours of the pictures: a shaded material lit, every other
        // one in its own colour whichever way it faces (glTF's unlit
        // materials); glTF's colours are linear, the pictures' sRGB.
        const Colour colour = lit[m] ? kShadedColour : materialColour(plainMaterials++);
        materialList.append("{\"name\":").append(quoted(materials[m])).append(",\"pbrMetallicRoughness\":{");
        materialList.append("\"baseColorFactor\":[");
        for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) materialList.append(number(linear(part))).append(",");
        materialList.append("1],\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":true");
        if (!lit[m]) materialList.append(",\"extensions\":{\"KHR_materials_unlit\":{}}");
        materialList.append("}");
        meshes.append("{\"name\":").append(quoted(materials[m])).append(",\"primitives\":[");
        bool firstPrimitive = true;
        for (std::size_t kind = 0; kind < 3; ++kind) {
            const std::vector<std::uint32_t>& indices = lists[m][kind];
            if (indices.empty()) continue;
            const std::size_t offset = buffer.size();
            appendBytes(buffer, indices.data(), indices.size() * sizeof(std::uint32_t));
            views.append(",{\"buffer\":0,\"byteOffset\":").append(std::to_string(offset));
            views.append(",\"byteLength\":").append(std::to_string(indices.size() * sizeof(std::uint32_t))).append("}");
            accessors.append(",{\"bufferView\":").append(std::to_string(viewCount++)).append(",\"componentType\":5125");
            accessors.append(",\"count\":").append(std::to_string(indices.size())).append(",\"type\":\"SCALAR\"}");
            if (!firstPrimitive) meshes += ",";
            firstPrimitive = false;
            static constexpr int kModes[3] = {4, 1, 0};  // triangles, lines, points
            meshes.append("{\"attributes\":{\"POSITION\":0},\"indices\":").append(std::to_string(accessorCount++));
            meshes.append(",\"material\":").append(std::to_string(m)).append(",\"mode\":");
            meshes.append(std::to_string(kModes[kind]));
            // The surfaces the triangles make, for a reader that keeps
            // polygons: each one's corner count, its fan's triangles in turn.
            if (kind == 0) meshes.append(",\"extras\":{\"faces\":[").append(faceSizes[m]).append("]}");
            meshes.append("}");
        }
        meshes += "]}";
    }
    std::string nodes;
    for (std::size_t m = 0; m < materials.size(); ++m) {
        if (m > 0) nodes += ",";
        nodes.append("{\"mesh\":").append(std::to_string(m)).append("}");
    }
    std::string sceneNodes;
    for (std::size_t m = 0; m < materials.size(); ++m) sceneNodes.append(m > 0 ? "," : "").append(std::to_string(m));
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"faceview\"},\"scene\":0,";
    if (std::find(lit.begin(), lit.end(), false) != lit.end()) json.append("\"extensionsUsed\":[\"KHR_materials_unlit\"],");
    json.append("\"scenes\":[{\"name\":").append(quoted(object.name)).append(",\"nodes\":[").append(sceneNodes).append("]}],");
    json.append("\"nodes\":[").append(nodes).append("],\"meshes\":[").append(meshes).append("],");
    json.append("\"materials\":[").append(materialList).append("],");
    json.append("\"buffers\":[{\"byteLength\":").append(std::to_string(buffer.size()));
    if (inlineBuffer) json.append(",\"uri\":\"data:application/octet-stream;base64,").append(base64(buffer)).append("\"");
    json.append("}],");
    json.append("\"bufferViews\":[").append(views).append("],\"accessors\":[").append(accessors).append("]}\n");
    return json;
}

// Lowest byte first, whatever the machine's own order: 2 is written as 02 00 00 00.
void appendWord(std::string& out, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace

std::string objectAsGltf(const ObjectFile& object) {
    std::string buffer;
    return gltfOf(object, buffer, true);
}

std::string objectAsGlb(const ObjectFile& object) {
    std::string buffer;
    std::string json = gltfOf(object, buffer, false);
    // Each chunk is padded to 4 bytes: the JSON with spaces, the buffer with
    // zeros.
    json.append((4 - json.size() % 4) % 4, ' ');
    // The outer % 4 adds nothing to a length that is already a multiple of four, where 4 - 0 alone
    // would add four bytes.
    buffer.append((4 - buffer.size() % 4) % 4, '\0');
    std::string glb = "glTF";
    appendWord(glb, 2);
    // The whole file: 12 bytes of header, then 8 bytes before each chunk for its length and type.
    // Both chunks must be padded by now, since the lengths count the padding.
    appendWord(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
    appendWord(glb, static_cast<std::uint32_t>(json.size()));
    appendWord(glb, 0x4E4F534Au);  // "JSON"
    glb += json;
    appendWord(glb, static_cast<std::uint32_t>(buffer.size()));
    appendWord(glb, 0x004E4942u);  // "BIN\0"
    glb += buffer;
    return glb;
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
        auto [known, added] = layerOf.try_emplace(material, layerName(layerOf.size() + 1));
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
    constexpr std::size_t kMostVertices = kMaxPoints - 1;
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
