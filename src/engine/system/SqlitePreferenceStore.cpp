#include "engine/system/SqlitePreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DamagedCopies.h"
#include "engine/system/DataFolder.h"

#include <sqlite3.h>

#include <system_error>

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAscending = "SELECT key, value FROM preferences ORDER BY key ASC";
constexpr const char* kSelectDescending = "SELECT key, value FROM preferences ORDER BY key DESC";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
// Files SQLite keeps beside a database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

using Rows = std::map<std::string, std::string, std::less<>>;

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                           : std::string_view();
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

// Damage, as opposed to a file that merely cannot be written now. A statement about our own
// table that does not compile means the table is not ours (or not readable): damage too.
bool IsDamage(int result, bool aboutTheTable) {
    const int primary = result & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || (aboutTheTable && primary == SQLITE_ERROR);
}

// Reads every row it can: forwards until the first unreadable page, then backwards from the
// end to the damage, so that rows on both sides of a damaged page survive. True when the
// forward pass read the whole table; otherwise `problem` says what stopped it.
bool ScanRows(sqlite3* database, Rows& rows, int& failure, std::string& problem) {
    bool complete = false;
    bool damagedRows = false;
    for (const char* sql : {kSelectAscending, kSelectDescending}) {
        sqlite3_stmt* raw = nullptr;
        int result = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
        if (result == SQLITE_OK) {
            while ((result = sqlite3_step(raw)) == SQLITE_ROW) {
                // The table allows no NULL: such a row is what a zeroed page reads as.
                if (sqlite3_column_type(raw, 0) == SQLITE_NULL || sqlite3_column_type(raw, 1) == SQLITE_NULL) {
                    damagedRows = true;
                    continue;
                }
                rows.emplace(std::string(ColumnText(raw, 0)), std::string(ColumnText(raw, 1)));
            }
        }
        if (result == SQLITE_DONE && sql == kSelectAscending) complete = true;
        if (result != SQLITE_DONE && problem.empty()) {
            failure = result;
            problem = sqlite3_errmsg(database);
        }
        sqlite3_finalize(raw);
        if (complete) break;
    }
    if (damagedRows && problem.empty()) {
        failure = SQLITE_CORRUPT;
        problem = "rows without a key or a value";
    }
    return complete && !damagedRows;
}

// The first line of "PRAGMA quick_check", which is "ok" for a sound database.
int QuickCheck(sqlite3* database, std::string& verdict) {
    sqlite3_stmt* raw = nullptr;
    int result = sqlite3_prepare_v2(database, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_step(raw);
        if (result == SQLITE_ROW) {
            verdict = std::string(ColumnText(raw, 0));
            result = SQLITE_OK;
        }
    }
    if (result != SQLITE_OK) verdict = sqlite3_errmsg(database);
    sqlite3_finalize(raw);
    // "*** in database main ***\nPage 2: ..." on one log line.
    constexpr std::string_view kBanner = "*** in database main ***";
    if (verdict.starts_with(kBanner)) verdict.erase(0, kBanner.size());
    for (char& c : verdict)
        if (c == '\n' || c == '\r') c = ' ';
    if (const auto start = verdict.find_first_not_of(' '); start != std::string::npos) verdict.erase(0, start);
    return result;
}

// SQLITE_OK when the database has no "preferences" yet or has ours; an error code (with the
// message on the connection) when something else goes by that name.
int CheckTable(sqlite3* database) {
    sqlite3_stmt* raw = nullptr;
    int result = sqlite3_prepare_v2(database, "SELECT key, value FROM preferences LIMIT 0", -1, &raw, nullptr);
    sqlite3_finalize(raw);
    if (result == SQLITE_OK) return result;
    raw = nullptr;
    const int lookup =
        sqlite3_prepare_v2(database, "SELECT 1 FROM sqlite_schema WHERE name = 'preferences'", -1, &raw, nullptr);
    const int found = lookup == SQLITE_OK ? sqlite3_step(raw) : lookup;
    sqlite3_finalize(raw);
    if (found == SQLITE_DONE) return SQLITE_OK;  // to be created
    if (found != SQLITE_ROW) return found;
    // The earlier message ("no such column: key") says what is wrong with the foreign table.
    sqlite3_prepare_v2(database, "SELECT key, value FROM preferences LIMIT 0", -1, &raw, nullptr);
    sqlite3_finalize(raw);
    return result;
}

// "file:" URI of `path` with the characters a URI gives meaning to escaped.
std::string FileUri(const std::filesystem::path& path, const char* query) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string uri = "file:";
    for (const char c : (error ? path : absolute).string()) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02x}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri + query;
}

std::string KeyList(const Rows& rows) {
    constexpr std::size_t kMaxNamed = 12;
    std::string keys;
    std::size_t named = 0;
    for (const auto& [key, value] : rows) {
        if (named == kMaxNamed) return keys + ", …";
        keys += (named++ > 0 ? ", \"" : "\"") + key + "\"";
    }
    return keys;
}

// Record keys are fixed names; anything else is made safe for a file name.
std::string FileNamePart(std::string_view key) {
    std::string part;
    for (const char c : key) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        part += safe ? c : '_';
    }
    return part.empty() ? std::string("_") : part;
}

struct Closer {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};

}  // namespace

struct SqlitePreferenceStore::Attempt {
    enum class Result { Ok, Damaged, NotWritable };
    Result result = Result::Ok;
    std::string problem;
};

void SqlitePreferenceStore::DatabaseCloser::operator()(sqlite3* database) const { sqlite3_close_v2(database); }
void SqlitePreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePreferenceStore::SqlitePreferenceStore() : SqlitePreferenceStore(DataFolder() / "preferences.db") {}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path databaseFile) : _databaseFile(std::move(databaseFile)) {
    Open();
    _lastReopenAttempt = std::chrono::steady_clock::now();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (_waiting != 0) Flush();
}

std::filesystem::path SqlitePreferenceStore::Sibling(std::string_view suffix) const {
    std::filesystem::path sibling = _databaseFile;
    sibling += std::string(suffix);
    return sibling;
}

void SqlitePreferenceStore::CloseDatabase() {
    _begin.reset();
    _commit.reset();
    _rollback.reset();
    _upsert.reset();
    _delete.reset();
    _database.reset();
}

void SqlitePreferenceStore::Open() {
    FinishInterruptedSalvage();
    Rows rows;
    const Attempt attempt = OpenForWriting(rows);
    if (attempt.result == Attempt::Result::Ok) {
        _values = std::move(rows);
        _mode = Mode::Persistent;
        return;
    }
    if (attempt.result == Attempt::Result::Damaged) {
        Salvage(attempt.problem);
        return;
    }
    CloseDatabase();
    rows.clear();
    std::string damage;
    if (!OpenForReading(rows, damage)) {
        LogError("[SqlitePreferenceStore | Open] Cannot use {}: {}; preferences are kept in memory only",
                 _databaseFile.string(), attempt.problem);
        _mode = Mode::MemoryOnly;
        return;
    }
    _values = std::move(rows);
    _mode = Mode::ReadOnly;
    _lostValues = !damage.empty();
    if (damage.empty())
        LogError(
            "[SqlitePreferenceStore | Open] Cannot write {} ({}); loaded its {} preferences read-only, and saving "
            "is off until it can be written",
            _databaseFile.string(), attempt.problem, _values.size());
    else
        LogError(
            "[SqlitePreferenceStore | Open] Cannot write {} ({}), and it is damaged ({}); loaded the {} "
            "preferences that could be read, left the file as it is, and saving is off",
            _databaseFile.string(), attempt.problem, damage, _values.size());
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::OpenForWriting(Rows& rows) {
    CloseDatabase();
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(_databaseFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    _database.reset(raw);  // a handle comes back even on failure and carries the message
    const auto fail = [this](int result, bool aboutTheTable) {
        Attempt attempt;
        attempt.result = IsDamage(result, aboutTheTable) ? Attempt::Result::Damaged : Attempt::Result::NotWritable;
        attempt.problem = _database ? sqlite3_errmsg(_database.get()) : "out of memory";
        return attempt;
    };
    if (opened != SQLITE_OK) return fail(opened, false);
    sqlite3_extended_result_codes(raw, 1);
    // SQLite opens a write-protected file read-only without a word.
    if (sqlite3_db_readonly(raw, "main") == 1) return {Attempt::Result::NotWritable, "the file is read-only"};

    // Checked before anything is written, so that a damaged file is kept exactly as it was.
    // A garbage file opens fine; the first statement that reads the header fails.
    std::string verdict;
    if (const int result = QuickCheck(raw, verdict); result != SQLITE_OK) return fail(result, true);
    if (verdict != "ok") return {Attempt::Result::Damaged, "integrity check: " + verdict};
    if (const int result = CheckTable(raw); result != SQLITE_OK) return fail(result, true);
    if (const int result = sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); result != SQLITE_OK)
        return fail(result, false);
    if (const int result = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        result != SQLITE_OK)
        return fail(result, false);
    if (const int result = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr); result != SQLITE_OK)
        return fail(result, true);
    if (!Prepare("BEGIN IMMEDIATE", _begin) || !Prepare("COMMIT", _commit) || !Prepare("ROLLBACK", _rollback) ||
        !Prepare(kUpsert, _upsert) || !Prepare(kDelete, _delete))
        return fail(sqlite3_errcode(raw), true);
    int failure = SQLITE_OK;
    std::string problem;
    if (!ScanRows(raw, rows, failure, problem)) return fail(failure, true);
    return {};
}

bool SqlitePreferenceStore::OpenForReading(Rows& rows, std::string& damage) {
    // Reading a WAL database needs its shared-memory file; on a read-only file system that
    // may be impossible, and an immutable open still reads the main file.
    const std::string immutable = FileUri(_databaseFile, "?immutable=1");
    for (const bool asImmutable : {false, true}) {
        sqlite3* raw = nullptr;
        const int opened =
            asImmutable ? sqlite3_open_v2(immutable.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                        : sqlite3_open_v2(_databaseFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        std::unique_ptr<sqlite3, Closer> database(raw);
        if (opened != SQLITE_OK) continue;
        std::string verdict;
        const int checked = QuickCheck(raw, verdict);
        if (checked != SQLITE_OK && !IsDamage(checked, true)) continue;  // could not read at all this way
        int failure = SQLITE_OK;
        std::string problem;
        Rows read;
        const bool complete = ScanRows(raw, read, failure, problem);
        if (!complete && read.empty() && !IsDamage(failure, true) && !asImmutable) continue;
        if (checked != SQLITE_OK || verdict != "ok")
            damage = checked != SQLITE_OK ? verdict : "integrity check: " + verdict;
        else if (!complete)
            damage = problem;
        rows = std::move(read);
        return true;
    }
    return false;
}

void SqlitePreferenceStore::Salvage(const std::string& damage) {
    const std::string file = _databaseFile.string();
    _lostValues = true;
    Rows rows;
    int failure = SQLITE_OK;
    std::string unreadable;
    bool complete = false;
    if (_database) {
        complete = ScanRows(_database.get(), rows, failure, unreadable);
        // Nothing of a damaged file is folded into itself on the way out.
        sqlite3_db_config(_database.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    CloseDatabase();

    const auto keepAsItIs = [&](const std::string& why) {
        _values = std::move(rows);
        _mode = Mode::ReadOnly;
        LogError(
            "[SqlitePreferenceStore | Open] {} is damaged ({}) and {}; loaded the {} preferences that could be "
            "read, left the file as it is, and saving is off",
            file, damage, why, _values.size());
    };
    std::string problem;
    if (!BuildFreshDatabase(rows, problem)) return keepAsItIs("no fresh database could be made (" + problem + ")");
    const std::optional<std::filesystem::path> copy = SwapInFreshDatabase(problem);
    if (!copy) return keepAsItIs("it could not be replaced (" + problem + ")");

    Rows reopened;
    const Attempt again = OpenForWriting(reopened);
    if (again.result != Attempt::Result::Ok) {
        CloseDatabase();
        return keepAsItIs("the salvaged database could not be opened (" + again.problem + ")");
    }
    _values = std::move(reopened);
    _mode = Mode::Persistent;
    // A damaged page may have lost rows without the table showing it, so even a table read to
    // its end is not reported as whole.
    const std::string lost = complete ? "rows on the damaged pages are lost"
                                      : "reading stopped at the damage (" + unreadable + "), the rows past it are lost";
    LogError(
        "[SqlitePreferenceStore | Open] {} was damaged ({}); kept it as {} and salvaged {} rows into a fresh "
        "database{}{}; {}",
        file, damage, copy->filename().string(), _values.size(), _values.empty() ? "" : ": ", KeyList(_values), lost);
}

bool SqlitePreferenceStore::BuildFreshDatabase(const Rows& rows, std::string& problem) {
    const std::filesystem::path building = Sibling(".salvage.tmp");
    RemoveWithCompanions(building);
    {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(building.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::unique_ptr<sqlite3, Closer> database(raw);
        const auto fail = [&] {
            problem = raw ? sqlite3_errmsg(raw) : "out of memory";
            return false;
        };
        if (opened != SQLITE_OK) return fail();
        // The table and the rows arrive in one committed transaction (synchronous=FULL by default).
        if (sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail();
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(raw, kUpsert, -1, &insert, nullptr) != SQLITE_OK) return fail();
        for (const auto& [key, value] : rows) {
            const bool stored =
                BindText(insert, 1, key) && BindText(insert, 2, value) && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            if (!stored) {
                sqlite3_finalize(insert);
                return fail();
            }
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    }
    // Complete under this name: from here on an interrupted swap is finished at the next open.
    return RenameFileDurably(building, Sibling(".salvaged"), problem);
}

std::optional<std::filesystem::path> SqlitePreferenceStore::SwapInFreshDatabase(std::string& problem) {
    std::optional<std::filesystem::path> copy;
    std::error_code existsError;
    if (std::filesystem::exists(_databaseFile, existsError)) {
        copy = KeepDamagedFile(_databaseFile, problem);
        if (!copy) {
            // Without a copy the damaged file stays; the next open salvages it again.
            RemoveWithCompanions(Sibling(".salvaged"));
            return std::nullopt;
        }
    }
    // The damaged file's log must never be replayed into the fresh one.
    for (const char* companion : kCompanions) {
        std::error_code error;
        std::filesystem::remove(Sibling(companion), error);
        if (error) {
            problem = "cannot remove " + Sibling(companion).filename().string() + ": " + error.message();
            return std::nullopt;
        }
    }
    if (!RenameFileDurably(Sibling(".salvaged"), _databaseFile, problem)) return std::nullopt;
    return copy ? copy : std::optional<std::filesystem::path>(_databaseFile);
}

void SqlitePreferenceStore::RemoveWithCompanions(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    for (const char* companion : kCompanions) {
        std::filesystem::path path = file;
        path += companion;
        std::filesystem::remove(path, ignored);
    }
}

void SqlitePreferenceStore::FinishInterruptedSalvage() {
    RemoveWithCompanions(Sibling(".salvage.tmp"));
    std::error_code ignored;
    if (!std::filesystem::exists(Sibling(".salvaged"), ignored)) return;
    std::string problem;
    if (SwapInFreshDatabase(problem))
        LogInfo("[SqlitePreferenceStore | Open] Finished replacing {} with the rows salvaged before the last run ended",
                _databaseFile.string());
    else
        LogError("[SqlitePreferenceStore | Open] Cannot finish replacing {} with the salvaged rows: {}",
                 _databaseFile.string(), problem);
}

bool SqlitePreferenceStore::TryReopenForWriting() {
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastReopenAttempt < _reopenInterval) return false;
    _lastReopenAttempt = now;
    // Whatever the file holds is what was loaded at open, or older: the values in memory
    // stay, and everything written since is still pending.
    Rows fileRows;
    if (OpenForWriting(fileRows).result != Attempt::Result::Ok) {
        CloseDatabase();
        return false;
    }
    _mode = Mode::Persistent;
    LogInfo("[SqlitePreferenceStore | Flush] {} can be written again; saving is back on", _databaseFile.string());
    return true;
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

std::string SqlitePreferenceStore::GetString(std::string_view key) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string();
}

// A key written before keeps its node and strings: a save of the same records allocates nothing.
SqlitePreferenceStore::PendingWrite& SqlitePreferenceStore::Pending(std::string_view key) {
    auto it = _pending.find(key);
    if (it == _pending.end()) it = _pending.emplace(std::string(key), PendingWrite{}).first;
    if (!it->second.waiting) ++_waiting;
    it->second.waiting = true;
    return it->second;
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (const auto it = _values.find(key); it != _values.end())
        it->second.assign(value);
    else
        _values.emplace(std::string(key), std::string(value));
    Pending(key).value = value;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) _values.erase(it);
    Pending(key).value.reset();
}

bool SqlitePreferenceStore::CommitPending() {
    for (const auto& [key, pending] : _pending) {
        if (!pending.waiting) continue;
        const std::optional<std::string>& value = pending.value;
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
    // Read-only or in memory: reported once at open; saves wait for the file to come back.
    if (_mode != Mode::Persistent && !TryReopenForWriting()) return false;
    if (_waiting == 0) return true;
    const auto fail = [this](const char* what, const std::string& reason) {
        if (!_failureReported)
            LogError(
                "[SqlitePreferenceStore | Flush] {} {} preferences to {}: {}; later failures are not logged "
                "until a save succeeds",
                what, _waiting, _databaseFile.string(), reason);
        _failureReported = true;
        return false;  // kept pending, so the next Flush tries again
    };
    if (!Run(_begin)) return fail("Cannot begin a transaction for", sqlite3_errmsg(_database.get()));
    if (!CommitPending()) {
        // Read the message before the rollback replaces it.
        const std::string reason = sqlite3_errmsg(_database.get());
        if (!sqlite3_get_autocommit(_database.get())) Run(_rollback);
        return fail("Cannot save", reason);
    }
    for (auto& [key, pending] : _pending) pending.waiting = false;
    _waiting = 0;
    if (_failureReported) LogInfo("[SqlitePreferenceStore | Flush] Saved to {} again", _databaseFile.string());
    _failureReported = false;
    return true;
}

std::optional<std::string> SqlitePreferenceStore::KeepDamagedValue(std::string_view key, std::string_view value) {
    std::string error;
    const auto copy = KeepDamagedCopy(Sibling("." + FileNamePart(key)), value, error);
    if (!copy) return std::nullopt;
    return copy->string();
}

bool SqlitePreferenceStore::Checkpoint() {
    if (_mode != Mode::Persistent) return false;
    const int result = sqlite3_wal_checkpoint_v2(_database.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK) {
        LogWarning("[SqlitePreferenceStore | Checkpoint] Checkpoint of {} failed: {}", _databaseFile.string(),
                   sqlite3_errmsg(_database.get()));
        return false;
    }
    return true;
}

}  // namespace engine
