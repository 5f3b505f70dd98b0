#pragma once
// The persistent preference store: one key/value table in an SQLite database (WAL,
// synchronous=NORMAL). Every row is read into memory at open, reads come from there,
// and writes wait for Flush(), which commits them in one transaction.
//
// Opening never gives up on saved data:
// - A damaged or unreadable file (failed integrity check, not a database, a foreign schema)
//   is kept aside as it was, "preferences.db.damaged-<UTC time>" (the newest few are kept),
//   every row that can still be read is salvaged into a fresh database, and one line says what
//   was kept and what was lost. The swap is crash-safe: a kill at any moment leaves the old
//   file, or the salvaged one ready to take its place at the next open.
// - A file that cannot be written (read-only file system, full disk) is opened read-only:
//   the values load, saving is off, and the file stays as it was for a later run.
// - Only a database that cannot even be read (no file, no folder) leaves the values in
//   memory alone. Each of these is logged once; a run of failed saves is logged once.
#include "engine/system/PreferenceStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    enum class Mode {
        Persistent,  // read and written through the database
        ReadOnly,    // loaded from the database, which cannot be written now
        MemoryOnly,  // nothing could be read; values live in memory
    };

    // Opens "<DataFolder>/preferences.db".
    SqlitePreferenceStore();
    explicit SqlitePreferenceStore(std::filesystem::path databaseFile);
    // Flushes what is still buffered.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    // Outside Persistent mode, tries at most every reopen interval to open the file for
    // writing again (space freed, file system remounted), then commits everything buffered.
    bool Flush() override;
    // "<database>.<key>.damaged-<UTC time>" beside the database.
    std::optional<std::string> KeepDamagedValue(std::string_view key, std::string_view value) override;
    bool LostValues() const override { return _lostValues; }

    // Folds the write-ahead log into the database without waiting for readers. A commit
    // would otherwise do it at an arbitrary moment; call it when the app goes to the background.
    bool Checkpoint();

    Mode StoreMode() const { return _mode; }
    // False when saving is off (read-only or in memory).
    bool IsPersistent() const { return _mode == Mode::Persistent; }
    const std::filesystem::path& DatabaseFile() const { return _databaseFile; }

    static constexpr std::chrono::seconds kReopenInterval{30};
    // How long a store that cannot write waits between attempts to open the file again.
    void SetReopenInterval(std::chrono::steady_clock::duration interval) { _reopenInterval = interval; }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    using Rows = std::map<std::string, std::string, std::less<>>;
    struct Attempt;

    void Open();
    Attempt OpenForWriting(Rows& rows);
    bool OpenForReading(Rows& rows, std::string& problem);
    void Salvage(const std::string& damage);
    bool BuildFreshDatabase(const Rows& rows, std::string& problem);
    std::optional<std::filesystem::path> SwapInFreshDatabase(std::string& problem);
    void FinishInterruptedSalvage();
    static void RemoveWithCompanions(const std::filesystem::path& file);
    bool TryReopenForWriting();
    void CloseDatabase();
    bool CommitPending();
    bool Prepare(const char* sql, Statement& statement);
    bool Run(const Statement& statement);
    std::filesystem::path Sibling(std::string_view suffix) const;

    std::filesystem::path _databaseFile;
    Mode _mode = Mode::MemoryOnly;
    // Declared before the statements so that they are finalized before it closes.
    std::unique_ptr<sqlite3, DatabaseCloser> _database;
    Statement _begin, _commit, _rollback, _upsert, _delete;
    Rows _values;
    // Writes since the last successful Flush (those `waiting`); an empty optional is a deletion.
    // Entries stay after a commit so that the next save of the key reuses their strings.
    struct PendingWrite {
        std::optional<std::string> value;
        bool waiting = false;
    };
    std::map<std::string, PendingWrite, std::less<>> _pending;
    std::size_t _waiting = 0;
    PendingWrite& Pending(std::string_view key);
    bool _failureReported = false;
    bool _lostValues = false;  // the file was damaged when opened
    std::chrono::steady_clock::time_point _lastReopenAttempt;
    std::chrono::steady_clock::duration _reopenInterval = kReopenInterval;
};

}  // namespace engine
