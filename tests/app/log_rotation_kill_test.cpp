// A child writes numbered log lines through a small rotating file and is killed at random
// moments, also while it rotates. After every kill the files, oldest first, hold whole lines
// whose numbers follow on without a gap, up to the last line written. A kill may cut the line
// being written (the kernel stops a write at a page boundary for a fatal signal); the cut piece
// stays a line of its own, and the next run writes that number again, whole.
#include "app/lib/LogSinks.h"

#include "engine/system/AtomicFile.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRounds = 30;
constexpr std::size_t kMaxBytes = 4096;  // small, so that a round rotates many times
constexpr int kKeptFiles = 3;

[[noreturn]] void LogUntilKilled(const std::filesystem::path& file, long first, int readyPipe) {
    app::FileLogSink sink(file, kMaxBytes, kKeptFiles);
    for (long number = first;; ++number) {
        sink.Write(engine::LogLevel::Info, fmt::format("[Probe | Count] line {}", number));
        if (number == first) {
            const char ready = 1;
            if (::write(readyPipe, &ready, 1) != 1) ::_exit(2);
        }
    }
}

std::filesystem::path Numbered(const std::filesystem::path& file, int n) {
    return n == 0 ? file : std::filesystem::path(file.string() + "." + std::to_string(n));
}

TEST(LogRotationKillTest, KilledWriterLosesNoLineAndTearsNone) {
    const test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "tumbleroo.log";
    const std::regex line(R"(\d\d:\d\d:\d\d info    \[Probe \| Count\] line (\d+))");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 15);

    long next = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            LogUntilKilled(file, next, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        char ready = 0;
        const bool childWrote = ::read(pipeEnds[0], &ready, 1) == 1;
        ::close(pipeEnds[0]);
        if (childWrote) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(childWrote);

        EXPECT_FALSE(std::filesystem::exists(Numbered(file, kKeptFiles + 1)));
        long expected = -1;
        int cut = 0;
        for (int n = kKeptFiles; n >= 0; --n) {
            const std::string text = engine::ReadTextFile(Numbered(file, n)).value_or("");
            EXPECT_LE(text.size(), kMaxBytes + 100) << Numbered(file, n);
            std::size_t start = 0;
            for (std::size_t end = 0; start < text.size(); start = end + 1) {
                end = std::min(text.find('\n', start), text.size());
                std::smatch match;
                const std::string one = text.substr(start, end - start);
                if (!std::regex_match(one, match, line)) {
                    // Only what one kill cut short, and at the end of the newest file only this round.
                    EXPECT_LT(one.size(), 60u) << "a torn line: " << one;
                    EXPECT_TRUE(end < text.size() || n == 0) << "a line without its end in " << Numbered(file, n);
                    ++cut;
                    continue;
                }
                const long number = std::stol(match[1]);
                ASSERT_TRUE(expected < 0 || number == expected) << "line " << expected << " is missing";
                expected = number + 1;
            }
        }
        EXPECT_LE(cut, round + 1) << "more cut lines than kills";
        ASSERT_GT(expected, next) << "this round's lines are gone";
        next = expected;
    }
}

}  // namespace
