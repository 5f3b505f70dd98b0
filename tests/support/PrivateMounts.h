#pragma once
// Read-only and full file systems for tests, without touching the machine: the body runs in a
// child process with a mount namespace of its own, where a folder can be remounted read-only
// or covered by a small tmpfs. Needs the right to make mount namespaces (root, as in CI); a
// test skips when it is missing.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace test {

// Runs `body` in the child; what it returns comes back (empty: all was as expected, else what
// was not). Nothing when no private mount namespace could be made.
inline std::optional<std::string> InPrivateMounts(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::string("pipe failed");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return std::string("fork failed");
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        std::string result;
        try {
            result = body();
        } catch (...) {
            result = "the body threw";
        }
        const ssize_t ignored = ::write(pipeEnds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child died: " + result;
    return result;
}

// Inside InPrivateMounts: makes `folder` read-only (its files stay as they are).
inline bool MountReadOnly(const std::filesystem::path& folder) {
    return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Inside InPrivateMounts: covers `folder` with a tmpfs of `bytes`, holding copies of the
// files that were there, then fills what is left with "filler" so that the disk is full.
inline bool MountFullDisk(const std::filesystem::path& folder, std::size_t bytes) {
    const std::filesystem::path saved = folder.string() + ".before-mount";
    std::error_code error;
    std::filesystem::create_directories(saved, error);
    std::filesystem::copy(folder, saved, std::filesystem::copy_options::recursive, error);
    if (error) return false;
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    std::filesystem::copy(saved, folder, std::filesystem::copy_options::recursive, error);
    std::filesystem::remove_all(saved, error);
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    for (std::size_t size : {block.size(), std::size_t{1}})
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    ::close(fd);
    return true;
}

}  // namespace test
