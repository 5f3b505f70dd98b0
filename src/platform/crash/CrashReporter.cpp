#include "platform/crash/CrashReporter.h"

#include "engine/core/Log.h"
#include "engine/system/DataFolder.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

bool g_started = false;
bool g_installed = false;
// The handler runs here, so that a stack overflow can still be reported.
alignas(16) char g_signalStack[256 * 1024];

// Only async-signal-safe calls from here on: no allocation, no stdio, no locale.
void WriteText(int fd, const char* text) {
    const ssize_t ignored = write(fd, text, std::strlen(text));
    (void)ignored;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGFPE: return "SIGFPE (arithmetic fault)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGTRAP: return "SIGTRAP (trap)";
        case SIGSYS: return "SIGSYS (bad system call)";
        case SIGXCPU: return "SIGXCPU (CPU time limit)";
        case SIGXFSZ: return "SIGXFSZ (file size limit)";
        default: return "a fatal signal";
    }
}

// Appends `text` to `buffer` (of `size`, holding `length`); false when it does not fit.
bool Append(char* buffer, std::size_t size, std::size_t& length, const char* text) {
    const std::size_t add = std::strlen(text);
    if (length + add + 1 > size) return false;
    std::memcpy(buffer + length, text, add + 1);
    length += add;
    return true;
}

extern "C" void OnFatalSignal(int signal) {
    // The data folder is read from a buffer that is set before anything is loaded.
    char path[4200];
    std::size_t length = 0;
    int fd = -1;
    const char* folder = engine::DataFolderForSignalHandlers();
    if (folder[0] != '\0' && Append(path, sizeof path, length, folder) &&
        Append(path, sizeof path, length, "/crashes")) {
        mkdir(path, 0755);
        if (Append(path, sizeof path, length, "/last-crash.txt"))
            fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    WriteText(STDERR_FILENO, "Fatal signal: ");
    WriteText(STDERR_FILENO, SignalName(signal));
    if (fd >= 0) {
        WriteText(STDERR_FILENO, "; crash report in ");
        WriteText(STDERR_FILENO, path);
    }
    WriteText(STDERR_FILENO, "\n");
    const int out = fd >= 0 ? fd : STDERR_FILENO;
    if (fd >= 0) {
        WriteText(fd, "Fatal signal: ");
        WriteText(fd, SignalName(signal));
        WriteText(fd, "\n");
    }
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, out);
    if (fd >= 0) close(fd);
    // Die of the same signal, so that the exit status and any core dump are the usual ones.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(signal, &defaults, nullptr);
    raise(signal);
}

}  // namespace

void CrashReporter::InstallHandler() {
    if (g_installed) return;
    // The first backtrace loads the unwinder, which allocates: not in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    g_installed = true;
}

void CrashReporter::Register(engine::ComponentRegistry& registry) {
    registry.Register<CrashReporter>("CrashReporter").Field("_environment", &CrashReporter::_environment);
}

bool CrashReporter::IsStarted() { return g_started; }

void CrashReporter::OnEnable() {
    if (g_started) return;
    InstallHandler();
    std::error_code error;
    const auto folder = engine::DataFolder() / "crashes";
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::LogWarning("[CrashReporter | Start] Cannot prepare {}; crash reports go to the standard error only",
                           folder.string());
        return;
    }
    g_started = true;
    engine::LogInfo("[CrashReporter | Start] Crash reports ({}) go to {}", _environment,
                    (folder / "last-crash.txt").string());
}

}  // namespace platform
