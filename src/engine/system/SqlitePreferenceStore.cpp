#include "engine/system/SqlitePreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/system/DataFolder.h"

#include <sqlite3.h>

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM preferences";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                           : std::string_view();
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

void SqlitePreferenceStore::DatabaseCloser::operator()(sqlite3* database) const { sqlite3_close_v2(database); }
void SqlitePreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePreferenceStore::SqlitePreferenceStore() : SqlitePreferenceStore(DataFolder() / "preferences.db") {}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path databaseFile) : _databaseFile(std::move(databaseFile)) {
    if (!Open()) {
        const char* reason = _database ? sqlite3_errmsg(_database.get()) : "out of memory";
        LogError("[SqlitePreferenceStore | Open] Cannot use {}: {}; preferences are kept in memory only",
                 _databaseFile.string(), reason);
        _begin.reset();
        _commit.reset();
        _rollback.reset();
        _upsert.reset();
        _delete.reset();
        _database.reset();
        _values.clear();
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!_pending.empty()) Flush();
}

bool SqlitePreferenceStore::Open() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(_databaseFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    _database.reset(raw);  // a handle comes back even on failure and carries the message
    if (opened != SQLITE_OK) return false;
    sqlite3_extended_result_codes(raw, 1);
    // A garbage file opens fine; the first statement that reads the header fails.
    return sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
           Prepare("BEGIN IMMEDIATE", _begin) && Prepare("COMMIT", _commit) && Prepare("ROLLBACK", _rollback) &&
           Prepare(kUpsert, _upsert) && Prepare(kDelete, _delete) && LoadAllRows();
}

bool SqlitePreferenceStore::Prepare(const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v3(_database.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return result == SQLITE_OK;
}

bool SqlitePreferenceStore::Run(const Statement& statement) {
    const int result = sqlite3_step(statement.get());
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    return result == SQLITE_DONE;
}

bool SqlitePreferenceStore::LoadAllRows() {
    Statement select;
    if (!Prepare(kSelectAll, select)) return false;
    int result;
    while ((result = sqlite3_step(select.get())) == SQLITE_ROW)
        _values.insert_or_assign(std::string(ColumnText(select.get(), 0)), std::string(ColumnText(select.get(), 1)));
    return result == SQLITE_DONE;
}

std::string SqlitePreferenceStore::GetString(std::string_view key) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string();
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
    if (_database) _pending.insert_or_assign(std::string(key), std::string(value));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) _values.erase(it);
    if (_database) _pending.insert_or_assign(std::string(key), std::nullopt);
}

bool SqlitePreferenceStore::CommitPending() {
    for (const auto& [key, value] : _pending) {
        const Statement& statement = value ? _upsert : _delete;
        if (!BindText(statement.get(), 1, key) || (value && !BindText(statement.get(), 2, *value))) {
            sqlite3_clear_bindings(statement.get());
            return false;
        }
        if (!Run(statement)) return false;
    }
    return Run(_commit);
}

bool SqlitePreferenceStore::Flush() {
    if (!_database) return false;
    if (_pending.empty()) return true;
    if (!Run(_begin)) {
        LogError("[SqlitePreferenceStore | Flush] Cannot begin a transaction in {}: {}", _databaseFile.string(),
                 sqlite3_errmsg(_database.get()));
        return false;
    }
    if (!CommitPending()) {
        // Read the message before the rollback replaces it.
        const std::string reason = sqlite3_errmsg(_database.get());
        if (!sqlite3_get_autocommit(_database.get())) Run(_rollback);
        LogError("[SqlitePreferenceStore | Flush] Cannot save {} preferences to {}: {}", _pending.size(),
                 _databaseFile.string(), reason);
        return false;  // kept pending, so the next Flush tries again
    }
    _pending.clear();
    return true;
}

bool SqlitePreferenceStore::Checkpoint() {
    if (!_database) return false;
    const int result = sqlite3_wal_checkpoint_v2(_database.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK) {
        LogWarning("[SqlitePreferenceStore | Checkpoint] Checkpoint of {} failed: {}", _databaseFile.string(),
                   sqlite3_errmsg(_database.get()));
        return false;
    }
    return true;
}

}  // namespace engine
