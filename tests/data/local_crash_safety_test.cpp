// Both stores are written by a child process that is killed at random moments; after
// every kill each store must load and hold one whole version of its content. A damaged
// preference store is salvaged by a child killed at random moments too; after every kill the
// store must open sound with every row the salvage can read, and the damaged file kept.
#include "data/local/LocalDataService.h"

#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DamagedCopies.h"
#include "engine/system/DataFolder.h"
#include "engine/system/SqlitePreferenceStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kRounds = 30;
constexpr const char* kPreferenceKeys[] = {"pds", "jds", "__BANK_DS__", "__PreferencesDS__", "__PERMISSION_DS__"};

// Alternates between two fillers and grows, so that a torn write would show as a mix or a short value.
std::string Payload(int version) {
    return std::string(1000 + static_cast<std::size_t>(version % 40) * 1500, version % 2 == 0 ? 'a' : 'b');
}

std::string PreferenceValue(int version) { return std::to_string(version) + ":" + Payload(version); }

[[noreturn]] void WriteUntilKilled(const std::filesystem::path& folder, int firstVersion, int readyPipe) {
    try {
        engine::SqlitePreferenceStore store(folder / "preferences.db");
        Vantorel::LocalDataService service(false);
        for (int version = firstVersion;; ++version) {
            for (const char* key : kPreferenceKeys) store.SetString(key, PreferenceValue(version));
            store.Flush();
            service.SetData("version", version);
            service.SetData("payload", Payload(version));
            service.SetData("check", Json{{"version", version}, {"length", Payload(version).size()}});
            service.SaveData();
            if (version == firstVersion) {
                const char ready = 1;
                if (::write(readyPipe, &ready, 1) != 1) ::_exit(2);
            }
        }
    } catch (...) {
    }
    ::_exit(1);
}

// The one version every preference key holds, or -1 when they disagree or a value is torn.
int PreferenceVersion(const engine::SqlitePreferenceStore& store) {
    const std::string first = store.GetString(kPreferenceKeys[0]);
    for (const char* key : kPreferenceKeys) {
        if (store.GetString(key) != first) return -1;
    }
    const auto colon = first.find(':');
    if (colon == std::string::npos) return -1;
    const int version = std::stoi(first.substr(0, colon));
    return first == PreferenceValue(version) ? version : -1;
}

// The version "Local.ds" holds, or -1 when its members do not belong together.
int LocalDataVersion(Vantorel::LocalDataService& service) {
    const auto version = service.GetInt("version");
    const Json* check = service.GetMap("check");
    if (!version || check == nullptr || service.GetString("payload") != Payload(*version)) return -1;
    return check->at("version") == *version && check->at("length") == Payload(*version).size() ? *version : -1;
}

TEST(LocalCrashSafetyTest, KilledWriterLeavesWholeVersionsInBothStores) {
    const test::TemporaryFolder folder;
    ASSERT_TRUE(engine::SetDataFolder(folder.Path()));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 20);

    int lastPreferenceVersion = 0;
    int lastLocalDataVersion = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const int firstVersion = std::max(lastPreferenceVersion, lastLocalDataVersion) + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            WriteUntilKilled(folder.Path(), firstVersion, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        char ready = 0;
        const bool childWrote = ::read(pipeEnds[0], &ready, 1) == 1;
        ::close(pipeEnds[0]);
        if (childWrote) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(childWrote) << "the writer stopped before its first save";
        ASSERT_TRUE(WIFSIGNALED(status));

        const engine::MemoryLogSink log;
        {
            const engine::SqlitePreferenceStore store(folder / "preferences.db");
            ASSERT_TRUE(store.IsPersistent());
            const int version = PreferenceVersion(store);
            ASSERT_GE(version, firstVersion) << "preferences torn or older than the last commit";
            lastPreferenceVersion = version;
        }
        Vantorel::LocalDataService service(false);
        ASSERT_TRUE(service.IsLoaded());
        const int version = LocalDataVersion(service);
        ASSERT_GE(version, firstVersion) << "Local.ds torn or older than the last save";
        lastLocalDataVersion = version;
        EXPECT_EQ(log.Entries().size(), 0u);
    }
}

// A database of 200 rows with the page of one row zeroed: the salvage keeps the rows before and
// after it. Made once, as bytes that each round puts back in place.
std::string DamagedDatabaseBytes(const std::filesystem::path& scratch) {
    {
        engine::SqlitePreferenceStore store(scratch);
        for (int i = 0; i < 200; ++i)
            store.SetString(fmt::format("key{:03}", i),
                            std::string(400, static_cast<char>('a' + i % 26)) + std::to_string(i));
        if (!store.Flush()) return {};
    }
    std::string bytes = engine::ReadTextFile(scratch).value_or("");
    const std::size_t at = bytes.find(std::string(400, 'w') + "100");
    if (at == std::string::npos) return {};
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at / 4096 * 4096), 4096, '\0');
    return bytes;
}

std::map<std::string, std::string> Rows(const engine::SqlitePreferenceStore& store) {
    std::map<std::string, std::string> rows;
    for (int i = 0; i < 200; ++i) {
        const std::string key = fmt::format("key{:03}", i);
        if (store.HasKey(key)) rows[key] = store.GetString(key);
    }
    return rows;
}

// Puts the damaged file in place (its log first out of the way, then one rename) and opens
// the store over it, which salvages it; again and again until killed.
[[noreturn]] void SalvageUntilKilled(const std::filesystem::path& database, const std::string& damaged, int readyPipe) {
    const std::filesystem::path staged = database.string() + ".staged";
    for (bool first = true;; first = false) {
        if (!engine::WriteTextFileAtomic(staged, damaged)) ::_exit(2);
        std::filesystem::remove(database.string() + "-wal");
        std::filesystem::remove(database.string() + "-shm");
        std::filesystem::rename(staged, database);
        { const engine::SqlitePreferenceStore store(database); }
        if (first) {
            const char ready = 1;
            if (::write(readyPipe, &ready, 1) != 1) ::_exit(2);
        }
    }
}

TEST(LocalCrashSafetyTest, KilledSalvageLeavesASoundStoreWithEveryReadableRow) {
    const test::TemporaryFolder folder;
    const std::filesystem::path database = folder / "preferences.db";
    const std::string damaged = DamagedDatabaseBytes(folder / "scratch.db");
    ASSERT_FALSE(damaged.empty());
    std::map<std::string, std::string> salvaged;
    {
        const engine::MemoryLogSink quiet;
        ASSERT_TRUE(engine::WriteTextFileAtomic(folder / "probe.db", damaged));
        const engine::SqlitePreferenceStore probe(folder / "probe.db");
        salvaged = Rows(probe);
    }
    ASSERT_GT(salvaged.size(), 150u);
    ASSERT_LT(salvaged.size(), 200u);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 40);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            const engine::MemoryLogSink quiet;
            SalvageUntilKilled(database, damaged, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        char ready = 0;
        const bool childSalvaged = ::read(pipeEnds[0], &ready, 1) == 1;
        ::close(pipeEnds[0]);
        if (childSalvaged) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(childSalvaged) << "the child stopped before its first salvage";

        // As the next start would: the temporaries of killed writes go first.
        const engine::MemoryLogSink log;
        engine::RemoveStaleTemporaryFiles(folder.Path());
        const engine::SqlitePreferenceStore store(database);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_TRUE(Rows(store) == salvaged) << Rows(store).size() << " rows instead of " << salvaged.size();
        EXPECT_FALSE(std::filesystem::exists(database.string() + ".salvaged"));
        EXPECT_FALSE(std::filesystem::exists(database.string() + ".salvage.tmp"));
        const auto copies = engine::DamagedCopiesOf(database);
        EXPECT_GE(copies.size(), 1u);
        EXPECT_LE(copies.size(), static_cast<std::size_t>(engine::kKeptDamagedCopies));
        for (const auto& copy : copies)
            EXPECT_TRUE(engine::ReadTextFile(copy) == damaged) << copy << " is not the damaged file";
    }
}

}  // namespace
