#pragma once
// The persistent preference store: one key/value table in an SQLite database (WAL,
// synchronous=NORMAL). Every row is read into memory at open, reads come from there,
// and writes wait for Flush(), which commits them in one transaction.
// A database that cannot be opened or read is logged once; the store then keeps its
// values in memory for the rest of the run and Flush() reports false.
#include "engine/system/PreferenceStore.h"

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
    bool Flush() override;

    // Folds the write-ahead log into the database without waiting for readers. A commit
    // would otherwise do it at an arbitrary moment; call it when the app goes to the background.
    bool Checkpoint();

    // False when the database could not be opened and values live in memory only.
    bool IsPersistent() const { return _database != nullptr; }
    const std::filesystem::path& DatabaseFile() const { return _databaseFile; }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    bool Open();
    bool LoadAllRows();
    bool CommitPending();
    bool Prepare(const char* sql, Statement& statement);
    bool Run(const Statement& statement);

    std::filesystem::path _databaseFile;
    // Declared before the statements so that they are finalized before it closes.
    std::unique_ptr<sqlite3, DatabaseCloser> _database;
    Statement _begin, _commit, _rollback, _upsert, _delete;
    std::map<std::string, std::string, std::less<>> _values;
    // Writes since the last successful Flush; an empty optional is a deletion.
    std::map<std::string, std::optional<std::string>, std::less<>> _pending;
};

}  // namespace engine
