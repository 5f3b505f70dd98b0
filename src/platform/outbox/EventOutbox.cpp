/*
 * Moves events from a memory buffer to committed rows, hands out the oldest for upload and deletes
 * them once the caller names their ids. If the database cannot be opened even after a fresh start,
 * _database stays null and committed rows live in _memoryRows instead. _committed mirrors the
 * number of committed rows so that counting needs no query, so code that adds or deletes rows must
 * adjust it. Nothing here locks, so calls must not overlap.
 */
#include "platform/outbox/EventOutbox.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

namespace platform {
namespace {

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, so an id held during an upload
// cannot come to mean a later event, and id order is insertion order.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)";

}  // namespace

// The v2 close tolerates statements that are still prepared and finishes once they are finalized;
// the constructor relies on this when it drops the database after a partly successful Open.
void EventOutbox::DatabaseCloser::operator()(sqlite3* database) const { sqlite3_close_v2(database); }
void EventOutbox::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

EventOutbox::EventOutbox(std::filesystem::path file, std::string name, std::int64_t cap)
    : _file(std::move(file)), _name(std::move(name)), _cap(cap) {
    if (Open()) return;
    // Copied before the reset, because the message belongs to the connection. A null handle means
    // SQLite could not even allocate one.
    const std::string reason = _database ? sqlite3_errmsg(_database.get()) : "out of memory";
    _database.reset();
    // Unsent analytics are not worth a stuck queue: keep the damaged file for a look, start anew.
    std::error_code ignored;
    std::filesystem::rename(_file, _file.string() + ".damaged", ignored);
    // The log and shared-memory files belong to the database just moved away and must not be
    // applied to the new one.
    std::filesystem::remove(_file.string() + "-wal", ignored);
    std::filesystem::remove(_file.string() + "-shm", ignored);
    if (Open()) {
        engine::LogWarning("[{} | Outbox] {} could not be read ({}); started a new one", _name, _file.string(), reason);
        return;
    }
    _database.reset();
    engine::LogError("[{} | Outbox] Cannot use {} ({}); events are kept in memory for this run", _name,
                     _file.string(), reason);
}

EventOutbox::~EventOutbox() {
    // Commits first, so that the checkpoint can also fold in the last buffered events.
    Commit();
    if (_database) Checkpoint();
    // Statements go before the database they belong to.
    _insert.reset();
    _selectOldest.reset();
    _delete.reset();
    _begin.reset();
    _commit.reset();
    _rollback.reset();
}

bool EventOutbox::Exec(const char* sql) { return sqlite3_exec(_database.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool EventOutbox::Prepare(const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v3(_database.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    // Finalizes any statement left from an earlier attempt; on failure `raw` is null and the
    // holder ends up empty.
    statement.reset(raw);
    return result == SQLITE_OK;
}

bool EventOutbox::Open() {
    std::error_code ignored;
    std::filesystem::create_directories(_file.parent_path(), ignored);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(_file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Taken over before checking the result: a failed open usually still yields a handle, which
    // carries the error message and has to be closed.
    _database.reset(raw);
    if (opened != SQLITE_OK) return false;
    // Checkpoints happen when the app leaves the foreground, never inside a commit of a frame.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec("PRAGMA wal_autocheckpoint=0") ||
        !Exec(kCreate) || !Prepare("INSERT INTO events (body) VALUES (?1)", _insert) ||
        !Prepare("SELECT id, body FROM events ORDER BY id LIMIT ?1", _selectOldest) ||
        !Prepare("DELETE FROM events WHERE id = ?1", _delete) || !Prepare("BEGIN IMMEDIATE", _begin) ||
        !Prepare("COMMIT", _commit) || !Prepare("ROLLBACK", _rollback))
        return false;
    // Rows left by earlier runs count toward the cap; a failed count makes the whole open fail.
    const std::int64_t rows = CountRows();
    if (rows < 0) return false;
    _committed = rows;
    return true;
}

std::int64_t EventOutbox::CountRows() {
    Statement count;
    if (!Prepare("SELECT COUNT(*) FROM events", count)) return -1;
    if (sqlite3_step(count.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(count.get(), 0);
}

void EventOutbox::Add(std::string_view body) {
    // Slots are reused: after a commit of three events the vector still has three strings and the
    // count is 0, so the next body goes into slot 0.
    if (_bufferedCount == _buffered.size())
        _buffered.emplace_back(body);
    else
        _buffered[_bufferedCount].assign(body);
    ++_bufferedCount;
}

bool EventOutbox::Commit(std::int64_t protectedThroughId) {
    if (_bufferedCount == 0) return true;
    if (!_database) {
        for (std::size_t i = 0; i < _bufferedCount; ++i) _memoryRows.push_back({_nextMemoryId++, std::move(_buffered[i])});
        _committed += static_cast<std::int64_t>(_bufferedCount);
        _bufferedCount = 0;
        EnforceCap(protectedThroughId);
        return true;
    }
    // The reset readies the statement for its next run, whether or not this one succeeded.
    const auto step = [](const Statement& statement) {
        const int result = sqlite3_step(statement.get());
        sqlite3_reset(statement.get());
        return result == SQLITE_DONE;
    };
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database shows up before any row is
    // inserted.
    bool written = step(_begin);
    for (std::size_t i = 0; written && i < _bufferedCount; ++i) {
        const std::string& body = _buffered[i];
        written = sqlite3_bind_text64(_insert.get(), 1, body.data(), body.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK &&
                  step(_insert);
        // SQLITE_STATIC bound the buffer's own memory without a copy; clearing drops that pointer
        // before the string can change.
        sqlite3_clear_bindings(_insert.get());
    }
    written = written && step(_commit);
    if (!written) {
        // Copied now, since the rollback would overwrite the message.
        const std::string reason = sqlite3_errmsg(_database.get());
        // SQLite may have rolled back by itself, or BEGIN may have failed; autocommit is off only
        // while a transaction is open.
        if (!sqlite3_get_autocommit(_database.get())) step(_rollback);
        if (!_writeFailureReported)
            engine::LogError("[{} | Outbox] Cannot write {} events to {}: {}; kept for the next try", _name,
                             _bufferedCount, _file.string(), reason);
        _writeFailureReported = true;
        return false;
    }
    _writeFailureReported = false;
    _committed += static_cast<std::int64_t>(_bufferedCount);
    _bufferedCount = 0;
    EnforceCap(protectedThroughId);
    return true;
}

void EventOutbox::EnforceCap(std::int64_t protectedThroughId) {
    // With a cap of 1000, 1003 committed rows and ids up to 50 protected, the three oldest rows
    // above id 50 go. If fewer are unprotected, only those go and the count stays over the cap.
    const std::int64_t excess = _committed - _cap;
    if (excess <= 0) return;
    std::int64_t dropped = 0;
    if (_database) {
        Statement drop;
        if (!Prepare("DELETE FROM events WHERE id IN (SELECT id FROM events WHERE id > ?1 ORDER BY id LIMIT ?2)", drop))
            return;
        sqlite3_bind_int64(drop.get(), 1, protectedThroughId);
        sqlite3_bind_int64(drop.get(), 2, excess);
        if (sqlite3_step(drop.get()) != SQLITE_DONE) return;
        dropped = sqlite3_changes64(_database.get());
    } else {
        auto first = std::find_if(_memoryRows.begin(), _memoryRows.end(), [&](const Row& row) { return row.id > protectedThroughId; });
        const auto count = std::min<std::int64_t>(excess, _memoryRows.end() - first);
        _memoryRows.erase(first, first + count);
        dropped = count;
    }
    _committed -= dropped;
    _droppedOverCap += dropped;
    if (!_capReported && dropped > 0)
        engine::LogWarning("[{} | Outbox] More than {} unsent events: the oldest are dropped (counted in the developer view)",
                           _name, _cap);
    _capReported = true;
}

std::vector<EventOutbox::Row> EventOutbox::Oldest(int count) {
    std::vector<Row> rows;
    if (count <= 0) return rows;
    if (!_database) {
        for (std::size_t i = 0; i < _memoryRows.size() && static_cast<int>(rows.size()) < count; ++i)
            rows.push_back(_memoryRows[i]);
        return rows;
    }
    sqlite3_bind_int(_selectOldest.get(), 1, count);
    while (sqlite3_step(_selectOldest.get()) == SQLITE_ROW) {
        // The text pointer is valid only until the next step or reset, so the body is copied here.
        // The byte count is asked for after the text, as SQLite advises.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_selectOldest.get(), 1));
        rows.push_back({sqlite3_column_int64(_selectOldest.get(), 0),
                        text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_selectOldest.get(), 1)))
                             : std::string()});
    }
    // Ends the read; a statement left open would hold its snapshot and keep a checkpoint from
    // completing.
    sqlite3_reset(_selectOldest.get());
    return rows;
}

void EventOutbox::Remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    if (!_database) {
        const auto before = _memoryRows.size();
        std::erase_if(_memoryRows, [&](const Row& row) { return std::find(ids.begin(), ids.end(), row.id) != ids.end(); });
        _committed -= static_cast<std::int64_t>(before - _memoryRows.size());
        return;
    }
    const auto step = [](const Statement& statement) {
        const int result = sqlite3_step(statement.get());
        sqlite3_reset(statement.get());
        return result == SQLITE_DONE;
    };
    if (!step(_begin)) return;
    std::int64_t removed = 0;
    for (const std::int64_t id : ids) {
        sqlite3_bind_int64(_delete.get(), 1, id);
        // Counts rows really deleted: for three ids of which one is already gone, `removed` is 2.
        if (step(_delete)) removed += sqlite3_changes64(_database.get());
    }
    // The count changes only once the deletion is committed; otherwise the rows remain and Oldest
    // returns them again.
    if (step(_commit)) {
        _committed -= removed;
    } else if (!sqlite3_get_autocommit(_database.get())) {
        step(_rollback);
    }
}

void EventOutbox::Clear() {
    _bufferedCount = 0;
    _memoryRows.clear();
    if (_database) Exec("DELETE FROM events");
    // Recounted because the DELETE may have failed; a failed count of -1 becomes 0.
    _committed = _database ? std::max<std::int64_t>(CountRows(), 0) : 0;
}

void EventOutbox::Checkpoint() {
    // Passive mode folds in what it can without waiting for other readers or writers.
    if (_database) sqlite3_wal_checkpoint_v2(_database.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace platform
