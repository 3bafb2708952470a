/*
 * Runs a PosixFileSystem against real files in a scratch directory. Tests usually seed files with
 * put, go through createOutput, write and commit, and read the outcome back with get, which uses
 * plain streams and so does not depend on the class under test. Counting the directory's entries
 * shows whether a temporary was left beside the target. Where the default path would hide a case,
 * a test builds a second PosixFileSystem with other options, forks a child, or cuts a file while
 * it is loaded.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/system/file_system.h"

namespace facetor {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directory.
        directory_ = fs::temp_directory_path() / ("facetor-fs-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same process id may have left files here, and they would upset
        // the entry counts.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string path(const std::string& name) const { return (directory_ / name).string(); }
    // Takes a full path, as path() gives it. The stream is a temporary, so the text is flushed and
    // closed before the next statement reads the file.
    static void put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    static std::string get(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The iterator leaves out "." and ".." but not other names that begin with a dot, so hidden
    // temporaries are counted too.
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
    // POSIX lets a directory be opened for reading but not read as a file, hence a status other
    // than that of a missing name.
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

// Pieces written a MiB to a system call at most, pieces cut at that
// mark and pieces larger than it among them, and one text as large: the
// file holds every byte in order.
TEST_F(PosixFileSystemTest, LargeWritesArriveWhole) {
    std::string whole;
    std::vector<std::string> texts;
    // The first two sizes add up to 1048076, 500 bytes short of a MiB, so the piece of 3000 bytes
    // crosses the mark. The 3 MiB piece spans several marks, and the empty one must not end the
    // writing early.
    for (const std::size_t size : {std::size_t{1000}, std::size_t{(1u << 20) - 1500}, std::size_t{3000},
                                   std::size_t{3u << 20}, std::size_t{0}, std::size_t{17}}) {
        std::string text(size, '\0');
        // The letters repeat every 26 bytes, which does not divide a MiB, so a lost or doubled
        // block shifts the pattern. Adding the piece's index gives each piece another first
        // letter.
        for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>('a' + (k * 7 + texts.size()) % 26);
        texts.push_back(std::move(text));
    }
    // These views point into texts, which must stay unchanged until writePieces returns.
    std::vector<std::string_view> pieces(texts.begin(), texts.end());
    for (const std::string& text : texts) whole += text;
    auto output = files_.createOutput(path("pieces.dxf"));
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->writePieces(pieces));
    ASSERT_TRUE(output->write(whole));
    ASSERT_TRUE(output->commit());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(get(path("pieces.dxf")) == whole + whole);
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
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(PosixFileSystemTest, SymbolicLinkIsFollowed) {
    put(path("target.inc"), "old");
    // The link's text is relative, so it resolves against the link's directory and not the working
    // directory.
    fs::create_symlink("target.inc", path("link.inc"));
    auto output = files_.createOutput(path("link.inc"));
    ASSERT_NE(output, nullptr);
    output->write("new");
    ASSERT_TRUE(output->commit());
    // Renaming a new file onto the link's own name would have turned the link into a regular file.
    EXPECT_TRUE(fs::is_symlink(path("link.inc")));
    EXPECT_EQ(get(path("target.inc")), "new");
}

TEST_F(PosixFileSystemTest, UncreatableOutputs) {
    EXPECT_EQ(files_.createOutput(path("missing/out.inc")), nullptr);
    EXPECT_EQ(files_.createOutput(directory_.string()), nullptr);
    // Symbolic-link loops: nothing is created and the links stay.
    fs::create_symlink("self", path("self"));
    fs::create_symlink("b", path("a"));
    fs::create_symlink("a", path("b"));
    for (const char* name : {"self", "a"}) {
        EXPECT_EQ(files_.createOutput(path(name)), nullptr) << name;
        EXPECT_TRUE(fs::is_symlink(path(name))) << name;
    }
    EXPECT_EQ(entries(), 3u);
}

// A complete output, then the directory holds the target alone.
void expectWritten(PosixFileSystem& files, const std::string& name, std::size_t entriesAfter,
                   const std::function<std::size_t()>& entries) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The count comes as a
    // function because it must be taken after the commit.
    auto output = files.createOutput(name);
    ASSERT_NE(output, nullptr) << name;
    ASSERT_TRUE(output->write("new text")) << name;
    ASSERT_TRUE(output->commit()) << name;
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new text") << name;
    EXPECT_EQ(entries(), entriesAfter) << name;
}

// The expected counts run on through the test, since each finished output stays in the directory:
// 1, 2, then 3.
TEST_F(PosixFileSystemTest, OutputsThatEveryFileSystemCanTake) {
    const auto count = [this] { return entries(); };
    // A name of 250 bytes: its temporary must still fit 255.
    expectWritten(files_, path(std::string(246, 'a') + ".inc"), 1, count);
    // Without /proc (a container, a chroot): linked without it, or copied.
    PosixFileSystem withoutProc(PosixFileOptions{"/nonexistent/fd/", true});
    put(path("old.inc"), "old");
    expectWritten(withoutProc, path("old.inc"), 2, count);
    // Without unnamed temporaries (FUSE, network file systems).
    PosixFileSystem named(PosixFileOptions{"/proc/self/fd/", false});
    expectWritten(named, path("named.inc"), 3, count);
    {
        auto output = named.createOutput(path("dropped.inc"));
        ASSERT_NE(output, nullptr);
        output->write("partial");
        EXPECT_EQ(entries(), 4u);  // the named temporary
    }
    EXPECT_EQ(entries(), 3u);
}

TEST_F(PosixFileSystemTest, TemporariesOfKilledRunsAreRemovedByTheNextRun) {
    const pid_t gone = ::fork();
    // The child leaves by _exit so that it runs none of the test program's exit handlers. Once
    // waitpid has reaped it, its id belongs to no running process.
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string abandoned = ".out.inc." + std::to_string(gone) + ".0.tmp";
    put(path(abandoned), "finished but never renamed");
    put(path(".out.inc.1.0.tmp"), "a run that is still going");  // process 1 is alive
    put(path(".other.inc." + std::to_string(gone) + ".0.tmp"), "another output's");
    put(path(".out.inc.x.0.tmp"), "not a name of ours");
    auto output = files_.createOutput(path("out.inc"));
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(fs::exists(path(abandoned)));
    // The three names that must survive. The open output adds no entry, as its own temporary has
    // no name.
    EXPECT_EQ(entries(), 3u);
}

TEST_F(PosixFileSystemTest, EndingSignalRemovesANamedTemporary) {
    put(path("out.inc"), "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Named temporaries are forced here because an unnamed one would vanish with the process,
        // signal or not.
        PosixFileSystem named(PosixFileOptions{"/proc/self/fd/", false});
        auto output = named.createOutput(path("out.inc"));
        // Exit codes instead of assertions: 2 means the output could not be set up, 3 that the
        // signal did not end the child.
        if (!output || !output->write("partial")) ::_exit(2);
        ::raise(SIGTERM);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The clean-up must still let the signal end the process, so that a parent sees SIGTERM and
    // not an ordinary exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(get(path("out.inc")), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(PosixFileSystemTest, TheProcesssOwnDescriptorsAreWrittenThrough) {
    // Opened for appending, as a shell's >> does: the text goes to its end
    // and the file is the same file afterwards.
    put(path("log.txt"), "log\n");
    const int fd = ::open(path("log.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    struct stat before {}, after {};
    ::fstat(fd, &before);
    // The second name works only if the first output's commit left fd open. Each pass appends one
    // "x".
    for (const std::string& name : {"/proc/self/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd)}) {
        auto output = files_.createOutput(name);
        ASSERT_NE(output, nullptr) << name;
        ASSERT_TRUE(output->write("x")) << name;
        ASSERT_TRUE(output->commit()) << name;
    }
    ::fstat(fd, &after);
    ::close(fd);
    EXPECT_EQ(get(path("log.txt")), "log\nxx");
    // The same inode shows that the file was written in place, not replaced by a rename.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(files_.createOutput("/proc/self/fd/987654"), nullptr);  // not open
}

TEST_F(PosixFileSystemTest, ReplacedFileKeepsItsOwnerWhereTheRunnerMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    put(path("out.inc"), "old");
    ASSERT_EQ(::chown(path("out.inc").c_str(), 1234, 4321), 0);
    expectWritten(files_, path("out.inc"), 1, [this] { return entries(); });
    struct stat status {};
    ASSERT_EQ(::stat(path("out.inc").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 4321u);
}

TEST_F(PosixFileSystemTest, AnInputThatShrinksWhileMappedReadsAsZerosAndSaysSo) {
    // One pass loses the whole file, the other keeps its first 8192 bytes, so both an empty and a
    // partial remainder are covered.
    for (const std::size_t keep : {std::size_t{0}, std::size_t{8192}}) {
        put(path("big.txt"), std::string(std::size_t{4} << 20, 'x'));
        const LoadResult input = files_.load(path("big.txt"));
        ASSERT_EQ(input.status, LoadStatus::ok);
        EXPECT_FALSE(input.file.changed());
        ASSERT_EQ(::truncate(path("big.txt").c_str(), static_cast<off_t>(keep)), 0);
        std::size_t kept = 0, zeros = 0;
        // Reading every byte touches the pages that are gone, so changed() is asked only after
        // this loop. The size stays the one found at loading.
        for (std::size_t k = 0; k < input.file.size(); ++k) {
            const unsigned char byte = input.file.bytes()[k];
            kept += byte == 'x' ? 1 : 0;
            zeros += byte == 0 ? 1 : 0;
        }
        EXPECT_TRUE(input.file.changed()) << keep;
        EXPECT_EQ(kept, keep);
        // Together the two counts leave no room for a byte that is neither the old text nor zero.
        EXPECT_EQ(kept + zeros, input.file.size());
    }
}

TEST_F(PosixFileSystemTest, DevicesAreWrittenDirectly) {
    auto null = files_.createOutput("/dev/null");
    ASSERT_NE(null, nullptr);
    EXPECT_TRUE(null->write("text"));
    EXPECT_TRUE(null->commit());
    if (fs::exists("/dev/full")) {
        auto full = files_.createOutput("/dev/full");
        ASSERT_NE(full, nullptr);
        // This device refuses data as if the disk were full, and the failure must show at write,
        // before any commit.
        EXPECT_FALSE(full->write("text"));
    }
}

}  // namespace
}  // namespace facetor
