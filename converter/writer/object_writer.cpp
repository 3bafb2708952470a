// Writing the model as the object include file.
//
// Three words in a material text decide how its records are written: SHADE
// or GLOW in the head makes a surface shaded (normal fields), MAP makes it
// mapped (only the first point); a one- or two-edge surface whose whole
// material text holds SHADE or GLOW gets the plain text "0,0,0,colour,0"
// instead. Everything after the first ':' of the material text (the tail)
// goes to the end of the record. Every RND in the head becomes three
// random digits.
#include "converter/writer/object_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/text/number_format.h"
#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

constexpr std::string_view kCommentLine = ";FACETOR Converter V0.4 - This conversion conforms to version POLYKIT35";
constexpr std::string_view kIndent = "           ";  // eleven spaces
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLineMaterial = "0,0,0,colour,0";

bool isShading(std::string_view text) { return containsKeyword(text, "SHADE") || containsKeyword(text, "GLOW"); }

void appendWithPlaceholders(std::string& out, std::string_view head, RandomDigits& random) {
    std::size_t written = 0;
    for (std::size_t found = findFolded(head, "RND"); found != std::string_view::npos;
         found = findFolded(head, "RND", written)) {
        out.append(head.substr(written, found - written));
        out.append(random.draw(found));
        written = found + 3;
    }
    out.append(head.substr(written));
}

bool fitsCoordinate(std::int32_t value) { return value >= -32768 && value <= 32767; }

class ObjectWriter {
public:
    ObjectWriter(const ModelStore& model, const LayerTable& layers, const MaterialsList& materials,
                 bool outputNormals, RandomDigits& random)
        : model_(model), layers_(layers), materials_(materials), outputNormals_(outputNormals), random_(random) {}

    WriteResult write(const ObjectName& object) {
        // Room for the usual file at once: a point line is 44 characters, a
        // record its material, a few characters an edge and the normal.
        out_.reserve(256 + 48 * static_cast<std::size_t>(model_.pointCount()) + 8 * model_.edges.size() +
                     64 * static_cast<std::size_t>(model_.surfaceCount));
        writeHeader(object);
        for (std::uint32_t n = 1; n <= model_.pointCount(); ++n) writePoint(n);
        out_.append(kLineEnd);
        const std::vector<std::uint32_t> firstEdges = model_.firstEdges();
        for (std::uint32_t s = 0; s < model_.surfaceCount; ++s) writeSurface(firstEdges[s]);
        out_.append(kLineEnd);
        return {std::move(out_), wrapped_};
    }

private:
    void writeHeader(const ObjectName& object) {
        const std::string spaces(object.labelColumns < 11 ? 11 - object.labelColumns : 1, ' ');
        out_.append(kCommentLine).append(kLineEnd).append(kLineEnd);
        out_.append("h").append(object.name).append(spaces).append("dd -1").append(kLineEnd);
        out_.append(kIndent).append("dd offset o").append(object.name).append(" - offset $ - 4").append(kLineEnd);
        out_.append(kLineEnd);
        out_.append("o").append(object.name).append(spaces).append("dw ");
        appendUnsigned(out_, model_.pointCount());
        out_.append(",");
        appendUnsigned(out_, model_.surfaceCount);
        out_.append(kLineEnd);
        out_.append(kIndent).append("dw 25 dup (0)").append(kLineEnd);
        out_.append(kLineEnd);
    }

    // "dw x,y,z  ; point n", formed in one buffer and appended at once.
    void writePoint(std::uint32_t number) {
        static constexpr std::string_view kDirective = "dw ";
        static constexpr std::string_view kLabel = "  ; point ";
        const Point& point = model_.points[number];
        // Three six-character coordinates with two commas, then up to five digits.
        constexpr std::size_t kCoordinates = 6 + 1 + 6 + 1 + 6;
        char line[kIndent.size() + kDirective.size() + kCoordinates + kLabel.size() + 5 + kLineEnd.size()];
        char* at = std::copy(kIndent.begin(), kIndent.end(), line);
        at = std::copy(kDirective.begin(), kDirective.end(), at);
        const char* const firstCoordinate = at;
        for (const std::int32_t value : {point.x, point.y, point.z}) {
            if (!fitsCoordinate(value)) ++wrapped_;
            if (at != firstCoordinate) *at++ = ',';
            putSigned6(at, static_cast<std::uint32_t>(value));
            at += 6;
        }
        at = std::copy(kLabel.begin(), kLabel.end(), at);
        at += putUnsigned(at, number);
        at = std::copy(kLineEnd.begin(), kLineEnd.end(), at);
        out_.append(line, static_cast<std::size_t>(at - line));
    }

    // What a material text makes of a record, worked out once per layer.
    struct RecordForm {
        std::string_view head, tail;
        bool mapped = false;           // MAP in the head: only the first point
        bool shaded = false;           // SHADE or GLOW in the head: normal fields
        bool shadingAnywhere = false;  // SHADE or GLOW in the whole text
        bool placeholders = false;     // RND in the head
    };

    static RecordForm formOf(std::string_view material) {
        RecordForm form;
        const auto colon = material.find(':');
        form.head = material.substr(0, colon);
        form.tail = (colon == std::string_view::npos) ? std::string_view{} : material.substr(colon + 1);
        form.mapped = containsKeyword(form.head, "MAP");
        form.shaded = isShading(form.head);
        form.shadingAnywhere = isShading(material);
        form.placeholders = containsKeyword(form.head, "RND");
        return form;
    }

    const RecordForm& formFor(std::uint32_t layer) {
        if (layer >= layerForms_.size()) layerForms_.resize(layer + 1);
        if (!layerForms_[layer]) layerForms_[layer] = formOf(materials_.lookupMaterial(layers_, layer).text);
        return *layerForms_[layer];
    }

    void writeSurface(std::uint32_t first) {
        const Edge& firstEdge = model_.edges[first];
        const bool oneOrTwoEdges = model_.edges[firstEdge.next].next == first;
        const RecordForm& layerForm = formFor(firstEdge.layer);
        const RecordForm& form = (oneOrTwoEdges && layerForm.shadingAnywhere) ? lineForm_ : layerForm;

        out_.append(kIndent).append("dw ");
        if (form.placeholders) {
            appendWithPlaceholders(out_, form.head, random_);
        } else {
            out_.append(form.head);
        }
        // The point numbers, a few at a time through a small buffer.
        char numbers[96];
        std::size_t used = 0;
        const auto put = [&](std::uint32_t number) {
            if (used > sizeof numbers - 6) {
                out_.append(numbers, used);
                used = 0;
            }
            numbers[used++] = ',';
            used += putUnsigned(numbers + used, number);
        };
        put(firstEdge.from);
        if (!form.mapped) {
            std::uint32_t edge = first;
            do {
                put(model_.edges[edge].to);
                edge = model_.edges[edge].next;
            } while (edge != first);
        }
        out_.append(numbers, used);
        if (!form.mapped && form.shaded && !oneOrTwoEdges) appendNormal(firstEdge.plane);
        out_.append(form.tail).append(kLineEnd);
    }

    void appendNormal(const Plane& plane) {
        if (!outputNormals_) {
            out_.append(",0,0,0");
            return;
        }
        for (const std::int32_t component : {plane.normalX, plane.normalY, plane.normalZ}) {
            out_.append(",");
            appendSigned(out_, static_cast<std::uint32_t>(component >> 2));
        }
    }

    const ModelStore& model_;
    const LayerTable& layers_;
    const MaterialsList& materials_;
    bool outputNormals_;
    RandomDigits& random_;
    std::uint32_t wrapped_ = 0;
    std::string out_;
    std::vector<std::optional<RecordForm>> layerForms_;
    const RecordForm lineForm_ = formOf(kLineMaterial);
};

}  // namespace

bool containsKeyword(std::string_view text, std::string_view keyword) {
    return findFolded(text, keyword) != std::string_view::npos;
}

WriteResult writeObjectFile(const ModelStore& model, const LayerTable& layers, const MaterialsList& materials,
                            bool outputNormals, const ObjectName& object, RandomDigits& random) {
    return ObjectWriter(model, layers, materials, outputNormals, random).write(object);
}

}  // namespace facetor
