// Loading inputs by read-only mapping and writing outputs through a
// temporary file that is renamed over the target on success.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <new>
#include <vector>

#include "runtime/file_system.h"
#include "runtime/posix_mapping.h"

namespace facetor {

namespace {

// Sole owner of one descriptor, with -1 for none. It cannot be copied, so two objects never close
// the same number.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether the system accepted every write.
    bool close() {
        // Closing an object that holds nothing counts as success, so close() may be called again
        // after reset() or an earlier close().
        if (fd_ < 0) return true;
        const bool ok = ::close(fd_) == 0;
        // Forgotten even when the close failed: the system may already have freed the number and
        // given it to another file, which a second close would hit.
        fd_ = -1;
        return ok;
    }
    void reset() { close(); }

private:
    int fd_;
};

// Reads to end of file without asking for the size, which a pipe or device cannot tell. An empty
// input gives ok with size 0.
LoadResult readWhole(int fd) {
    try {
        auto buffer = std::make_shared<std::vector<unsigned char>>();
        std::size_t used = 0;
        while (true) {
            // Keeps at least 65536 bytes free for each read and grows by half to limit copying:
            // sizes go 0, 65536, then 163840 once the first 65536 are full.
            if (buffer->size() - used < 65536) buffer->resize(buffer->size() + (buffer->size() / 2) + 65536);
            const ssize_t got = ::read(fd, buffer->data() + used, buffer->size() - used);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return {LoadStatus::cannotRead, {}};
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        buffer->resize(used);
        // Taken after the last resize, since growing may move the bytes. The vector goes along as
        // the owner that keeps them alive.
        const unsigned char* bytes = buffer->data();
        return {LoadStatus::ok, LoadedFile(buffer, bytes, used)};
    } catch (const std::bad_alloc&) {
        return {LoadStatus::outOfMemory, {}};
    }
}

// A write may take only part of the bytes, so the rest is offered again until none is left. On
// false, some bytes may already have been written.
bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Gathers up to IOV_MAX pieces into each system call.
bool writeAllPieces(int fd, std::span<const std::string_view> pieces) {
    std::vector<iovec> batch;
    batch.reserve(IOV_MAX);
    std::size_t next = 0;
    while (next < pieces.size() || !batch.empty()) {
        while (next < pieces.size() && batch.size() < IOV_MAX) {
            const std::string_view piece = pieces[next++];
            // Empty pieces are left out, so a batch always holds bytes to write and a result of 0
            // below can only mean no progress.
            if (!piece.empty()) batch.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
        if (batch.empty()) break;
        ssize_t put = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // Drop what was written, keeping a partly written piece's rest.
        std::size_t done = 0;
        // With pieces of 10, 20 and 30 bytes and 25 written, the first is dropped and 15 remain;
        // the second then starts 15 bytes later with 5 left, and heads the next batch.
        auto written = static_cast<std::size_t>(put);
        while (done < batch.size() && written >= batch[done].iov_len) written -= batch[done++].iov_len;
        if (done < batch.size()) {
            batch[done].iov_base = static_cast<char*>(batch[done].iov_base) + written;
            batch[done].iov_len -= written;
        }
        batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(done));
    }
    return true;
}

// The result can be opened as a directory: "plan" gives ".", "/plan" gives "/", and "a/b/plan"
// gives "a/b".
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a name finally stands for, following symbolic links (also one
// that points to a file not yet there).
std::string followLinks(std::string path) {
    // The bound ends a loop of links; after 40 steps the path reached so far is returned.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), PATH_MAX);
        if (length <= 0) return path;
        // readlink writes no closing NUL, so the length has to come from its result.
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target counts from the link's own directory, not the working one: "a/link"
        // pointing to "b" becomes "a/b".
        if (next[0] != '/') next = directoryOf(path).append("/").append(next);
        path = std::move(next);
    }
    return path;
}

// The mask can be read only by setting it, so the second call puts the old one back.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Stays in the target's directory because rename cannot cross file systems. The process number
// separates runs and the counter separates outputs within one: "out/plan" in process 812 first
// gives "out/.plan.812.0.tmp".
std::string uniqueTemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const auto slash = target.rfind('/');
    const std::string directory = (slash == std::string::npos) ? "" : target.substr(0, slash + 1);
    const std::string base = (slash == std::string::npos) ? target : target.substr(slash + 1);
    return directory + "." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + ".tmp";
}

// Written to a temporary in the target's directory, renamed over it on commit.
class ReplacingOutput final : public OutputFile {
public:
    // Takes over the open descriptor. An empty namedTemporary means that the file has no name yet
    // and commit() must link it.
    ReplacingOutput(std::string target, int fd, std::string namedTemporary)
        : target_(std::move(target)), fd_(fd), namedTemporary_(std::move(namedTemporary)) {}
    ~ReplacingOutput() override { discard(); }

    bool write(const unsigned char* bytes, std::size_t size) override {
        return fd_.valid() && writeAll(fd_.get(), bytes, size);
    }
    bool writePieces(std::span<const std::string_view> pieces) override {
        return fd_.valid() && writeAllPieces(fd_.get(), pieces);
    }

    // The order matters: linking goes through the open descriptor, so it precedes the close, and
    // the close precedes the rename so that a late write error leaves the target untouched. After
    // a failure, discard() removes any name given.
    bool commit() override {
        if (!fd_.valid()) return false;
        if (namedTemporary_.empty() && !linkUnnamed()) return false;
        if (!fd_.close()) return false;
        if (::rename(namedTemporary_.c_str(), target_.c_str()) != 0) return false;
        // The temporary's name is gone after the rename; clearing it keeps the destructor from
        // unlinking that path.
        namedTemporary_.clear();
        return true;
    }

    void discard() override {
        fd_.reset();
        if (!namedTemporary_.empty()) ::unlink(namedTemporary_.c_str());
        namedTemporary_.clear();
    }

private:
    // An unnamed temporary (O_TMPFILE) gets a name only now, just before the
    // rename, so a run killed while writing leaves nothing behind.
    bool linkUnnamed() {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = uniqueTemporaryName(target_);
            // linkat never replaces an existing file, hence a fresh name first and the rename
            // afterwards. AT_SYMLINK_FOLLOW makes it link the open file rather than the /proc
            // entry.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                namedTemporary_ = std::move(name);
                return true;
            }
            // Only a taken name is worth another try, as the counter then gives a different one.
            if (errno != EEXIST) return false;
        }
        return false;
    }

    std::string target_;
    FileDescriptor fd_;
    std::string namedTemporary_;  // empty while the temporary has no name
};

// A device or FIFO: written as it goes, nothing to rename.
class DirectOutput final : public OutputFile {
public:
    explicit DirectOutput(int fd) : fd_(fd) {}
    bool write(const unsigned char* bytes, std::size_t size) override {
        return fd_.valid() && writeAll(fd_.get(), bytes, size);
    }
    bool writePieces(std::span<const std::string_view> pieces) override {
        return fd_.valid() && writeAllPieces(fd_.get(), pieces);
    }
    bool commit() override { return fd_.close(); }
    // Bytes already written stay with the device; only the descriptor is given up.
    void discard() override { fd_.reset(); }

private:
    FileDescriptor fd_;
};

}  // namespace

// Device and inode together identify a file, so differing spellings and hard links match. A name
// that cannot be examined matches nothing.
bool PosixFileSystem::sameFile(const std::string& first, const std::string& second) {
    struct stat a {}, b {};
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

LoadResult PosixFileSystem::load(const std::string& name) {
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {LoadStatus::cannotOpen, {}};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || S_ISDIR(status.st_mode)) return {LoadStatus::cannotRead, {}};
    // Size 0 goes to readWhole, since an empty mapping is refused and some system files report 0
    // yet have content. A file that mapGuarded returns nothing for is read as well.
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        try {
            if (auto mapped = mapGuarded(fd.get(), static_cast<std::size_t>(status.st_size))) {
                return {LoadStatus::ok, std::move(*mapped)};
            }
        } catch (const std::bad_alloc&) {
            return {LoadStatus::outOfMemory, {}};
        }
    }
    return readWhole(fd.get());
}

std::unique_ptr<OutputFile> PosixFileSystem::createOutput(const std::string& name) {
    struct stat status {};
    const bool exists = ::stat(name.c_str(), &status) == 0;
    // stat follows links, so a link to a device also ends up here.
    if (exists && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) return nullptr;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_unique<DirectOutput>(fd);
    }

    // Renaming over a link would replace the link itself, so the file behind it becomes the
    // target.
    const std::string target = followLinks(name);
    // A replaced file hands on its permission bits; a new one gets the usual default, 0644 under a
    // mask of 022.
    const mode_t mode = exists ? (status.st_mode & 07777) : (0666 & ~currentUmask());
    const std::string directory = directoryOf(target);

    // Only the owner has access while the file is being filled; the final mode is set below
    // through the descriptor, which the mask does not affect.
    int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    std::string namedTemporary;
    if (fd < 0) {
        // No unnamed temporaries here: a named one, removed on failure.
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            namedTemporary = uniqueTemporaryName(target);
            // O_EXCL refuses a name that exists, even as a link, so no other file is opened or
            // overwritten.
            fd = ::open(namedTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) return nullptr;
        }
        if (fd < 0) return nullptr;
    }
    ::fchmod(fd, mode);
    return std::make_unique<ReplacingOutput>(target, fd, namedTemporary);
}

}  // namespace facetor
