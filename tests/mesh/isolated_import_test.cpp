// Faults injected into the import path: a crash, a hang and runaway memory
// inside the library end as the reason of a failed import, and a scene
// comes back from the child process as it was read.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "converter/mesh/assimp_import.h"
#include "converter/mesh/import_record.h"
#include "tests/support/sanitizer.h"

namespace facetor::mesh {
namespace {

ImportResult aScene() {
    ImportedScene scene;
    scene.up = Axis{2, true};
    scene.meshes.push_back({"Gold  Leaf", {{0, 0, 0}, {1.5f, 0, 0}, {0, -2, 1e-30f}}, {{0, 1, 2}, {2, 1}}});
    scene.meshes.push_back({"0", {}, {}});
    return {std::move(scene), "", false, {"'x.bin' is not read: it is not a regular file"}};
}

TEST(IsolatedImport, ASceneComesBackAsItWasRead) {
    const ImportResult result = isolatedImport(aScene, 60);
    ASSERT_TRUE(result.scene.has_value()) << result.error;
    const ImportResult expected = aScene();
    EXPECT_EQ(recordOf(result), recordOf(expected));
    EXPECT_EQ(result.scene->meshes[0].layer, "Gold  Leaf");
    EXPECT_EQ(result.scene->meshes[0].faces[1], (std::vector<std::uint32_t>{2, 1}));
    EXPECT_TRUE(result.scene->up->negative);
    EXPECT_EQ(result.refusals, expected.refusals);
    // A library's refusal comes back as its reason.
    const ImportResult refused = isolatedImport([] { return ImportResult{std::nullopt, "no such format", false, {}}; }, 60);
    EXPECT_FALSE(refused.scene.has_value());
    EXPECT_EQ(refused.error, "no such format");
}

TEST(IsolatedImport, ACrashAHangAndRunawayMemoryAreReasons) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the library reads in the run's own process here";
#else
    const ImportResult crashed = isolatedImport([]() -> ImportResult { std::abort(); }, 60);
    EXPECT_FALSE(crashed.scene.has_value());
    EXPECT_EQ(crashed.error.rfind("the mesh library failed on the file", 0), 0u) << crashed.error;
    EXPECT_FALSE(crashed.outOfMemory);

    const auto started = std::chrono::steady_clock::now();
    const ImportResult hung = isolatedImport(
        []() -> ImportResult {
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        1);
    EXPECT_EQ(hung.error, "the mesh library was still reading after 1 seconds");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    const ImportResult memory = isolatedImport([]() -> ImportResult { throw std::bad_alloc(); }, 60);
    EXPECT_TRUE(memory.outOfMemory);
#endif
}

// The child's memory is its own limit's: a library that allocates without
// end fails for want of memory, with the limit in its reason, and this
// process is untouched.
TEST(IsolatedImport, TheChildRunsUnderAMemoryLimit) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the library reads in the run's own process here";
#elif defined(FACETOR_UNDER_SANITIZER)
    GTEST_SKIP() << "the sanitizers' own reservations leave no room for a limit";
#else
    const ImportResult runaway = isolatedImport(
        []() -> ImportResult {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (;;) {
                blocks.emplace_back(new char[1 << 20]);
                blocks.back()[0] = 1;
            }
        },
        60, std::size_t{256} << 20);
    EXPECT_TRUE(runaway.outOfMemory);
    EXPECT_EQ(runaway.error, "out of memory: the mesh library may take 256 MiB for this file, and needed more");
    // Within the limit, the work is done as ever.
    const ImportResult within = isolatedImport(aScene, 60, std::size_t{256} << 20);
    EXPECT_TRUE(within.scene.has_value()) << within.error;
#endif
}

// A record cut anywhere is no result: a child that ended half-way.
TEST(IsolatedImport, ACutRecordIsNoResult) {
    const std::string record = recordOf(aScene());
    ASSERT_TRUE(resultOf(record).has_value());
    for (std::size_t size = 0; size < record.size(); ++size) {
        EXPECT_FALSE(resultOf(std::string_view(record).substr(0, size)).has_value()) << size;
    }
    EXPECT_FALSE(resultOf(record + "x").has_value());
}

}  // namespace
}  // namespace facetor::mesh
