/*
 * Checks that an atomic text write leaves either the whole new content or the old one, and that
 * reads tell an absent file from an empty one. Each test works in its own temporary folder with a
 * log sink in place, so it can compare the file, the leftover temporary and the logged lines after
 * a call. Failures are provoked with real file system obstacles, such as a folder where a file
 * should go.
 */
#include "engine/system/AtomicFile.h"

#include "engine/core/Log.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    std::filesystem::path Target() const { return _folder / "Local.ds"; }
    // The name the writer uses for its temporary: the target's with ".tmp" added, in the same
    // folder.
    std::filesystem::path Temporary() const { return _folder / "Local.ds.tmp"; }

    test::TemporaryFolder _folder;
    engine::MemoryLogSink _log;
};

TEST_F(AtomicFileTest, WritesNewFileAndReplacesLongerContent) {
    const std::string longer(100000, 'a');
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), longer));
    EXPECT_EQ(engine::ReadTextFile(Target()), longer);

    // The length 15 is given because the constructor would otherwise stop at the nul, after 6
    // characters.
    const std::string shorter = std::string("short\n\0with nul", 15);
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), shorter));
    EXPECT_EQ(engine::ReadTextFile(Target()), shorter);

    // An empty file reads as an empty string, not as nullopt, which stands for an absent file.
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), ""));
    EXPECT_EQ(engine::ReadTextFile(Target()), "");

    EXPECT_FALSE(std::filesystem::exists(Temporary()));
    EXPECT_EQ(_log.Entries().size(), 0u);
}

TEST_F(AtomicFileTest, LeftoverTemporaryFromACrashDoesNotLeakIntoTheNextWrite) {
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // write starts.
    std::ofstream(Temporary()) << "half written by a process that died, and longer than the next content";
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), "whole"));
    EXPECT_EQ(engine::ReadTextFile(Target()), "whole");
    EXPECT_FALSE(std::filesystem::exists(Temporary()));
}

TEST_F(AtomicFileTest, FailedWriteIsLoggedAndKeepsTheOldContent) {
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), "old"));
    // The temporary's name taken by a folder makes the write fail before the rename.
    std::filesystem::create_directory(Temporary());
    EXPECT_FALSE(engine::WriteTextFileAtomic(Target(), "new"));
    EXPECT_EQ(engine::ReadTextFile(Target()), "old");
    // ASSERT, because the next lines index the first entry.
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_NE(_log.Entries()[0].line.find("Local.ds"), std::string::npos);
    EXPECT_NE(_log.Entries()[0].line.find("Is a directory"), std::string::npos) << _log.Entries()[0].line;
}

TEST_F(AtomicFileTest, WriteIntoMissingFolderFailsWithTheOsError) {
    const auto target = _folder / "missing" / "file.txt";
    EXPECT_FALSE(engine::WriteTextFileAtomic(target, "content"));
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_NE(_log.Entries()[0].line.find("No such file or directory"), std::string::npos) << _log.Entries()[0].line;
}

// Here the temporary can be written and only the last step fails, so the writer has to clean up
// after itself.
TEST_F(AtomicFileTest, RenameOntoAFolderFailsAndRemovesTheTemporary) {
    std::filesystem::create_directory(Target());
    EXPECT_FALSE(engine::WriteTextFileAtomic(Target(), "content"));
    EXPECT_FALSE(std::filesystem::exists(Temporary()));
    EXPECT_EQ(_log.Count("rename"), 1);
}

TEST_F(AtomicFileTest, ReadOfAbsentFileIsEmptyAndQuiet) {
    EXPECT_EQ(engine::ReadTextFile(Target()), std::nullopt);
    EXPECT_EQ(_log.Entries().size(), 0u);
}

TEST_F(AtomicFileTest, ReadOfAFolderIsEmptyAndLogged) {
    EXPECT_EQ(engine::ReadTextFile(_folder.Path()), std::nullopt);
    EXPECT_EQ(_log.Count("Is a directory"), 1);
}

// The one extra byte lets a caller tell a file over the limit from one that just fits: limit 10
// gives 11 bytes, while 100000 bytes under a limit of 100000 come back as 100000.
TEST_F(AtomicFileTest, ReadWithALimitStopsOneBytePastIt) {
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), std::string(100000, 'a')));
    EXPECT_EQ(engine::ReadTextFile(Target(), 10)->size(), 11u);
    EXPECT_EQ(engine::ReadTextFile(Target(), 100000)->size(), 100000u);
}

}  // namespace
