#include "engine/system/AtomicFile.h"

#include "engine/core/Log.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    std::filesystem::path Target() const { return folder_ / "Local.ds"; }
    std::filesystem::path Temporary() const { return folder_ / "Local.ds.tmp"; }

    test::TemporaryFolder folder_;
    engine::MemoryLogSink log_;
};

TEST_F(AtomicFileTest, WritesNewFileAndReplacesLongerContent) {
    const std::string longer(100000, 'a');
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), longer));
    EXPECT_EQ(engine::ReadTextFile(Target()), longer);

    const std::string shorter = std::string("short\n\0with nul", 15);
    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), shorter));
    EXPECT_EQ(engine::ReadTextFile(Target()), shorter);

    ASSERT_TRUE(engine::WriteTextFileAtomic(Target(), ""));
    EXPECT_EQ(engine::ReadTextFile(Target()), "");

    EXPECT_FALSE(std::filesystem::exists(Temporary()));
    EXPECT_EQ(log_.Entries().size(), 0u);
}

TEST_F(AtomicFileTest, LeftoverTemporaryFromACrashDoesNotLeakIntoTheNextWrite) {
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
    ASSERT_EQ(log_.Entries().size(), 1u);
    EXPECT_NE(log_.Entries()[0].line.find("Local.ds"), std::string::npos);
    EXPECT_NE(log_.Entries()[0].line.find("Is a directory"), std::string::npos) << log_.Entries()[0].line;
}

TEST_F(AtomicFileTest, WriteIntoMissingFolderFailsWithTheOsError) {
    const auto target = folder_ / "missing" / "file.txt";
    EXPECT_FALSE(engine::WriteTextFileAtomic(target, "content"));
    ASSERT_EQ(log_.Entries().size(), 1u);
    EXPECT_NE(log_.Entries()[0].line.find("No such file or directory"), std::string::npos) << log_.Entries()[0].line;
}

TEST_F(AtomicFileTest, RenameOntoAFolderFailsAndRemovesTheTemporary) {
    std::filesystem::create_directory(Target());
    EXPECT_FALSE(engine::WriteTextFileAtomic(Target(), "content"));
    EXPECT_FALSE(std::filesystem::exists(Temporary()));
    EXPECT_EQ(log_.Count("rename"), 1);
}

TEST_F(AtomicFileTest, ReadOfAbsentFileIsEmptyAndQuiet) {
    EXPECT_EQ(engine::ReadTextFile(Target()), std::nullopt);
    EXPECT_EQ(log_.Entries().size(), 0u);
}

TEST_F(AtomicFileTest, ReadOfAFolderIsEmptyAndLogged) {
    EXPECT_EQ(engine::ReadTextFile(folder_.Path()), std::nullopt);
    EXPECT_EQ(log_.Count("Is a directory"), 1);
}

}  // namespace
