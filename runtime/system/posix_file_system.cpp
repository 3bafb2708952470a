// Loading inputs by read-only mapping and writing outputs through a
// temporary file that is renamed over the target on success.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/file_names.h"
#include "runtime/system/file_system.h"
#include "runtime/system/posix_mapping.h"
#include "runtime/system/posix_signals.h"

namespace facetor {

namespace {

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
        if (fd_ < 0) return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }
    void reset(int fd = -1) {
        close();
        fd_ = fd;
    }

private:
    int fd_;
};

LoadResult readWhole(int fd) {
    try {
        auto buffer = std::make_shared<std::vector<unsigned char>>();
        std::size_t used = 0;
        while (true) {
            if (buffer->size() - used < 65536) buffer->resize(buffer->size() + (buffer->size() / 2) + 65536);
            const ssize_t got = ::read(fd, buffer->data() + used, buffer->size() - used);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return {LoadStatus::cannotRead, {}, errno};
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        buffer->resize(used);
        const unsigned char* bytes = buffer->data();
        return {LoadStatus::ok, LoadedFile(buffer, bytes, used)};
    } catch (const std::bad_alloc&) {
        return {LoadStatus::outOfMemory, {}, ENOMEM};
    }
}

// Each system call writes at most a MiB. Given more at once, Linux puts
// the data into 2 MiB blocks of memory, and on a virtual machine that
// hands free blocks of that size back to its host, each block is slow to
// have again: a GB written so took 2.3 to 3.6 s against 0.3 to 0.4 s in
// writes of a MiB (measured after a few seconds idle).
constexpr std::size_t kMostBytesPerWrite = std::size_t{1} << 20;

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, std::min(size, kMostBytesPerWrite));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Gathers up to IOV_MAX pieces into each system call, as many as make up
// kMostBytesPerWrite (the last of them cut there).
bool writeAllPieces(int fd, std::span<const std::string_view> pieces) {
    std::vector<iovec> batch;
    batch.reserve(IOV_MAX);
    std::size_t next = 0;
    while (next < pieces.size() || !batch.empty()) {
        while (next < pieces.size() && batch.size() < IOV_MAX) {
            const std::string_view piece = pieces[next++];
            if (!piece.empty()) batch.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
        if (batch.empty()) break;
        std::size_t count = 0, bytes = 0;
        while (count < batch.size() && bytes < kMostBytesPerWrite) bytes += batch[count++].iov_len;
        const std::size_t lastLength = batch[count - 1].iov_len;
        if (bytes > kMostBytesPerWrite) batch[count - 1].iov_len -= bytes - kMostBytesPerWrite;
        ssize_t put = ::writev(fd, batch.data(), static_cast<int>(count));
        batch[count - 1].iov_len = lastLength;  // the whole piece again
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // Drop what was written, keeping a partly written piece's rest.
        std::size_t done = 0;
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

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Where the symbolic link `path` leads (relative targets from the link's
// folder); none where `path` is no link, or the link cannot be read.
std::optional<std::string> linkTarget(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = ::readlink(path.c_str(), target.data(), PATH_MAX);
    if (length <= 0) return std::nullopt;
    std::string next(target.data(), static_cast<std::size_t>(length));
    return next[0] == '/' ? next : directoryOf(path).append("/").append(next);
}

// The process's own descriptor that `path` names (/dev/stdout,
// /proc/self/fd/3, a link to one of them), or -1. Such a name must be
// written through the descriptor: the link that the system shows for it
// leads to the file behind it, which a rename would replace (or, for a
// deleted file, create anew).
int descriptorNamed(std::string path) {
    static const std::string prefixes[] = {"/proc/self/fd/", "/proc/thread-self/fd/", "/dev/fd/",
                                           "/proc/" + std::to_string(::getpid()) + "/fd/"};
    for (int depth = 0; depth < 40; ++depth) {
        for (const std::string& prefix : prefixes) {
            if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string digits = path.substr(prefix.size());
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const int fd = std::stoi(digits);
            return ::fcntl(fd, F_GETFD) == -1 ? -1 : fd;
        }
        auto next = linkTarget(path);
        if (!next) return -1;
        path = std::move(*next);
    }
    return -1;
}

// The file a name finally stands for, following symbolic links (also one
// that points to a file not yet there); none for a loop.
std::optional<std::string> followLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        auto next = linkTarget(path);
        if (!next) return path;
        path = std::move(*next);
    }
    return std::nullopt;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// ".NAME." that the temporaries for `target` start with: the name tells a
// user whose they are, and is cut so that ".NAME.PID.N.tmp" always fits the
// system's 255 bytes for one name.
std::string temporaryPrefix(const std::string& target) {
    std::string prefix(1, '.');
    prefix.append(baseName(target).substr(0, 100)).push_back('.');
    return prefix;
}

// ".NAME.PID.N.tmp" beside the target.
std::string uniqueTemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = target.substr(0, target.size() - baseName(target).size());
    name.append(temporaryPrefix(target)).append(std::to_string(::getpid())).push_back('.');
    return name.append(std::to_string(counter++)).append(".tmp");
}

// Removes the temporaries that runs for the same target left when they were
// killed (SIGKILL, or the machine stopping): ".NAME.PID.N.tmp" whose process
// is gone. A run killed in the moment between naming its finished output
// and renaming it over the target leaves one even where temporaries are
// unnamed while written.
void removeAbandonedTemporaries(const std::string& target) {
    const std::string prefix = temporaryPrefix(target);
    DIR* folder = ::opendir(directoryOf(target).c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0) {
            continue;
        }
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);  // PID.N
        const auto dot = middle.find('.');
        if (dot == std::string::npos || dot == 0 || dot > 9 || dot + 1 == middle.size() ||
            middle.find_first_not_of("0123456789.") != std::string::npos || middle.find('.', dot + 1) != std::string::npos) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::stol(middle.substr(0, dot)));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(folder), name.c_str(), 0);
    }
    ::closedir(folder);
}

// Creates a new named temporary beside `target`; -1 when none can be made.
int createNamedTemporary(const std::string& target, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = uniqueTemporaryName(target);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The bytes of `from`, from its start, appended to `to`.
bool copyContents(int from, int to) {
    std::vector<unsigned char> buffer(1 << 16);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAll(to, buffer.data(), static_cast<std::size_t>(got))) return false;
        offset += got;
    }
}

// What a replaced file had: its permission bits, owner and group.
struct Keep {
    mode_t mode;
    bool owner = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The kept owner where the runner may set it (root, or a group of its
// own), then the permission bits, which a change of owner may clear.
void applyKept(int fd, const Keep& keep) {
    if (keep.owner && ::fchown(fd, keep.uid, keep.gid) != 0) {
        // Not allowed: the new file is the runner's.
    }
    ::fchmod(fd, keep.mode);
}

// Written to a temporary in the target's directory, renamed over it on commit.
class ReplacingOutput final : public OutputFile {
public:
    ReplacingOutput(std::string target, int fd, std::string namedTemporary, Keep keep, const PosixFileOptions& options)
        : target_(std::move(target)), fd_(fd), keep_(keep), options_(options) {
        if (!namedTemporary.empty()) nameTemporary(std::move(namedTemporary));
    }
    ~ReplacingOutput() override { discard(); }

    bool write(const unsigned char* bytes, std::size_t size) override {
        return fd_.valid() && writeAll(fd_.get(), bytes, size);
    }
    bool writePieces(std::span<const std::string_view> pieces) override {
        return fd_.valid() && writeAllPieces(fd_.get(), pieces);
    }

    bool commit() override {
        if (!fd_.valid()) return false;
        if (namedTemporary_.empty() && !linkUnnamed()) return false;
        if (!fd_.close()) return false;
        if (::rename(namedTemporary_.c_str(), target_.c_str()) != 0) return false;
        forgetName();
        return true;
    }

    void discard() override {
        fd_.reset();
        if (!namedTemporary_.empty()) ::unlink(namedTemporary_.c_str());
        forgetName();
    }

private:
    void nameTemporary(std::string name) {
        namedTemporary_ = std::move(name);
        signalSlot_ = rememberTemporary(namedTemporary_);
    }
    void forgetName() {
        forgetTemporary(signalSlot_);
        signalSlot_ = -1;
        namedTemporary_.clear();
    }

    // An unnamed temporary (O_TMPFILE) gets a name only now, just before the
    // rename, so a run killed while writing leaves nothing behind. It is
    // linked by its descriptor's name under /proc; without /proc, by the
    // descriptor itself (allowed to privileged runs); else its bytes are
    // copied into a named temporary.
    bool linkUnnamed() {
        const std::string self = options_.descriptorLinks + std::to_string(fd_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = uniqueTemporaryName(target_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                nameTemporary(std::move(name));
                return true;
            }
            if (errno != EEXIST) return copyToNamed();
        }
        return false;
    }

    bool copyToNamed() {
        std::string name;
        FileDescriptor copy(createNamedTemporary(target_, name));
        if (!copy.valid()) return false;
        nameTemporary(name);
        applyKept(copy.get(), keep_);
        return copyContents(fd_.get(), copy.get()) && copy.close();
    }

    std::string target_;
    FileDescriptor fd_;
    std::string namedTemporary_;  // empty while the temporary has no name
    int signalSlot_ = -1;
    Keep keep_;
    const PosixFileOptions& options_;
};

// A device, a FIFO or one of the process's own descriptors: written as it
// goes, nothing to rename.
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
    void discard() override { fd_.reset(); }

private:
    FileDescriptor fd_;
};

}  // namespace

bool PosixFileSystem::sameFile(const std::string& first, const std::string& second) {
    struct stat a {}, b {};
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}


std::optional<std::string> PosixFileSystem::realPath(const std::string& name) {
    char* real = ::realpath(name.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string path(real);
    std::free(real);
    return path;
}

FileKind PosixFileSystem::kindOf(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) return FileKind::missing;
    return S_ISREG(status.st_mode) ? FileKind::regular : FileKind::other;
}

LoadResult PosixFileSystem::load(const std::string& name) {
    LoadResult result = loadFile(name);
    if (result.status != LoadStatus::ok && result.error == 0) result.error = errno;
    return result;
}

LoadResult PosixFileSystem::loadFile(const std::string& name) {
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {LoadStatus::cannotOpen, {}, errno};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return {LoadStatus::cannotRead, {}, errno};
    if (S_ISDIR(status.st_mode)) return {LoadStatus::cannotRead, {}, EISDIR};
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        try {
            if (auto mapped = mapGuarded(fd.get(), static_cast<std::size_t>(status.st_size))) {
                return {LoadStatus::ok, std::move(*mapped)};
            }
        } catch (const std::bad_alloc&) {
            return {LoadStatus::outOfMemory, {}, ENOMEM};
        }
    }
    return readWhole(fd.get());
}

PosixFileSystem::PosixFileSystem(PosixFileOptions options) : options_(std::move(options)) { installOutputSignals(); }

std::unique_ptr<OutputFile> PosixFileSystem::createOutput(const std::string& name) {
    if (const int descriptor = descriptorNamed(name); descriptor >= 0) {
        const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        return std::make_unique<DirectOutput>(fd);
    }
    struct stat status {};
    const bool exists = ::stat(name.c_str(), &status) == 0;
    if (!exists && errno == ELOOP) return nullptr;
    if (exists && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_unique<DirectOutput>(fd);
    }

    const std::optional<std::string> target = followLinks(name);
    if (!target) {
        errno = ELOOP;
        return nullptr;
    }
    removeAbandonedTemporaries(*target);
    Keep keep{exists ? (status.st_mode & 07777) : (0666 & ~currentUmask())};
    if (exists) {
        keep.owner = status.st_uid != ::geteuid() || status.st_gid != ::getegid();
        keep.uid = status.st_uid;
        keep.gid = status.st_gid;
    }

    int fd = options_.unnamedTemporaries ? ::open(directoryOf(*target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    std::string namedTemporary;
    // No unnamed temporaries here: a named one, removed on failure.
    if (fd < 0) fd = createNamedTemporary(*target, namedTemporary);
    if (fd < 0) return nullptr;
    applyKept(fd, keep);
    return std::make_unique<ReplacingOutput>(*target, fd, namedTemporary, keep, options_);
}

}  // namespace facetor
