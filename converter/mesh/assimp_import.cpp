// Reading through assimp: the scene with its node transforms applied to the
// vertices, nothing else changed (no triangulation), then copied out.
#include "converter/mesh/assimp_import.h"

#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/material.h>
#include <assimp/metadata.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/version.h>
#include <zlib.h>

#include "converter/mesh/file_faults.h"
#include "converter/mesh/gltf_instances.h"
#include "converter/mesh/import_record.h"
#include "converter/mesh/inflated_size.h"
#include "runtime/file_names.h"
#include "runtime/text/plain_text.h"
#include "runtime/system/isolated_run.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <filesystem>
#include <map>
#include <memory>

namespace facetor::mesh {

namespace {

// The most a file that a mesh file names may hold.
constexpr std::size_t kMostNamedFileBytes = std::size_t{1} << 30;

// Whether `path`, as written, lies in `folder` (the input's, empty for the
// working folder) or below it.
bool liesIn(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::filesystem::path normal = path.lexically_normal();
    const std::filesystem::path relative = folder.empty() ? normal : normal.lexically_relative(folder);
    return !relative.empty() && !relative.is_absolute() && !relative.has_root_name() && *relative.begin() != "..";
}

std::filesystem::path pathOf(const std::string& name) { return std::filesystem::path(std::u8string(name.begin(), name.end())); }
std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The library's file access, through the tools' own file layer, so that a
// run in memory (tests, fuzzers) reads its files the same way. Besides the
// input, the library may read the files it names (materials, buffers) only
// where they lie in the input's folder or below, are regular files and
// hold at most kMostNamedFileBytes: never a device, nor a file anywhere
// else on the system.
class FileSystemIO final : public Assimp::IOSystem {
public:
    // `bytes` are the input's, loaded already.
    FileSystemIO(FileSystem& files, std::string input, const LoadedFile& bytes)
        : files_(files), input_(std::move(input)), folder_(pathOf(input_).parent_path().lexically_normal()) {
        loaded_.emplace(input_, bytes);
    }

    // The library asks whether a file is there before it opens it: the file
    // loaded to answer is the one then opened, not loaded a second time.
    bool Exists(const char* path) const override { return find(path) != nullptr; }
    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* path, const char* mode) override {
        if (mode == nullptr || mode[0] != 'r') return nullptr;
        const LoadedFile* file = find(path);
        return file == nullptr ? nullptr : new Assimp::MemoryIOStream(file->bytes(), file->size());
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

    // The file of that name, loaded once; null where it cannot be loaded
    // or may not be read.
    const LoadedFile* find(const std::string& path) const {
        if (const auto known = loaded_.find(path); known != loaded_.end()) return &known->second;
        std::string real = path;
        if (path != input_) {
            // Names the library only tries (its guesses at a file moved
            // elsewhere) are passed over without a word.
            const FileKind kind = files_.kindOf(path);
            if (kind == FileKind::missing) return nullptr;
            if (!liesIn(folder_, pathOf(path))) return refuse(path, "it is not in the mesh file's folder or below");
            if (kind != FileKind::regular) return refuse(path, "it is not a regular file");
            // Where the file really lies, its links followed: the file read
            // is the one there, so that no link swapped in between leads
            // elsewhere.
            const std::optional<std::string> realFile = files_.realPath(path);
            if (!realFile) return nullptr;
            if (!realFolder_) realFolder_ = files_.realPath(folder_.empty() ? std::string(".") : utf8Of(folder_));
            if (!*realFolder_ || !liesIn(pathOf(**realFolder_), pathOf(*realFile))) {
                return refuse(path, "it leads out of the mesh file's folder (through a link)");
            }
            real = *realFile;
        }
        LoadResult result = files_.load(real);
        if (result.status == LoadStatus::outOfMemory) outOfMemory_ = true;
        if (result.status != LoadStatus::ok) return nullptr;
        if (path != input_ && result.file.size() > kMostNamedFileBytes) return refuse(path, "it holds more than 1 GiB");
        return &loaded_.emplace(path, std::move(result.file)).first->second;
    }

    // What was not read, and why, for standard error.
    const std::vector<std::string>& refusals() const { return refusals_; }
    // Whether a named file could not be loaded for want of memory.
    bool ranOutOfMemory() const { return outOfMemory_; }

private:
    const LoadedFile* refuse(const std::string& path, const char* why) const {
        const std::string refusal = "'" + path + "' is not read: " + why;
        if (std::find(refusals_.begin(), refusals_.end(), refusal) == refusals_.end()) refusals_.push_back(refusal);
        return nullptr;
    }

    FileSystem& files_;
    std::string input_;
    std::filesystem::path folder_;
    mutable std::optional<std::optional<std::string>> realFolder_;  // asked for once
    mutable std::map<std::string, LoadedFile> loaded_;  // kept while the library reads them
    mutable std::vector<std::string> refusals_;
    mutable bool outOfMemory_ = false;
};

std::string layerOf(const aiScene& scene, const aiMesh& mesh) {
    if (mesh.mMaterialIndex < scene.mNumMaterials && scene.mMaterials[mesh.mMaterialIndex] != nullptr) {
        aiString name;
        if (scene.mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length > 0 &&
            std::string_view(name.C_Str()) != AI_DEFAULT_MATERIAL_NAME) {
            return name.C_Str();
        }
    }
    if (mesh.mName.length > 0) return mesh.mName.C_Str();
    return "0";
}

std::optional<Axis> upAxisOf(const aiScene& scene) {
    if (scene.mMetaData == nullptr) return std::nullopt;
    std::int32_t axis = 0, sign = 1;
    if (!scene.mMetaData->Get("UpAxis", axis) || axis < 0 || axis > 2) return std::nullopt;
    if (!scene.mMetaData->Get("UpAxisSign", sign)) sign = 1;
    return Axis{axis, sign < 0};
}

// The mesh copied out, or its fault.
std::optional<std::string> copyMesh(const aiScene& scene, const aiMesh& mesh, ImportedMesh& out) {
    if (mesh.mNumVertices > 0 && mesh.mVertices == nullptr) return "a mesh without its vertices";
    if (mesh.mNumFaces > 0 && mesh.mFaces == nullptr) return "a mesh without its faces";
    out.layer = layerOf(scene, mesh);
    out.vertices.reserve(mesh.mNumVertices);
    for (unsigned k = 0; k < mesh.mNumVertices; ++k) {
        const aiVector3D& v = mesh.mVertices[k];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a coordinate that is infinite or not a number";
        out.vertices.push_back({v.x, v.y, v.z});
    }
    out.faces.reserve(mesh.mNumFaces);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices == 0) continue;
        if (face.mIndices == nullptr) return "a face without its corners";
        std::vector<std::uint32_t>& corners = out.faces.emplace_back();
        corners.reserve(face.mNumIndices);
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            if (face.mIndices[k] >= mesh.mNumVertices) return "a face that names a vertex the mesh does not have";
            corners.push_back(face.mIndices[k]);
        }
    }
    return std::nullopt;
}

// The node's meshes renumbered after the scene's empty meshes went:
// `newIndex` holds each old index's new one, or -1 where it went.
void renumberNodeMeshes(aiNode& node, const std::vector<long long>& newIndex, unsigned depth) {
    if (node.mMeshes != nullptr) {
        unsigned kept = 0;
        for (unsigned k = 0; k < node.mNumMeshes; ++k) {
            const unsigned index = node.mMeshes[k];
            if (index >= newIndex.size()) {
                node.mMeshes[kept++] = index;  // left for the validation to refuse
            } else if (newIndex[index] >= 0) {
                node.mMeshes[kept++] = static_cast<unsigned>(newIndex[index]);
            }
        }
        node.mNumMeshes = kept;
    }
    if (node.mChildren == nullptr || depth > 10000) return;
    for (unsigned k = 0; k < node.mNumChildren; ++k) {
        if (node.mChildren[k] != nullptr) renumberNodeMeshes(*node.mChildren[k], newIndex, depth + 1);
    }
}

// A file may hold empty parts (an STL's empty solid): they are left out
// before the library checks the scene, which refuses a mesh without
// vertices or faces, so that the rest is read.
void dropEmptyMeshes(aiScene& scene) {
    if (scene.mMeshes == nullptr) return;
    std::vector<long long> newIndex(scene.mNumMeshes, -1);
    unsigned kept = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh* mesh = scene.mMeshes[m];
        if (mesh != nullptr && (mesh->mNumVertices == 0 || mesh->mNumFaces == 0)) {
            delete mesh;
            continue;
        }
        newIndex[m] = kept;
        scene.mMeshes[kept++] = mesh;
    }
    if (kept == scene.mNumMeshes) return;
    scene.mNumMeshes = kept;
    if (scene.mRootNode != nullptr) renumberNodeMeshes(*scene.mRootNode, newIndex, 0);
}

ImportResult importWith(Assimp::Importer& importer, const std::string& name) {
    const aiScene* scene = importer.ReadFile(name, 0);
    if (scene != nullptr) {
        // The importer's own scene, its to change until it is checked.
        dropEmptyMeshes(*const_cast<aiScene*>(scene));
        if (scene->mNumMeshes == 0) return {std::nullopt, "the file holds no mesh with faces", false, {}};
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure | aiProcess_PreTransformVertices);
    }
    if (scene == nullptr) {
        // The library catches what its importers throw and keeps only the
        // text, which for a failed allocation is the exception's own.
        const std::string error = importer.GetErrorString();
        return {std::nullopt, error, error.find("bad_alloc") != std::string::npos, {}};
    }
    if ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) return {std::nullopt, "the scene is incomplete", false, {}};
    if (scene->mNumMeshes > 0 && scene->mMeshes == nullptr) return {std::nullopt, "a scene without its meshes", false, {}};
    ImportedScene imported;
    imported.up = upAxisOf(*scene);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        if (scene->mMeshes[m] == nullptr) return {std::nullopt, "a missing mesh", false, {}};
        if (auto fault = copyMesh(*scene, *scene->mMeshes[m], imported.meshes.emplace_back())) {
            return {std::nullopt, *fault, false, {}};
        }
    }
    return {std::move(imported), {}, false, {}};
}

// The import itself, in this process.
ImportResult importHere(const std::string& name, const LoadedFile& input, FileSystem& files) {
    Assimp::Importer importer;
    auto* io = new FileSystemIO(files, name, input);
    importer.SetIOHandler(io);  // the importer owns it
    ImportResult result = importWith(importer, name);
    result.refusals = io->refusals();
    if (!result.scene && io->ranOutOfMemory()) result.outOfMemory = true;
    return result;
}


// The memory the library may take for a file of `size` bytes: a GiB, and
// 64 bytes more for each of the file's (real files take a fraction of it;
// a compressed format's content and the scene built from it count too).
std::size_t memoryFor(std::size_t size) {
    constexpr std::size_t kBase = std::size_t{1} << 30, kPerByte = 64;
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    return size > (most - kBase) / kPerByte ? most : kBase + kPerByte * size;
}

}  // namespace

bool libraryReadsExtension(std::string_view extension) {
    if (extension.empty()) return false;
    std::string dotted(1, '.');
    dotted.append(extension);
    return Assimp::Importer().IsExtensionSupported(dotted);
}

std::vector<std::string> meshFileExtensions() {
    aiString list;
    Assimp::Importer().GetExtensionList(list);
    std::vector<std::string> extensions;
    const std::string_view text(list.C_Str(), list.length);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(start, end - start);
        if (entry.starts_with("*.")) entry.remove_prefix(2);
        if (!entry.empty()) extensions.emplace_back(entry);
        start = end + 1;
    }
    return extensions;
}

ImportResult isolatedImport(const std::function<ImportResult()>& import, unsigned seconds, std::size_t memory) {
    // Without a child process the scene needs no record to cross over in.
    if (!isolatesWork()) return import();
    const IsolatedResult run = runIsolated([&import] { return recordOf(import()); }, seconds, memory);
    const std::string outOfMemory =
        run.memoryLimit == 0 ? std::string("out of memory")
                             : "out of memory: the mesh library may take " + std::to_string(run.memoryLimit >> 20) +
                                   " MiB for this file, and needed more";
    switch (run.ended) {
        case IsolatedResult::Ended::finished:
        case IsolatedResult::Ended::here:
            if (auto result = resultOf(run.output)) {
                if (result->outOfMemory) result->error = outOfMemory;
                return std::move(*result);
            }
            return {std::nullopt, "the mesh library's reading ended half-way", false, {}};
        case IsolatedResult::Ended::outOfMemory: return {std::nullopt, outOfMemory, true, {}};
        case IsolatedResult::Ended::outOfTime:
            return {std::nullopt, "the mesh library was still reading after " + std::to_string(seconds) + " seconds", false,
                    {}};
        case IsolatedResult::Ended::crashed: break;
    }
    std::string why = "the mesh library failed on the file";
    if (run.signal != 0) why += " (signal " + std::to_string(run.signal) + ")";
    return {std::nullopt, why, false, {}};
}

ImportResult importScene(const std::string& name, const LoadedFile& input, FileSystem& files) {
    const std::string_view bytes(reinterpret_cast<const char*>(input.bytes()), input.size());
    if (auto fault = faultBeforeImport(bytes)) return {std::nullopt, *fault, false, {}};
    if (auto fault = inflationFault(bytes, lowerExtensionOf(name))) return {std::nullopt, *fault, false, {}};
    if (auto fault = placementFault(bytes)) return {std::nullopt, *fault, false, {}};
    // A minute, and two seconds more for every MiB: real files take a
    // fraction of that.
    const auto seconds = static_cast<unsigned>(60 + input.size() / (std::size_t{1} << 19));
    return isolatedImport([&] { return importHere(name, input, files); }, seconds, memoryFor(input.size()));
}


std::string libraryVersions() {
    return "assimp " + std::to_string(aiGetVersionMajor()) + "." + std::to_string(aiGetVersionMinor()) + "." +
           std::to_string(aiGetVersionPatch()) + ", zlib " + zlibVersion();
}

}  // namespace facetor::mesh
