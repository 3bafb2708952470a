// The Windows file layer, on real files in a fresh folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/system/file_system.h"

namespace facetor {
namespace {

namespace fs = std::filesystem;

// u8string gives char8_t units, which a std::string does not take as they are, so they are copied
// one by one; the names handed to the file layer are UTF-8.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Each test gets a folder of its own under the temporary path, named by process id and test name,
// so tests run in parallel processes do not meet.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("facetor-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left over under the same name would upset the entry counts; remove_all accepts
        // a folder that is not there.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Windows normally refuses to delete a read-only file, and one test makes locked.inc
        // read-only, so the attribute is cleared first.
        for (const auto& entry : fs::directory_iterator(folder_)) {
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(folder_);
    }

    std::string name(const std::string& file) const { return utf8(folder_ / fs::u8path(file)); }
    void put(const std::string& file, const std::string& bytes) const {
        // Binary mode keeps CR LF as given, and the unnamed stream closes at the end of the
        // statement, so the file is complete and no longer held when the file layer opens it.
        std::ofstream(folder_ / fs::u8path(file), std::ios::binary) << bytes;
    }
    std::string get(const std::string& file) const {
        std::ifstream in(folder_ / fs::u8path(file), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Counts files and folders directly in the folder, so a temporary left behind shows as one
    // more.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
    WindowsFileSystem files_;
};

TEST_F(WindowsFiles, LoadsWholeFilesByAnyName) {
    // The second name holds two-byte and three-byte UTF-8 sequences; the empty file must load as
    // ok with size 0, not as an error.
    for (const std::string file : {"cube.dxf", "w\xC3\xBCrfel \xE6\xA8\xA1\xE5\x9E\x8B.dxf", "empty.dxf"}) {
        const std::string bytes = file == "empty.dxf" ? "" : "  0\r\nEOF\r\n" + file;
        put(file, bytes);
        const LoadResult loaded = files_.load(name(file));
        ASSERT_EQ(loaded.status, LoadStatus::ok) << file;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.file.bytes()), loaded.file.size()), bytes);
    }
    const LoadResult missing = files_.load(name("missing.dxf"));
    EXPECT_EQ(missing.status, LoadStatus::cannotOpen);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST_F(WindowsFiles, OutputTakesTheTargetsPlaceOnlyOnCommit) {
    put("out.inc", "old");
    auto output = files_.createOutput(name("out.inc"));
    ASSERT_TRUE(output);
    ASSERT_TRUE(output->write("new bytes\r\n"));
    EXPECT_EQ(get("out.inc"), "old");
    EXPECT_EQ(entries(), 2u);  // the temporary beside it
    ASSERT_TRUE(output->commit());
    output.reset();
    EXPECT_EQ(get("out.inc"), "new bytes\r\n");
    EXPECT_EQ(entries(), 1u);
    // The next run replaces the file the last one wrote, by any spelling.
    auto again = files_.createOutput(name("OUT.INC"));
    ASSERT_TRUE(again && again->write("again") && again->commit());
    EXPECT_EQ(get("out.inc"), "again");
    // Puts back the bytes that the discarded run below must leave in place.
    auto back = files_.createOutput(name("out.inc"));
    ASSERT_TRUE(back && back->write("new bytes\r\n") && back->commit());

    // A new name, and a run that fails: nothing is left.
    auto fresh = files_.createOutput(name("fresh.inc"));
    ASSERT_TRUE(fresh && fresh->write("x") && fresh->commit());
    EXPECT_EQ(get("fresh.inc"), "x");
    auto failed = files_.createOutput(name("out.inc"));
    ASSERT_TRUE(failed && failed->write("half"));
    failed->discard();
    failed.reset();
    EXPECT_EQ(get("out.inc"), "new bytes\r\n");
    // These are out.inc and fresh.inc; a temporary left by the discarded run would make three.
    EXPECT_EQ(entries(), 2u);
}

TEST_F(WindowsFiles, TargetsThatCannotBeReplacedAreErrors) {
    put("locked.inc", "kept");
    ::SetFileAttributesW((folder_ / "locked.inc").c_str(), FILE_ATTRIBUTE_READONLY);
    // Cleared first, so that EACCES cannot be a value left by an earlier call.
    errno = 0;
    EXPECT_FALSE(files_.createOutput(name("locked.inc")));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(get("locked.inc"), "kept");

    EXPECT_FALSE(files_.createOutput(name("no such folder/out.inc")));
    EXPECT_EQ(errno, ENOENT);

    fs::create_directory(folder_ / "folder.inc");
    EXPECT_FALSE(files_.createOutput(name("folder.inc")));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(files_.load(name("folder.inc")).error, EISDIR);

    // Held by another program that shares nothing.
    put("held.inc", "held");
    // Share mode 0 refuses other opens for reading or writing, also from this same process, until
    // the handle is closed; get can therefore read the file only after CloseHandle.
    const HANDLE held = ::CreateFileW((folder_ / "held.inc").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(files_.createOutput(name("held.inc")));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(files_.load(name("held.inc")).status, LoadStatus::cannotOpen);
    ::CloseHandle(held);
    EXPECT_EQ(get("held.inc"), "held");
    EXPECT_EQ(reasonOf(EBUSY), "it is open in another program");
}

TEST_F(WindowsFiles, DevicesAreWrittenDirectly) {
    // NUL is a device, with no folder entry that a finished temporary could replace, yet write and
    // commit must report success as for a file.
    auto output = files_.createOutput("NUL");
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->write("anything"));
    EXPECT_TRUE(output->commit());
}

TEST_F(WindowsFiles, SameFileBySpelling) {
    put("Model.dxf", "m");
    // The spellings differ in case here and by a "." step below, so comparing the names byte by
    // byte would not be enough.
    EXPECT_TRUE(files_.sameFile(name("Model.dxf"), name("MODEL.DXF")));
    EXPECT_TRUE(files_.sameFile(name("Model.dxf"), utf8(folder_ / "." / "Model.dxf")));
    put("other.dxf", "o");
    EXPECT_FALSE(files_.sameFile(name("Model.dxf"), name("other.dxf")));
}

}  // namespace
}  // namespace facetor
