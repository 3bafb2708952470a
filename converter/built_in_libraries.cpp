/*
 * Wraps the mesh reader and the reducer so that standard output goes to standard error during
 * their long calls, and hands both to the driver as pointers. Without mesh support the driver gets
 * an empty set and does without them.
 */
#include "converter/built_in_libraries.h"

#if defined(FACETOR_HAVE_MESH)
#include "converter/mesh/assimp_reader.h"
#include "converter/reduce/model_reduction.h"
#include "runtime/system/output_to_errors.h"
#endif

namespace facetor {

#if defined(FACETOR_HAVE_MESH)
namespace {

class GuardedMeshFiles final : public MeshFiles {
public:
    bool readsName(std::string_view inputName) const override { return reader_.readsName(inputName); }
    std::string extensionsRead() const override { return reader_.extensionsRead(); }
    std::string libraries() const override { return reader_.libraries(); }
    void read(Reading& reading, const std::string& inputName, FileSystem& files) const override {
        // Held until the read returns or throws; the short queries above go without it.
        const OutputToErrors guard;
        reader_.read(reading, inputName, files);
    }

private:
    mesh::AssimpReader reader_;
};

class GuardedReducer final : public ModelReducer {
public:
    ReduceResult reduce(ReducibleModel&& model, std::uint32_t maxSurfaces, ModelStore& reduced) const override {
        const OutputToErrors guard;
        return reducer_.reduce(std::move(model), maxSurfaces, reduced);
    }
    std::string library() const override { return reducer_.library(); }

private:
    reduce::MeshoptReducer reducer_;
};

}  // namespace

// The two objects are static because the result only points at them: they are made on the first
// call and last until the program ends.
Libraries builtInLibraries() {
    static const GuardedMeshFiles meshes;
    static const GuardedReducer reducer;
    return {&meshes, &reducer};
}
#else
Libraries builtInLibraries() { return {}; }
#endif

}  // namespace facetor
