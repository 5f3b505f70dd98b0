#pragma once
// A back end's durable queue of unsent events: one SQLite file of its own (WAL,
// synchronous=NORMAL, no automatic checkpoint). Add() only buffers; Commit() writes what was
// buffered in one transaction (once a frame), so tracking never waits on the disk. Rows keep
// the order they were added in; beyond the cap the oldest are dropped, counted and logged once.
// A file that cannot be opened is moved aside once and made anew; failing that, the outbox
// keeps its events in memory for the run.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class EventOutbox {
public:
    struct Row {
        std::int64_t id = 0;
        std::string body;
    };
    static constexpr std::int64_t kDefaultCap = 1000;

    EventOutbox(std::filesystem::path file, std::string name, std::int64_t cap = kDefaultCap);
    ~EventOutbox();
    EventOutbox(const EventOutbox&) = delete;
    EventOutbox& operator=(const EventOutbox&) = delete;

    // Copies `body` into a buffered slot that keeps its capacity from commit to commit.
    void Add(std::string_view body);
    // Writes the buffered rows, then applies the cap to rows newer than `protectedThroughId`
    // (those up to it are in flight). False (and a log line) when the write failed; the rows stay buffered.
    bool Commit(std::int64_t protectedThroughId = 0);
    // Up to `count` committed rows, oldest first.
    std::vector<Row> Oldest(int count);
    void Remove(const std::vector<std::int64_t>& ids);
    // Deletes every unsent event, buffered ones included.
    void Clear();
    // Committed and buffered events.
    std::int64_t Count() const { return _committed + static_cast<std::int64_t>(_bufferedCount); }
    std::int64_t Buffered() const { return static_cast<std::int64_t>(_bufferedCount); }
    std::int64_t DroppedOverCap() const { return _droppedOverCap; }
    // Folds the write-ahead log into the file; for moments when a pause does not show.
    void Checkpoint();

    bool IsPersistent() const { return _database != nullptr; }
    const std::filesystem::path& File() const { return _file; }

private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    bool Open();
    bool Prepare(const char* sql, Statement& statement);
    bool Exec(const char* sql);
    std::int64_t CountRows();
    void EnforceCap(std::int64_t protectedThroughId);

    std::filesystem::path _file;
    std::string _name;
    std::int64_t _cap;
    std::unique_ptr<sqlite3, DatabaseCloser> _database;
    Statement _insert, _selectOldest, _delete, _begin, _commit, _rollback;
    std::vector<std::string> _buffered;  // the first _bufferedCount wait for the commit; the rest are spare
    std::size_t _bufferedCount = 0;
    // Memory-only mode: committed rows live here.
    std::vector<Row> _memoryRows;
    std::int64_t _nextMemoryId = 1;
    std::int64_t _committed = 0;
    std::int64_t _droppedOverCap = 0;
    bool _capReported = false;
    bool _writeFailureReported = false;
};

}  // namespace platform
