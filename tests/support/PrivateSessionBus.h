#pragma once
// A session bus of the test's own: dbus-daemon on a socket in a temporary folder, with no
// service folders (so nothing is started on demand) and a policy that lets anyone own any
// name. Stopped when the object goes away.
#include "support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        if (_folder.Path().empty()) return;
        const std::filesystem::path socket = _folder / "bus";
        const std::filesystem::path config = _folder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:path="
                              << socket.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        const std::string configArg = "--config-file=" + config.string();
        _pid = ::fork();
        if (_pid == 0) {
            // Its complaints (no raised fd limit in a container) are not the test's.
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDERR_FILENO);
            ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (_pid < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (std::filesystem::exists(socket)) _address = "unix:path=" + socket.string();
    }
    ~PrivateSessionBus() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the bus did not come up within 5 s.
    const std::string& Address() const { return _address; }

private:
    TemporaryFolder _folder;
    pid_t _pid = -1;
    std::string _address;
};

}  // namespace test
