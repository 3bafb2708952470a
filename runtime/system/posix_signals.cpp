// The signal handlers of the file layer and the table of temporaries that
// the ending signals remove. The handler only reads the table: a slot's
// path is written before the slot is marked in use, and the mark cleared
// before the path changes.
#include "runtime/system/posix_signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace facetor {

namespace {

struct TemporarySlot {
    std::atomic<bool> inUse{false};
    std::atomic<bool> taken{false};
    char path[PATH_MAX];
};

// A tool has one output open at a time.
std::array<TemporarySlot, 4> temporaries;

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<pid_t> child{0};

// Async-signal-safe: kill, unlink, signal and raise only.
void onEndingSignal(int signal) {
    if (const pid_t running = child.load(); running > 0) ::kill(running, SIGKILL);
    for (TemporarySlot& slot : temporaries) {
        if (slot.inUse.load()) ::unlink(slot.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // ends the process as the signal would have
}

}  // namespace

void installOutputSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        for (const int signal : kEndingSignals) {
            struct sigaction previous {};
            if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = onEndingSignal;
            sigemptyset(&action.sa_mask);
            for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

int rememberTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (std::size_t k = 0; k < temporaries.size(); ++k) {
        TemporarySlot& slot = temporaries[k];
        bool expected = false;
        if (!slot.taken.compare_exchange_strong(expected, true)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.inUse.store(true);
        return static_cast<int>(k);
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot < 0) return;
    temporaries[static_cast<std::size_t>(slot)].inUse.store(false);
    temporaries[static_cast<std::size_t>(slot)].taken.store(false);
}

void rememberChild(int pid) { child.store(static_cast<pid_t>(pid)); }
void forgetChild() { child.store(0); }

}  // namespace facetor
