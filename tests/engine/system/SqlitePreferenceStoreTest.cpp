/*
 * Checks how the store behaves on a healthy file, under failed flushes and when no file can be
 * opened. Writes go into memory, where reads see them at once, and reach SQLite on Flush or on
 * destruction. The tests judge the result by opening a new store on the same file or through a raw
 * second connection, which can also lock the database, add a trigger or change rows behind the
 * store's back. Each test has its own folder and log sink, so the line counts refer to that test
 * alone.
 */
#include "engine/system/SqlitePreferenceStore.h"

#include "engine/core/Log.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::SqlitePreferenceStore;

// A second connection that looks at the file the way another process would.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &_db); }
    ~RawDatabase() { sqlite3_close(_db); }
    // A copy would close the same connection twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool Exec(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // First column of the first row, or "<none>".
    std::string Scalar(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result = "<none>";
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Finalizing frees the column text, so `result` must have its copy by now.
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path DatabaseFile() const { return _folder / "preferences.db"; }
    // Returns ownership so that a test decides when the store closes: at the end of a block, by
    // reset(), or at the end of the statement for a temporary.
    std::unique_ptr<SqlitePreferenceStore> Open() const { return std::make_unique<SqlitePreferenceStore>(DatabaseFile()); }

    test::TemporaryFolder _folder;
    engine::MemoryLogSink _log;
};

// Strings with a NUL inside need their length spelled out, 8 + 1 + 3 = 12 for the key; without it
// they would end at the NUL. The 200000-byte value is far larger than one database page.
const std::vector<std::pair<std::string, std::string>> kAwkwardValues = {
    {"plain", "value"},
    {"empty", ""},
    {"quotes", R"(she said "hi" and 'bye')"},
    {"newlines", "line one\nline two\r\n\ttabbed"},
    {"unicode", "Grüße, 日本語, emoji \xF0\x9F\x9A\x97"},
    {"json", R"({"lc":1,"ls":0,"ir":false})"},
    {std::string("embedded\0nul", 12), std::string("before\0after", 12)},
    {"long", std::string(200000, 'x')},
};

TEST_F(SqlitePreferenceStoreTest, ValuesRoundTripThroughReopen) {
    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        for (const auto& [key, value] : kAwkwardValues) store->SetString(key, value);
        // Nothing is flushed yet, so these reads are answered from the buffered values.
        for (const auto& [key, value] : kAwkwardValues) EXPECT_EQ(store->GetString(key), value) << "before flush: " << key;
        EXPECT_TRUE(store->Flush());
    }
    auto reopened = Open();
    for (const auto& [key, value] : kAwkwardValues) {
        EXPECT_TRUE(reopened->HasKey(key)) << key;
        EXPECT_EQ(reopened->GetString(key), value) << key;
    }
    EXPECT_EQ(_log.Entries().size(), 0u);
}

TEST_F(SqlitePreferenceStoreTest, AbsentKeyReadsEmpty) {
    auto store = Open();
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_FALSE(store->HasKey("missing"));
    // An empty value and an absent key read the same, so only HasKey can tell them apart.
    store->SetString("present", "");
    EXPECT_TRUE(store->HasKey("present"));
}

TEST_F(SqlitePreferenceStoreTest, OverwriteAndDeleteReachTheFile) {
    {
        auto store = Open();
        store->SetString("kept", "1");
        store->SetString("changed", "old");
        store->SetString("deleted", "x");
        ASSERT_TRUE(store->Flush());
        // The second flush has one key of each kind: untouched, changed, deleted after being
        // committed, and added but deleted before any flush. The last operation on a key decides,
        // and the deletion of a committed key must be remembered until its row is gone.
        store->SetString("changed", "new");
        store->DeleteKey("deleted");
        store->SetString("added-then-deleted", "y");
        store->DeleteKey("added-then-deleted");
        EXPECT_FALSE(store->HasKey("deleted"));
        ASSERT_TRUE(store->Flush());
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("kept"), "1");
    EXPECT_EQ(reopened->GetString("changed"), "new");
    EXPECT_FALSE(reopened->HasKey("deleted"));
    EXPECT_FALSE(reopened->HasKey("added-then-deleted"));
}

// The player saves the same keys again and again: once their strings have grown, a save
// allocates nothing, and a key committed before and not written since is not written again.
TEST_F(SqlitePreferenceStoreTest, RewritingTheSameKeysAllocatesNothingAndCommitsOnlyThem) {
    auto store = Open();
    const std::string longKey = "__PERMISSION_DS__", longValue(200, 'v');
    // This first round lets the strings grow. 200 characters are too many for the buffer inside a
    // std::string, so the value really lives on the heap.
    store->SetString(longKey, longValue);
    store->SetString("pds", R"({"lc":1})");
    ASSERT_TRUE(store->Flush());
    RawDatabase raw(DatabaseFile());
    // Changes the row without the store knowing. Its memory still has the old value, so a flush
    // that wrote every key would put that back and "theirs" would be lost.
    ASSERT_TRUE(raw.Exec("UPDATE preferences SET value = 'theirs' WHERE key = 'pds'"));

    std::size_t allocations = 0;
    {
        test::AllocationScope scope;
        // 199 characters are a real change, yet fit the capacity already there. The view keeps the
        // argument itself from allocating, which substr on the string would do.
        store->SetString(longKey, std::string_view(longValue).substr(1));
        EXPECT_TRUE(store->Flush());
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // Closed before reopening, so that the new store shows what is in the file.
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetString(longKey), longValue.substr(1));
    EXPECT_EQ(reopened->GetString("pds"), "theirs");
}

TEST_F(SqlitePreferenceStoreTest, DestructorFlushesBufferedWrites) {
    // The temporary store dies at the end of the statement without a Flush, so only its destructor
    // can have written the value.
    Open()->SetString("pds", R"({"lc":7})");
    EXPECT_EQ(Open()->GetString("pds"), R"({"lc":7})");
}

TEST_F(SqlitePreferenceStoreTest, SqlLookingKeysAndValuesAreStoredLiterally) {
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"'); DROP TABLE preferences; --", "1"},
        {"a' OR '1'='1", "2"},
        {"key", "x'); DELETE FROM preferences; --"},
        {"?1", "?2"},
    };
    {
        auto store = Open();
        store->SetString("bystander", "still here");
        for (const auto& [key, value] : hostile) store->SetString(key, value);
        ASSERT_TRUE(store->Flush());
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("bystander"), "still here");
    for (const auto& [key, value] : hostile) EXPECT_EQ(reopened->GetString(key), value) << key;
    EXPECT_EQ(RawDatabase(DatabaseFile()).Scalar("SELECT count(*) FROM preferences"), "5");
}

// A failure in the middle of a flush leaves none of its writes in the file, and the
// writes stay buffered so that a later flush can still commit them together.
TEST_F(SqlitePreferenceStoreTest, FlushCommitsAllWritesOrNone) {
    auto store = Open();
    // k0000 is committed first so that the failed flush has a row to overwrite as well as rows to
    // add; both must be undone.
    store->SetString("k0000", "before");
    ASSERT_TRUE(store->Flush());

    RawDatabase other(DatabaseFile());
    // Refuses a single key out of a thousand, so the flush fails after it has begun its work and
    // not at the lock.
    ASSERT_TRUE(other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'k0500' "
                           "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    for (int i = 0; i < 1000; ++i) store->SetString(fmt::format("k{:04}", i), fmt::format("v{}", i));

    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(_log.Count("refused by test"), 1);
    // Without a rollback, rows written ahead of k0500 would be counted here.
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM preferences"), "1");
    EXPECT_EQ(other.Scalar("SELECT value FROM preferences WHERE key = 'k0000'"), "before");
    EXPECT_EQ(store->GetString("k0999"), "v999");  // the cache keeps the new values

    ASSERT_TRUE(other.Exec("DROP TRIGGER refuse"));
    // No value is set again, so reaching 1000 rows proves that the failed flush kept all its
    // writes buffered.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM preferences"), "1000");
    EXPECT_EQ(other.Scalar("SELECT value FROM preferences WHERE key = 'k0000'"), "v0");
}

TEST_F(SqlitePreferenceStoreTest, FlushFailsWhileAnotherWriterHoldsTheLockThenSucceeds) {
    auto store = Open();
    RawDatabase other(DatabaseFile());
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything. SQLite allows one
    // writer at a time, so the flush fails until the COMMIT.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    store->SetString("key", "value");
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(_log.Count("[SqlitePreferenceStore | Flush]"), 1);
    ASSERT_TRUE(other.Exec("COMMIT"));
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(other.Scalar("SELECT value FROM preferences WHERE key = 'key'"), "value");
}

TEST_F(SqlitePreferenceStoreTest, UsesWriteAheadLogAndCheckpointsIt) {
    auto store = Open();
    store->SetString("key", "value");
    ASSERT_TRUE(store->Flush());
    // This short connection is not the last one, since `store` is still open; closing the last one
    // would remove the log that is checked next.
    EXPECT_EQ(RawDatabase(DatabaseFile()).Scalar("PRAGMA journal_mode"), "wal");
    std::filesystem::path wal = DatabaseFile();
    // += extends the file name itself, while / would look for "-wal" inside a folder.
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    EXPECT_GT(std::filesystem::file_size(wal), 0u);
    EXPECT_TRUE(store->Checkpoint());
    // The checkpoint copied the page into the main file: reading it without the log still works.
    RawDatabase reader(DatabaseFile());
    EXPECT_EQ(reader.Scalar("SELECT value FROM preferences WHERE key = 'key'"), "value");
}

// A way to make the file impossible to open, with the SQLite message that the log line must
// contain. `make` can be a plain function pointer because its lambda captures nothing.
struct UnusableDatabase {
    const char* name;
    void (*make)(const std::filesystem::path& file);
    const char* sqliteMessage;
    friend void PrintTo(const UnusableDatabase& c, std::ostream* os) { *os << c.name; }
};

class UnusableDatabaseTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<UnusableDatabase> {};

// A file that cannot even be read; damaged files are salvaged (SqlitePreferenceStoreRecoveryTest).
TEST_P(UnusableDatabaseTest, LogsOnceAndKeepsValuesInMemory) {
    // SQLite creates a missing file but not a missing folder, so removing the parent makes the
    // open fail.
    GetParam().make(DatabaseFile());
    SqlitePreferenceStore store(DatabaseFile());

    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_EQ(_log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_NE(_log.Entries()[0].line.find("preferences.db"), std::string::npos) << _log.Entries()[0].line;
    EXPECT_NE(_log.Entries()[0].line.find(GetParam().sqliteMessage), std::string::npos) << _log.Entries()[0].line;

    store.SetString("key", "value");
    EXPECT_EQ(store.GetString("key"), "value");
    // With no file behind it the store reports failure, and the value must still be readable
    // afterwards.
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Checkpoint());
    EXPECT_EQ(store.GetString("key"), "value");
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableDatabaseTest,
                         ::testing::Values(UnusableDatabase{
                             "MissingFolder",
                             [](const std::filesystem::path& file) { std::filesystem::remove_all(file.parent_path()); },
                             "unable to open database file"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
