#include "platform/crash/CrashReporter.h"

#include "engine/core/Log.h"
#include "engine/system/DataFolder.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

bool g_started = false;
char g_reportPath[4096];  // fixed buffer: the handler must not allocate

void WriteAll(int fd, const char* text) {
    const ssize_t ignored = write(fd, text, std::strlen(text));
    (void)ignored;
}

extern "C" void OnFatalSignal(int signal) {
    const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        WriteAll(fd, "Fatal signal: ");
        WriteAll(fd, strsignal(signal));
        WriteAll(fd, "\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void CrashReporter::Register(engine::ComponentRegistry& registry) {
    registry.Register<CrashReporter>("CrashReporter").Field("_environment", &CrashReporter::_environment);
}

bool CrashReporter::IsStarted() { return g_started; }

void CrashReporter::OnEnable() {
    if (g_started) return;
    std::error_code error;
    const auto folder = engine::DataFolder() / "crashes";
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "last-crash.txt").string();
    if (error || path.size() >= sizeof g_reportPath) {
        engine::LogWarning("[CrashReporter | Start] Cannot prepare {}; crash reports are off", folder.string());
        return;
    }
    std::memcpy(g_reportPath, path.c_str(), path.size() + 1);
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(signal, OnFatalSignal);
    g_started = true;
    engine::LogInfo("[CrashReporter | Start] Crash reports ({}) go to {}", _environment, path);
}

}  // namespace platform
