// The preference store never gives up on saved data: damaged files are kept aside and
// salvaged, files that cannot be written are read, and a killed salvage is finished later.
#include "engine/system/SqlitePreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DamagedCopies.h"
#include "support/PrivateMounts.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::SqlitePreferenceStore;
using Mode = SqlitePreferenceStore::Mode;

// Zero padding makes text order match number order: key002 sorts before key010, which bare numbers
// would not do.
std::string Key(int i) { return fmt::format("key{:03}", i); }
// Row 7 is "007:" and 400 times 'h'. The letters repeat every 26 rows, so the number is what makes
// a value unique. 200 rows of 404 bytes need about twenty pages of 4096 bytes, enough for damage
// to hit some and spare others.
std::string Value(int i) { return fmt::format("{:03}:", i) + std::string(400, static_cast<char>('a' + i % 26)); }

// Answers about a database file through a connection of its own.
std::string Scalar(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result = "<none>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The statement goes before the connection, because sqlite3_close refuses while one is
        // still open. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Builds a real database and then damages its bytes from outside. The helpers are public because
// the damage lambdas of DamageCase receive the fixture as an argument and call them from outside
// the class. A failed ASSERT inside a helper leaves only that helper; the calling test goes on.
class StoreRecoveryTest : public ::testing::Test {
public:
    std::filesystem::path File() const { return _folder / "preferences.db"; }
    std::filesystem::path Sibling(const char* suffix) const { return File().string() + suffix; }

    // A closed database of `rows` rows spread over many pages.
    void Fill(int rows) {
        // The store is local so that its connection is closed before a helper edits the bytes.
        // Closing the last connection also folds the write-ahead log into the main file, the only
        // one Bytes reads.
        SqlitePreferenceStore store(File());
        for (int i = 0; i < rows; ++i) store.SetString(Key(i), Value(i));
        ASSERT_TRUE(store.Flush());
    }
    std::string Bytes() const { return engine::ReadTextFile(File()).value_or("<absent>"); }
    // Zeroes the page that holds the row of `key`.
    void ZeroPageOf(int i) {
        // Twenty bytes are enough to find one row: for row 100 they are "100:" and sixteen times
        // 'w'.
        const std::size_t at = Bytes().find(Value(i).substr(0, 20));
        ASSERT_NE(at, std::string::npos);
        // Integer division rounds down to the start of the page: offset 10000 gives 10000 / 4096 =
        // 2, so bytes 8192 to 12287 are zeroed. This relies on the database using 4096-byte pages.
        Overwrite(at / 4096 * 4096, 4096, '\0');
    }
    // Stops at the end of the file, so a `count` that is too large means "to the end" and the file
    // never grows.
    void Overwrite(std::size_t at, std::size_t count, char with) {
        std::string bytes = Bytes();
        for (std::size_t i = at; i < at + count && i < bytes.size(); ++i) bytes[i] = with;
        ASSERT_TRUE(engine::WriteTextFileAtomic(File(), bytes));
    }

protected:
    test::TemporaryFolder _folder;
    engine::MemoryLogSink _log;
};

// One way to damage the file. An empty `kept` promises nothing about single rows; the store must
// still come up persistent and keep the damaged copy.
struct DamageCase {
    const char* name;
    std::function<void(StoreRecoveryTest&)> damage;
    std::vector<int> kept;  // rows that must come through
    // GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedDatabase : public StoreRecoveryTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    void Damage() { GetParam().damage(*this); }
};

// The damaged bytes are kept as they were, every readable row comes through into a sound
// database that saves again, one line says so, and the next open is quiet.
TEST_P(DamagedDatabase, IsKeptAsideAndWhatCanBeReadIsSalvaged) {
    Damage();
    // Read before the store opens, because opening moves the damaged file aside and puts a new one
    // in its place.
    const std::string damagedBytes = Bytes();
    {
        // The block closes the store, so the checks below see what it left on disk.
        SqlitePreferenceStore store(File());
        ASSERT_EQ(store.StoreMode(), Mode::Persistent);
        EXPECT_TRUE(store.LostValues());
        for (const int i : GetParam().kept) EXPECT_TRUE(store.HasKey(Key(i))) << Key(i);
        // A row may be missing, but one that is present must have its exact value. `kept` is only
        // the minimum; this loop covers every row that Fill may have written.
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(!store.HasKey(Key(i)) || store.GetString(Key(i)) == Value(i)) << "a garbled " << Key(i);
        store.SetString("after", "salvage");
        EXPECT_TRUE(store.Flush());
    }
    // Counted after the save and the close, so the single line has to cover those as well as the
    // open.
    ASSERT_EQ(_log.Entries().size(), 1u);
    const std::string line = _log.Entries()[0].line;
    EXPECT_NE(line.find("[SqlitePreferenceStore | Open] " + File().string() + " was damaged ("), std::string::npos)
        << line;
    EXPECT_NE(line.find("kept it as preferences.db.damaged-"), std::string::npos) << line;

    const auto copies = engine::DamagedCopiesOf(File());
    ASSERT_EQ(copies.size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(engine::ReadTextFile(copies[0]) == damagedBytes) << "the copy is not the damaged file as it was";
    EXPECT_EQ(Scalar(File(), "PRAGMA integrity_check"), "ok");

    // Cleared so that the count below belongs to the second open alone.
    _log.Clear();
    SqlitePreferenceStore reopened(File());
    EXPECT_EQ(reopened.GetString("after"), "salvage");
    EXPECT_FALSE(reopened.LostValues());
    EXPECT_EQ(_log.Entries().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Sibling(".salvaged")));
    EXPECT_FALSE(std::filesystem::exists(Sibling(".salvage.tmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDatabase,
    ::testing::Values(
        DamageCase{"RandomBytes",
                   [](StoreRecoveryTest& t) {
                       // A fixed formula gives the same bytes on every run: 0, 138, 25 and so on.
                       // The largest product, 8191 * 7919, is about 65 million and fits an int.
                       std::string bytes;
                       for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919) % 251);
                       ASSERT_TRUE(engine::WriteTextFileAtomic(t.File(), bytes));
                   },
                   {}},
        DamageCase{
            "TextFile",
            [](StoreRecoveryTest& t) { ASSERT_TRUE(engine::WriteTextFileAtomic(t.File(), "level=12\nscore=400\n")); },
            {}},
        DamageCase{"HeaderThenGarbage",
                   [](StoreRecoveryTest& t) {
                       t.Fill(50);
                       // The first 100 bytes are SQLite's file header and stay intact, so the file
                       // still looks like a database until its pages are read. The count is far
                       // larger than 50 rows need and is cut at the end of the file.
                       t.Overwrite(100, 1 << 20, '\x5a');
                   },
                   {}},
        DamageCase{"ForeignSchema",
                   [](StoreRecoveryTest& t) {
                       // A sound SQLite file whose table has the right name but the columns k and
                       // v instead of key and value. The damage here is the schema, not the bytes.
                       sqlite3* db = nullptr;
                       sqlite3_open(t.File().c_str(), &db);
                       sqlite3_exec(
                           db, "CREATE TABLE preferences (k TEXT, v TEXT); INSERT INTO preferences VALUES ('a', 'b')",
                           nullptr, nullptr, nullptr);
                       sqlite3_close(db);
                   },
                   {}},
        // Leaves are not in key order in the file: here the cut takes the first and the last.
        DamageCase{"TruncatedInTheTable",
                   [](StoreRecoveryTest& t) {
                       t.Fill(200);
                       std::filesystem::resize_file(t.File(), std::filesystem::file_size(t.File()) / 2);
                   },
                   {}},
        // Rows on both sides of a zeroed page come through.
        DamageCase{"ZeroedPageInTheMiddle",
                   [](StoreRecoveryTest& t) {
                       t.Fill(200);
                       // Row 100 lies in the middle of the key order, so rows 0 and 1 are far
                       // before the hole and 198 and 199 far behind it.
                       t.ZeroPageOf(100);
                   },
                   {0, 1, 198, 199}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreRecoveryTest, ReadingStopsAtTheDamageButTheRowsBeyondAreReadBackwards) {
    Fill(200);
    ZeroPageOf(100);
    SqlitePreferenceStore store(File());
    // Row 100 was on the zeroed page and cannot come back, while its neighbours on other pages
    // can.
    EXPECT_FALSE(store.HasKey(Key(100)));
    int kept = 0;
    // A missing row reads as an empty string and so counts as 0; only exact values add 1.
    for (int i = 0; i < 200; ++i) kept += store.GetString(Key(i)) == Value(i);
    // A page holds about ten of these rows. Reading forwards alone would stop near row 100, so
    // more than 150 proves that the rows behind the hole were reached too.
    EXPECT_GT(kept, 150);
    EXPECT_LT(kept, 200);
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_NE(_log.Entries()[0].line.find(fmt::format("salvaged {} rows", kept)), std::string::npos);
}

TEST_F(StoreRecoveryTest, OnlyTheNewestDamagedCopiesAreKept) {
    // Two rounds more than the limit, so rounds 0 and 1 must be dropped. With a limit of 3, for
    // example, rounds 0 to 4 would run and 2 to 4 remain.
    for (int round = 0; round < engine::kKeptDamagedCopies + 2; ++round) {
        // Overwrites the sound database that the previous round salvaged, so each open meets a
        // damaged file again.
        ASSERT_TRUE(engine::WriteTextFileAtomic(File(), fmt::format("not a database, round {}", round)));
        SqlitePreferenceStore store(File());
        ASSERT_TRUE(store.IsPersistent());
    }
    const auto copies = engine::DamagedCopiesOf(File());
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(engine::kKeptDamagedCopies));
    // The copies are listed oldest first: the last round is at the back and round 2 at the front.
    EXPECT_EQ(engine::ReadTextFile(copies.back()),
              fmt::format("not a database, round {}", engine::kKeptDamagedCopies + 1));
    EXPECT_EQ(engine::ReadTextFile(copies.front()), "not a database, round 2");
}

// A kill after the salvaged rows were complete but before they took the damaged file's place:
// the next open finishes the swap instead of salvaging again, and keeps the damaged file.
TEST_F(StoreRecoveryTest, InterruptedSwapIsFinishedAtTheNextOpen) {
    {
        // Built through the store itself so that it is a complete database with the table the next
        // open expects.
        SqlitePreferenceStore salvaged(Sibling(".salvaged"));
        salvaged.SetString("pds", "salvaged");
        ASSERT_TRUE(salvaged.Flush());
    }
    // The state after the kill: the damaged file is still in place with its log beside it, and a
    // leftover from an earlier build lies next to the finished rows.
    ASSERT_TRUE(engine::WriteTextFileAtomic(File(), "damaged"));
    ASSERT_TRUE(engine::WriteTextFileAtomic(Sibling("-wal"), "the damaged file's log"));
    ASSERT_TRUE(engine::WriteTextFileAtomic(Sibling(".salvage.tmp"), "an unfinished build"));

    SqlitePreferenceStore store(File());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetString("pds"), "salvaged");
    EXPECT_EQ(_log.Count("Finished replacing"), 1);
    EXPECT_FALSE(std::filesystem::exists(Sibling(".salvaged")));
    EXPECT_FALSE(std::filesystem::exists(Sibling(".salvage.tmp")));
    const auto copies = engine::DamagedCopiesOf(File());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(engine::ReadTextFile(copies[0]), "damaged");
    // The log has to move along with its database. SQLite finds a log by the file name plus
    // "-wal", so one left behind would be taken for the log of the salvaged database.
    EXPECT_EQ(engine::ReadTextFile(copies[0].string() + "-wal"), "the damaged file's log");
}

TEST_F(StoreRecoveryTest, ReadOnlyFileSystemLoadsEverythingAndSavesNothing) {
    Fill(20);
    const std::string before = Bytes();
    // The lambda reports the first thing that went wrong as text, which is compared outside. The
    // return type is spelled out because literals and std::string results are mixed. A result
    // without a value means that the mounts are not available here, and the test is skipped.
    const auto result = test::InPrivateMounts([&]() -> std::string {
        if (!test::MountReadOnly(_folder.Path())) return "cannot mount read-only";
        SqlitePreferenceStore store(File());
        if (store.StoreMode() != Mode::ReadOnly) return "not read-only";
        for (int i = 0; i < 20; ++i)
            if (store.GetString(Key(i)) != Value(i)) return "lost " + Key(i);
        // Three failed saves in a row, so that the line count below shows they add nothing to the
        // one line about the file being read-only.
        for (int save = 0; save < 3; ++save) {
            store.SetString(Key(0), "changed");
            if (store.Flush()) return "a save succeeded";
        }
        if (store.GetString(Key(0)) != "changed") return "the change is not kept in memory";
        if (_log.Count("[SqlitePreferenceStore") != 1) return fmt::format("{} lines", _log.Entries().size());
        if (_log.Entries()[0].line.find("read-only") == std::string::npos) return _log.Entries()[0].line;
        return "";
    });
    if (!result) GTEST_SKIP() << "no private mount namespace";
    EXPECT_EQ(*result, "");
    EXPECT_EQ(Bytes(), before);
}

// A full disk: the values load, saves fail with one line, and once space returns the
// buffered writes reach the file.
TEST_F(StoreRecoveryTest, FullDiskLoadsEverythingAndSavesOnceSpaceReturns) {
    // Filled before the small disk is mounted, so the rows are written while there is still space.
    Fill(20);
    const auto result = test::InPrivateMounts([&]() -> std::string {
        // 256 << 10 is 262144 bytes, or 256 KiB.
        if (!test::MountFullDisk(_folder.Path(), 256 << 10)) return "cannot mount a full disk";
        std::string outcome;
        {
            SqlitePreferenceStore store(File());
            // With no wait between attempts, the Flush right after the space returns can reach the
            // file at once.
            store.SetReopenInterval(std::chrono::steady_clock::duration::zero());
            for (int i = 0; i < 20; ++i)
                if (store.GetString(Key(i)) != Value(i)) return "lost " + Key(i);
            for (int save = 0; save < 3; ++save) {
                // 100000 bytes take about 25 pages, too much to slip into a little space left over
                // on the disk.
                store.SetString(Key(0), std::string(100000, 'z'));
                if (store.Flush()) return "a save succeeded on a full disk";
            }
            if (_log.Entries().size() != 1) return fmt::format("{} lines for the full disk", _log.Entries().size());
            std::filesystem::remove(_folder / "filler");
            // No SetString comes between the failed saves and this one, so what it writes can only
            // be the value buffered since then.
            if (!store.Flush()) return "no save once space returned";
        }
        // Reopened inside the lambda, where the mounted folder is still visible, and after the
        // first store has closed. Row 19 shows that untouched rows survived the failed saves.
        SqlitePreferenceStore reopened(File());
        if (reopened.GetString(Key(0)) != std::string(100000, 'z')) return "the buffered write did not arrive";
        if (reopened.GetString(Key(19)) != Value(19)) return "lost " + Key(19);
        return "";
    });
    if (!result) GTEST_SKIP() << "no private mount namespace";
    EXPECT_EQ(*result, "");
}

}  // namespace
