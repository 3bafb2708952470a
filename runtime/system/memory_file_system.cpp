// Files held in a map, for driving whole runs in tests and fuzzers.
#include <cerrno>
#include <memory>

#include "runtime/system/file_system.h"

namespace facetor {

namespace {

// Bytes gather in `pending_` and reach the map only in commit(), so an output that is discarded or
// dropped leaves the earlier contents under that name untouched.
class MemoryOutput final : public OutputFile {
public:
    MemoryOutput(MemoryFileSystem& files, std::string name, bool full)
        : files_(files), name_(std::move(name)), full_(full) {}

    bool write(const unsigned char* bytes, std::size_t size) override {
        // An empty write succeeds even on a full output; errno is set because the caller reads the
        // reason from there.
        if (full_ && size > 0) {
            errno = ENOSPC;
            return false;
        }
        pending_.append(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    bool commit() override {
        // Replaces the whole entry, or creates it where the name is new.
        files_.files[name_] = std::move(pending_);
        return true;
    }
    void discard() override { pending_.clear(); }

private:
    MemoryFileSystem& files_;
    std::string name_;
    std::string pending_;
    bool full_;
};

}  // namespace

LoadResult MemoryFileSystem::load(const std::string& name) {
    const auto found = files.find(name);
    if (found == files.end()) return {LoadStatus::cannotOpen, {}, ENOENT};
    // Looked at only after the name is found, so a name that is unreadable but absent from the map
    // gives ENOENT, not EIO.
    if (unreadable.count(name)) return {LoadStatus::cannotRead, {}, EIO};
    // A copy, so that the run may replace this very file while reading it.
    auto copy = std::make_shared<const std::string>(found->second);
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy->data());
    return {LoadStatus::ok, LoadedFile(copy, bytes, copy->size())};
}

std::unique_ptr<OutputFile> MemoryFileSystem::createOutput(const std::string& name) {
    if (uncreatable.count(name)) {
        errno = EACCES;
        return nullptr;
    }
    // Fullness is settled here: changing `full` later does not affect this output.
    return std::make_unique<MemoryOutput>(*this, name, full.count(name) != 0);
}

}  // namespace facetor
