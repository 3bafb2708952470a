/*
 * Flattens an ImportResult into one string and rebuilds it. recordOf and resultOf walk the same
 * order of fields (mark, flags, up axis, error, refusals, meshes), so a change to one needs the
 * same change in the other. Numbers keep the machine's byte order, so writer and reader must share
 * it. A read that fails marks the reader for good, and resultOf then gives no result rather than a
 * partial one.
 */
#include "converter/mesh/import_record.h"

#include <cstdint>
#include <cstring>

namespace facetor::mesh {

namespace {

constexpr std::string_view kMagic = "facetor mesh 1\n";

void putWord(std::string& out, std::uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

void putText(std::string& out, std::string_view text) {
    putWord(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads a record, every count checked against the bytes left.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    // The size is compared with the bytes left, not added to at_, so a huge size cannot wrap
    // round. After a failure nothing more is taken and at_ stays put.
    std::string_view take(std::size_t size) {
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        const std::string_view part = bytes_.substr(at_, size);
        at_ += size;
        return part;
    }
    std::uint32_t word() {
        std::uint32_t value = 0;
        const std::string_view part = take(sizeof value);
        if (ok_) std::memcpy(&value, part.data(), sizeof value);
        return value;
    }
    std::string text() { return std::string(take(word())); }
    // A count of items of at least `itemSize` bytes each.
    std::uint32_t count(std::size_t itemSize) {
        const std::uint32_t n = word();
        // Dividing avoids an overflow and bounds what the caller then allocates: with 40 bytes
        // left and items of 12, a count of 3 passes and 4 fails.
        if (ok_ && std::size_t{n} > (bytes_.size() - at_) / itemSize) ok_ = false;
        return ok_ ? n : 0;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string recordOf(const ImportResult& result) {
    std::string out(kMagic);
    const bool up = result.scene && result.scene->up;
    // Bits: 1 a scene, 2 out of memory, 4 an up axis, 8 that axis negative. A scene with -Z up
    // gives 1 + 4 + 8 = 13, then the index 2.
    putWord(out, (result.scene ? 1u : 0u) | (result.outOfMemory ? 2u : 0u) | (up ? 4u : 0u) |
                     (up && result.scene->up->negative ? 8u : 0u));
    putWord(out, up ? static_cast<std::uint32_t>(result.scene->up->index) : 0u);
    putText(out, result.error);
    putWord(out, static_cast<std::uint32_t>(result.refusals.size()));
    for (const std::string& refusal : result.refusals) putText(out, refusal);
    const std::size_t meshes = result.scene ? result.scene->meshes.size() : 0;
    putWord(out, static_cast<std::uint32_t>(meshes));
    for (std::size_t m = 0; m < meshes; ++m) {
        const ImportedMesh& mesh = result.scene->meshes[m];
        putText(out, mesh.layer);
        putWord(out, static_cast<std::uint32_t>(mesh.vertices.size()));
        // Raw floats, 12 bytes a vertex, so each coordinate comes back bit for bit.
        out.append(reinterpret_cast<const char*>(mesh.vertices.data()), mesh.vertices.size() * sizeof mesh.vertices[0]);
        putWord(out, static_cast<std::uint32_t>(mesh.faces.size()));
        for (const std::vector<std::uint32_t>& face : mesh.faces) {
            putWord(out, static_cast<std::uint32_t>(face.size()));
            out.append(reinterpret_cast<const char*>(face.data()), face.size() * sizeof face[0]);
        }
    }
    return out;
}

std::optional<ImportResult> resultOf(std::string_view record) {
    RecordReader in(record);
    if (in.take(kMagic.size()) != kMagic) return std::nullopt;
    const std::uint32_t flags = in.word();
    const std::uint32_t upIndex = in.word();
    ImportResult result;
    result.error = in.text();
    result.outOfMemory = (flags & 2u) != 0;
    const std::uint32_t refusals = in.count(4);
    for (std::uint32_t k = 0; k < refusals; ++k) result.refusals.push_back(in.text());
    // The least a mesh takes is three words: layer length, vertex count and face count.
    const std::uint32_t meshes = in.count(12);
    ImportedScene scene;
    if ((flags & 4u) != 0 && upIndex <= 2) scene.up = Axis{static_cast<int>(upIndex), (flags & 8u) != 0};
    for (std::uint32_t m = 0; m < meshes && in.ok(); ++m) {
        ImportedMesh& mesh = scene.meshes.emplace_back();
        mesh.layer = in.text();
        const std::uint32_t vertices = in.count(sizeof mesh.vertices[0]);
        mesh.vertices.resize(vertices);
        const std::string_view bytes = in.take(std::size_t{vertices} * sizeof mesh.vertices[0]);
        if (in.ok() && vertices > 0) std::memcpy(mesh.vertices.data(), bytes.data(), bytes.size());
        const std::uint32_t faces = in.count(4);
        mesh.faces.resize(faces);
        for (std::uint32_t f = 0; f < faces && in.ok(); ++f) {
            const std::uint32_t corners = in.count(4);
            mesh.faces[f].resize(corners);
            const std::string_view indices = in.take(std::size_t{corners} * 4);
            if (in.ok() && corners > 0) std::memcpy(mesh.faces[f].data(), indices.data(), indices.size());
            // Every corner names a vertex of its mesh, as the import checked.
            for (const std::uint32_t corner : mesh.faces[f]) {
                // The mesh reader looks corners up by index without a check of its own, so a bad
                // one must end here.
                if (corner >= vertices) return std::nullopt;
            }
        }
    }
    // Failed reads gave zeros and empty texts, which look like real values until ok() is asked;
    // bytes left over are refused too.
    if (!in.ok() || !in.atEnd()) return std::nullopt;
    // The flag, not the mesh count, tells a scene without meshes from a failed import.
    if ((flags & 1u) != 0) result.scene = std::move(scene);
    return result;
}

}  // namespace facetor::mesh
