#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/file_system.h"

namespace facetor {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("facetor-fs-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string path(const std::string& name) const { return (directory_ / name).string(); }
    static void put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    static std::string get(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory_), {})); }

    fs::path directory_;
    PosixFileSystem files_;
};

TEST_F(PosixFileSystemTest, LoadsWholeFilesAndEmptyOnes) {
    put(path("a.txt"), "abc\r\ndef");
    put(path("empty.txt"), "");
    const LoadResult a = files_.load(path("a.txt"));
    ASSERT_EQ(a.status, LoadStatus::ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.file.bytes()), a.file.size()), "abc\r\ndef");
    const LoadResult empty = files_.load(path("empty.txt"));
    ASSERT_EQ(empty.status, LoadStatus::ok);
    EXPECT_EQ(empty.file.size(), 0u);
}

TEST_F(PosixFileSystemTest, MissingInputAndDirectoryFail) {
    EXPECT_EQ(files_.load(path("missing")).status, LoadStatus::cannotOpen);
    EXPECT_EQ(files_.load(directory_.string()).status, LoadStatus::cannotRead);
}

TEST_F(PosixFileSystemTest, ReadOnlyInputLoads) {
    put(path("ro.txt"), "x");
    ::chmod(path("ro.txt").c_str(), 0444);
    EXPECT_EQ(files_.load(path("ro.txt")).status, LoadStatus::ok);
}

TEST_F(PosixFileSystemTest, OutputReplacesOnlyOnCommit) {
    put(path("out.inc"), "old");
    auto output = files_.createOutput(path("out.inc"));
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->write("new text"));
    EXPECT_EQ(get(path("out.inc")), "old");
    ASSERT_TRUE(output->commit());
    EXPECT_EQ(get(path("out.inc")), "new text");
    EXPECT_EQ(entries(), 1u);  // no temporary left behind
}

TEST_F(PosixFileSystemTest, DiscardedOutputLeavesNothing) {
    put(path("kept.inc"), "old");
    {
        auto output = files_.createOutput(path("kept.inc"));
        ASSERT_NE(output, nullptr);
        output->write("partial");
        output->discard();
    }
    {
        auto output = files_.createOutput(path("new.inc"));
        ASSERT_NE(output, nullptr);
        output->write("partial");
    }  // destroyed uncommitted
    EXPECT_EQ(get(path("kept.inc")), "old");
    EXPECT_FALSE(fs::exists(path("new.inc")));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(PosixFileSystemTest, ReplacedFileKeepsItsPermissions) {
    put(path("out.inc"), "old");
    ::chmod(path("out.inc").c_str(), 0640);
    auto output = files_.createOutput(path("out.inc"));
    ASSERT_NE(output, nullptr);
    output->write("new");
    ASSERT_TRUE(output->commit());
    struct stat status {};
    ASSERT_EQ(::stat(path("out.inc").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(PosixFileSystemTest, SymbolicLinkIsFollowed) {
    put(path("target.inc"), "old");
    fs::create_symlink("target.inc", path("link.inc"));
    auto output = files_.createOutput(path("link.inc"));
    ASSERT_NE(output, nullptr);
    output->write("new");
    ASSERT_TRUE(output->commit());
    EXPECT_TRUE(fs::is_symlink(path("link.inc")));
    EXPECT_EQ(get(path("target.inc")), "new");
}

TEST_F(PosixFileSystemTest, UncreatableOutputs) {
    EXPECT_EQ(files_.createOutput(path("missing/out.inc")), nullptr);
    EXPECT_EQ(files_.createOutput(directory_.string()), nullptr);
}

TEST_F(PosixFileSystemTest, DevicesAreWrittenDirectly) {
    auto null = files_.createOutput("/dev/null");
    ASSERT_NE(null, nullptr);
    EXPECT_TRUE(null->write("text"));
    EXPECT_TRUE(null->commit());
    if (fs::exists("/dev/full")) {
        auto full = files_.createOutput("/dev/full");
        ASSERT_NE(full, nullptr);
        EXPECT_FALSE(full->write("text"));
    }
}

}  // namespace
}  // namespace facetor
