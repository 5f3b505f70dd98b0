#include "app/lib/Application.h"
#include "app/lib/CommandLine.h"
#include "platform/crash/CrashReporter.h"

int main(int argc, char** argv) {
    // Before anything is read: a crash while saved data loads must leave a report too.
    platform::CrashReporter::InstallHandler();
    int exitCode = 0;
    const auto options = app::ParseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    return app::RunApplication(*options);
}
