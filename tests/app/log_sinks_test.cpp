// The log file rotates by size and keeps a few old files; writing lines allocates nothing.
#include "app/lib/LogSinks.h"

#include "engine/system/AtomicFile.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a real FileLogSink against a temporary folder and judges it by the files it leaves
// behind. Number 0 is the live log, and higher numbers are older files. Each test gets its own
// folder through the fixture, so no rotation state passes from one to the next.
class FileLogSinkTest : public ::testing::Test {
protected:
    std::filesystem::path Log(int n = 0) const {
        return _folder / (n == 0 ? "game.log" : fmt::format("game.log.{}", n));
    }
    std::string Text(int n = 0) const { return engine::ReadTextFile(Log(n)).value_or("<absent>"); }

    test::TemporaryFolder _folder;
};

TEST_F(FileLogSinkTest, RotatesBySizeAndKeepsThreeOldFiles) {
    {
        // The inner scope destroys the sink before the files are read.
        app::FileLogSink sink(Log(), 1000, 3);
        ASSERT_TRUE(sink.IsOpen());
        for (int i = 0; i < 200; ++i) sink.Write(engine::LogLevel::Info, fmt::format("line {:04}", i));
    }
    for (int n = 0; n <= 3; ++n) {
        EXPECT_TRUE(std::filesystem::exists(Log(n))) << n;
        EXPECT_LE(std::filesystem::file_size(Log(n)), 1000u + 64) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(Log(4)));
    EXPECT_NE(Text().find("line 0199"), std::string::npos);
    // The files in order hold the latest lines without a gap.
    const std::string all = Text(3) + Text(2) + Text(1) + Text(0);
    // The oldest lines may have rotated away, so -1 accepts whatever number comes first; after
    // that each must be one more.
    int expected = -1;
    for (std::size_t at = all.find("line "); at != std::string::npos; at = all.find("line ", at + 1)) {
        const int number = std::stoi(all.substr(at + 5, 4));
        EXPECT_TRUE(expected < 0 || number == expected) << "a line went missing before " << number;
        expected = number + 1;
    }
    EXPECT_EQ(expected, 200);
}

TEST_F(FileLogSinkTest, AFullFileFromALastRunIsRotatedAtOpen) {
    // 5001 bytes with the newline, far over the limit of 1000, so the old file must move to number
    // 1 whole.
    ASSERT_TRUE(engine::WriteTextFileAtomic(Log(), std::string(5000, 'x') + "\n"));
    app::FileLogSink sink(Log(), 1000, 3);
    sink.Write(engine::LogLevel::Warning, "fresh");
    EXPECT_EQ(std::filesystem::file_size(Log(1)), 5001u);
    EXPECT_NE(Text().find("warning fresh"), std::string::npos);
}

TEST_F(FileLogSinkTest, WritingAndRotatingAllocatesNothing) {
    app::FileLogSink sink(Log(), 1000, 3);
    // A first write before counting starts keeps one-time set-up out of the count.
    sink.Write(engine::LogLevel::Info, "warm up");
    const test::AllocationScope scope;
    for (int i = 0; i < 500; ++i) sink.Write(engine::LogLevel::Info, "[Probe | Step] a line of a running frame");
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_TRUE(std::filesystem::exists(Log(3))) << "the loop rotated";
}

}  // namespace
