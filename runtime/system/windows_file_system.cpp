// Files on Windows: inputs mapped read-only, outputs written to a temporary
// beside the target and put in its place only on commit.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "runtime/file_names.h"
#include "runtime/system/file_system.h"
#include "runtime/system/windows_text.h"

namespace facetor {

namespace {

// The errno value that tells the user why, for a system error code.
int errnoOf(DWORD code) {
    // Many system codes fold into one errno value, so the user hears the kind of trouble, not the
    // exact code: a missing file, folder, drive or network path all become ENOENT. A code not
    // listed becomes EIO.
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_NAME: return ENAMETOOLONG;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DIRECTORY: return ENOTDIR;
        default: return EIO;
    }
}

// Call it straight after the call that failed: a later system call, even the closing of a handle,
// may replace the thread's last error.
int lastErrno() { return errnoOf(::GetLastError()); }

// Sole owner of a system handle, closed at the end of its scope. It cannot be copied, since two
// owners would close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return handle_; }
    // Both failure values count as no handle: CreateFileW gives INVALID_HANDLE_VALUE, while
    // CreateFileMappingW gives null.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // May be called repeatedly: the handle is set back to the invalid value, so a second call, or
    // the destructor after it, closes nothing.
    void reset() {
        if (valid()) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Writes the whole range or returns false with errno set; what was written before a failure stays
// written.
bool writeAll(HANDLE handle, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so a larger size goes out in pieces of at most 1 GiB: 2
        // GiB and 5 bytes take two full pieces and one of 5, if each call writes all it is given.
        const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        // A call that succeeds but writes nothing also counts as a failure; otherwise the loop
        // would never end.
        if (!::WriteFile(handle, bytes, piece, &written, nullptr) || written == 0) {
            errno = lastErrno();
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// The named temporaries of this process, removed if Ctrl+C or a closed
// console window ends the run.
std::mutex temporariesLock;
std::vector<std::wstring>& temporaries() {
    static auto* names = new std::vector<std::wstring>;  // outlives every output
    return *names;
}

// The system runs this on a thread of its own, while the tool's thread may be adding or removing
// names; hence the lock around the list.
BOOL WINAPI onConsoleEnd(DWORD) {
    const std::lock_guard<std::mutex> hold(temporariesLock);
    for (const std::wstring& name : temporaries()) ::DeleteFileW(name.c_str());
    return FALSE;  // then the run ends as it would have
}

void rememberTemporary(const std::wstring& name) {
    // A static's initializer runs once, so the handler is registered with the first temporary and
    // not again for later ones.
    static const bool installed = ::SetConsoleCtrlHandler(onConsoleEnd, TRUE) != 0;
    (void)installed;
    const std::lock_guard<std::mutex> hold(temporariesLock);
    temporaries().push_back(name);
}

// A name that is not in the list is ignored.
void forgetTemporary(const std::wstring& name) {
    const std::lock_guard<std::mutex> hold(temporariesLock);
    auto& names = temporaries();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (*it == name) {
            names.erase(it);
            return;
        }
    }
}

// An output written to a temporary in the target's folder, which takes the
// target's place on commit (MoveFileExW, replacing an existing target; a
// new file takes the folder's default permissions).
class ReplacingOutput final : public OutputFile {
public:
    ReplacingOutput(std::wstring target, std::wstring temporary, HANDLE handle, bool targetExists)
        : target_(std::move(target)), temporary_(std::move(temporary)), handle_(handle), targetExists_(targetExists) {
        // Uses the member, not the parameter, which has been moved from by now.
        rememberTemporary(temporary_);
    }
    ~ReplacingOutput() override { discard(); }

    // After a commit or a discard the handle is closed, and a further write returns false.
    bool write(const unsigned char* bytes, std::size_t size) override {
        return handle_.valid() && writeAll(handle_.get(), bytes, size);
    }
    // The order matters: flush the data to the disk, close the temporary, then rename it, so that
    // the target's name never stands for a half-written file. On failure errno is taken before
    // discard(), whose own system calls could replace the error. A second commit returns false,
    // the handle being closed.
    bool commit() override {
        if (!handle_.valid()) return false;
        if (!::FlushFileBuffers(handle_.get())) {
            errno = lastErrno();
            discard();
            return false;
        }
        handle_.reset();
        // Replacing is asked for only if the target was there when the output was created. A file
        // that has appeared under that name since then makes the move fail and is kept.
        const DWORD how = MOVEFILE_WRITE_THROUGH | (targetExists_ ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!::MoveFileExW(temporary_.c_str(), target_.c_str(), how)) {
            errno = lastErrno();
            discard();
            return false;
        }
        // The name must leave the list once the move is done, as the temporary no longer exists
        // under it.
        forgetTemporary(temporary_);
        committed_ = true;
        return true;
    }
    void discard() override {
        // After a commit there is nothing to undo; the destructor comes through here too.
        if (committed_) return;
        // Closed before the deletion, since a deleted file keeps its name until its last handle is
        // closed.
        handle_.reset();
        if (!temporary_.empty()) {
            ::DeleteFileW(temporary_.c_str());
            forgetTemporary(temporary_);
            // The empty name marks the temporary as dealt with, so the destructor's discard after
            // a failed commit does nothing more.
            temporary_.clear();
        }
    }

private:
    std::wstring target_, temporary_;
    Handle handle_;
    bool targetExists_;
    bool committed_ = false;
};

// A device (NUL, CON) or pipe, written as the bytes come.
class DirectOutput final : public OutputFile {
public:
    explicit DirectOutput(HANDLE handle) : handle_(handle) {}
    bool write(const unsigned char* bytes, std::size_t size) override {
        return handle_.valid() && writeAll(handle_.get(), bytes, size);
    }
    // The bytes have already gone to the device, so commit only closes it, and discard cannot take
    // them back.
    bool commit() override {
        handle_.reset();
        return true;
    }
    void discard() override { handle_.reset(); }

private:
    Handle handle_;
};

// Keeps the separator, so that folderOf(name) + baseOf(name) is the name again: `C:\out\a.txt`
// gives `C:\out\` and `a.txt`, `C:a.txt` gives `C:` and `a.txt`, and a bare `a.txt` gives an empty
// folder.
std::wstring folderOf(const std::wstring& name) {
    const std::size_t slash = name.find_last_of(L"/\\:");
    return slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
}

std::wstring baseOf(const std::wstring& name) {
    const std::size_t slash = name.find_last_of(L"/\\:");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

}  // namespace

// The other end of errnoOf: a sharing violation becomes EBUSY there and "it is open in another
// program" here. Zero means that no cause was recorded.
std::string reasonOf(int error) {
    switch (error) {
        case 0: return "failed";
        case EBUSY: return "it is open in another program";
        case EACCES: return "access is denied (the file may be read-only)";
        default: return std::strerror(error);
    }
}

LoadResult WindowsFileSystem::load(const std::string& name) {
    const std::wstring wide = wideOf(name);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // Asked first because opening a folder this way fails with access denied, which would give the
    // user the wrong reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {LoadStatus::cannotOpen, {}, EISDIR};
    }
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return {LoadStatus::cannotOpen, {}, lastErrno()};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        // A pipe or device: read to its end.
        auto bytes = std::make_shared<std::string>();
        char buffer[1 << 16];
        DWORD got = 0;
        while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes->append(buffer, got);
        // Taken only after the last append, since a growing string may move its bytes. The shared
        // pointer passed along keeps them alive.
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
        return {LoadStatus::ok, LoadedFile(bytes, data, bytes->size()), 0};
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) return {LoadStatus::cannotRead, {}, lastErrno()};
    // An empty file cannot be mapped: CreateFileMappingW fails for a length of zero.
    if (size.QuadPart == 0) return {LoadStatus::ok, LoadedFile(), 0};
    // Matters where size_t has 32 bits: a 5 GiB file does not fit the address space there.
    if (static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX) return {LoadStatus::outOfMemory, {}, ENOMEM};
    // A mapped file cannot be shortened while the mapping stands, so the
    // bytes stay readable to the end of the run.
    Handle mapping(::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return {LoadStatus::cannotRead, {}, lastErrno()};
    // The zero length maps the file to its end. The view itself keeps the mapping open, so both
    // handles may close when this function returns.
    void* view = ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        const DWORD code = ::GetLastError();
        return {code == ERROR_NOT_ENOUGH_MEMORY ? LoadStatus::outOfMemory : LoadStatus::cannotRead, {}, errnoOf(code)};
    }
    // Unmaps the view when the last holder of the owner lets go.
    std::shared_ptr<const void> owner(view, [](const void* bytes) { ::UnmapViewOfFile(bytes); });
    return {LoadStatus::ok,
            LoadedFile(owner, static_cast<const unsigned char*>(view), static_cast<std::size_t>(size.QuadPart)), 0};
}

std::unique_ptr<OutputFile> WindowsFileSystem::createOutput(const std::string& name) {
    const std::wstring target = wideOf(name);
    // An existing target is opened for writing first: a device is written
    // directly, and a read-only file, a folder or a file that another
    // program holds is an error before anything is written.
    bool exists = false;
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return nullptr;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        errno = EACCES;  // whoever runs the tool: a read-only file is kept
        return nullptr;
    }
    {
        // OPEN_EXISTING neither creates nor empties the file, so the old contents stay until
        // commit.
        HANDLE opened = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened != INVALID_HANDLE_VALUE) {
            // The output takes over the open handle here, so it is not closed on this path.
            if (::GetFileType(opened) != FILE_TYPE_DISK) return std::make_unique<DirectOutput>(opened);
            ::CloseHandle(opened);
            exists = true;
        } else {
            const DWORD code = ::GetLastError();
            // Only a missing file means a new output. A missing folder gives ERROR_PATH_NOT_FOUND
            // and ends here with ENOENT.
            if (code != ERROR_FILE_NOT_FOUND) {
                errno = errnoOf(code);
                return nullptr;
            }
        }
    }
    static unsigned counter = 0;
    // The temporary lies in the target's folder, so the final move is a rename within one volume.
    // For `C:\out\a.txt`, process 4321 and counter 0 it is `C:\out\.a.txt.4321.0.tmp`.
    const std::wstring prefix = folderOf(target) + L"." + baseOf(target) + L"." + std::to_wstring(::GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temporary = prefix + L"." + std::to_wstring(counter++) + L".tmp";
        // CREATE_NEW fails on a name already there, so no existing file is overwritten.
        // FILE_SHARE_DELETE lets onConsoleEnd delete the temporary while this handle is still
        // open.
        HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return std::make_unique<ReplacingOutput>(target, temporary, handle, exists);
        const DWORD code = ::GetLastError();
        // Only a name already taken is worth another try with the next number; any other error
        // would come back.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            errno = errnoOf(code);
            return nullptr;
        }
    }
    errno = EEXIST;
    return nullptr;
}

FileKind WindowsFileSystem::kindOf(const std::string& name) {
    const std::wstring wide = wideOf(name);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::missing;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return FileKind::other;
    // A device name (NUL, CON, COM1) has attributes of its own on some
    // systems: only a file on a disk is a regular file.
    Handle file(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    // The open asks for no access rights, only for the handle's type. A name that has attributes
    // but cannot be opened counts as other.
    return file.valid() && ::GetFileType(file.get()) == FILE_TYPE_DISK ? FileKind::regular : FileKind::other;
}

std::optional<std::string> WindowsFileSystem::realPath(const std::string& name) {
    std::error_code error;
    // canonical() needs the path to exist; with the error argument a failure gives none instead of
    // an exception.
    const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(wideOf(name)), error);
    if (error) return std::nullopt;
    return utf8Of(real.wstring());
}

bool WindowsFileSystem::sameFile(const std::string& first, const std::string& second) {
    const auto identity = [](const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
        // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened, so folders can be
        // compared too.
        Handle file(::CreateFileW(wideOf(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file.valid() && ::GetFileInformationByHandle(file.get(), &info) != 0;
    };
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // Without both identities only the spelling is left to compare: for a file that does not
    // exist, `a.txt` and `.\a.txt` count as different.
    if (!identity(first, a) || !identity(second, b)) return first == second;
    // Volume serial number and file index together name the file itself, so two hard links to it,
    // or two spellings of its path, compare as the same.
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace facetor
