#include "app/lib/Application.h"
#include "app/lib/CommandLine.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = app::ParseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    return app::RunApplication(*options);
}
