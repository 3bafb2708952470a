// What the tools need of files: load a whole input, and write one output
// that replaces its target only when the run succeeds.
//
// The tools run against this interface, so tests and fuzzers can drive a
// whole run in memory; `SystemFileSystem` is the real one (`PosixFileSystem`,
// or `WindowsFileSystem` on Windows).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/scan_text.h"

namespace facetor {

// A whole file held in memory, read-only, with whatever keeps it alive.
class LoadedFile {
public:
    LoadedFile() = default;
    // `changed`, where given, tells whether the file has changed under the
    // bytes since they were loaded (a mapped file that shrank).
    LoadedFile(std::shared_ptr<const void> owner, const unsigned char* bytes, std::size_t size,
               std::function<bool()> changed = {})
        : owner_(std::move(owner)), bytes_(bytes), size_(size), changed_(std::move(changed)) {}

    const unsigned char* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }
    ScanText text() const { return {bytes_, size_}; }
    // Whether the bytes may no longer be the file's: a tool asks before it
    // keeps a result made from them.
    bool changed() const { return changed_ && changed_(); }

private:
    std::shared_ptr<const void> owner_;
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::function<bool()> changed_;
};

enum class LoadStatus { ok, cannotOpen, cannotRead, outOfMemory };

struct LoadResult {
    LoadStatus status = LoadStatus::cannotOpen;
    LoadedFile file;
    int error = 0;  // the system's reason (an errno value) where it failed
};

// The reason to give the user for a failed file operation: the system's
// text for `error` (an errno value).
std::string reasonOf(int error);

// The output of a run. Nothing reaches the target name before commit();
// an output that is destroyed or discarded uncommitted leaves the target
// as it was.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool write(const unsigned char* bytes, std::size_t size) = 0;
    virtual bool commit() = 0;
    virtual void discard() = 0;

    bool write(std::string_view text) {
        return write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    // Many pieces in order, with as few system calls as the system allows.
    virtual bool writePieces(std::span<const std::string_view> pieces) {
        for (const std::string_view piece : pieces) {
            if (!write(piece)) return false;
        }
        return true;
    }
};

// A regular file, or anything else there is: a device, a FIFO, a folder.
enum class FileKind { missing, regular, other };

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual LoadResult load(const std::string& name) = 0;
    // nullptr when the output cannot be created, errno then telling why. A
    // failed write or commit of an output leaves errno telling why too.
    virtual std::unique_ptr<OutputFile> createOutput(const std::string& name) = 0;
    // Whether two names lead to one existing file.
    virtual bool sameFile(const std::string& first, const std::string& second) { return first == second; }
    // What the name leads to (a link is followed).
    virtual FileKind kindOf(const std::string& name) = 0;
    // The name with every link followed and no "." or ".." left, to tell
    // where a file really lies; none where that cannot be told (a missing
    // file). Names in memory lead nowhere else: they are their own.
    virtual std::optional<std::string> realPath(const std::string& name) { return name; }
};

struct PosixFileOptions {
    // Where the system names the process's descriptors as links.
    std::string descriptorLinks = "/proc/self/fd/";
    // Whether outputs may be written to unnamed temporaries (O_TMPFILE).
    bool unnamedTemporaries = true;
};

// Files on a POSIX system. A regular output (or a name not yet taken) is
// written to an unnamed temporary file in the target's directory and renamed
// over the target on commit, so a failed or killed run leaves the old file
// whole; where the file system has no unnamed temporaries a named one
// (".NAME.PID.N.tmp") is used and removed on failure and on SIGTERM, SIGINT
// and SIGHUP. A symbolic link is followed (a loop cannot be created), and a
// replaced file keeps its permission bits and, where the runner may set
// them, its owner and group. An output that exists and is not a regular
// file (a device, a FIFO), or that names one of the process's own
// descriptors (/dev/stdout), is written directly. Inputs are mapped where
// they can be, guarded against the file shrinking under the mapping.
// Making one installs the process's handlers for SIGXFSZ (ignored: a write
// past the size limit fails) and the ending signals; the first mapping
// installs the one for SIGBUS.
class PosixFileSystem final : public FileSystem {
public:
    explicit PosixFileSystem(PosixFileOptions options = {});
    LoadResult load(const std::string& name) override;
    std::unique_ptr<OutputFile> createOutput(const std::string& name) override;
    bool sameFile(const std::string& first, const std::string& second) override;
    FileKind kindOf(const std::string& name) override;
    std::optional<std::string> realPath(const std::string& name) override;

private:
    LoadResult loadFile(const std::string& name);
    PosixFileOptions options_;
};

#if defined(_WIN32)
// Files on Windows. Inputs are mapped read-only (Windows keeps a mapped
// file from being shortened). An output is written to a named temporary
// (".NAME.PID.N.tmp") in the target's folder and takes the target's place
// on commit; the temporary is removed on failure and when Ctrl+C ends the
// run. A device (NUL, CON) or pipe is written directly; a read-only target,
// a folder, or a file that another program holds is an error when the
// output is created. Names are UTF-8, passed to the wide API.
class WindowsFileSystem final : public FileSystem {
public:
    LoadResult load(const std::string& name) override;
    std::unique_ptr<OutputFile> createOutput(const std::string& name) override;
    bool sameFile(const std::string& first, const std::string& second) override;
    FileKind kindOf(const std::string& name) override;
    std::optional<std::string> realPath(const std::string& name) override;
};
using SystemFileSystem = WindowsFileSystem;
#else
using SystemFileSystem = PosixFileSystem;
#endif

// Files in memory, for tests and fuzzers. A name listed in `unreadable`
// opens but cannot be read; a name in `uncreatable` cannot be created; a
// write to a name in `full` fails.
class MemoryFileSystem final : public FileSystem {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable, uncreatable, full;

    LoadResult load(const std::string& name) override;
    std::unique_ptr<OutputFile> createOutput(const std::string& name) override;
    FileKind kindOf(const std::string& name) override { return files.contains(name) ? FileKind::regular : FileKind::missing; }
};

}  // namespace facetor
