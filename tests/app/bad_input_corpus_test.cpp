// The bad-input corpus: every kind of damaged saved data, run against the real binary over a
// data folder that holds a player at level 12. Whatever the case, the game does not crash,
// reports the damage in the lines the case names (and in no other warning or error), never
// resets anything without saying so, keeps the damaged bytes aside, and leaves every record
// the case did not touch as it was.
#include "GameProcess.h"

#include "engine/system/AtomicFile.h"
#include "engine/system/DamagedCopies.h"
#include "support/TemporaryFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The healthy player each case starts from. After a run the untouched records are compared with
// these texts byte for byte, so the spelling matters as well as the values. The read-only case
// also expects its log line to say 6 preferences, so adding a record here changes that line.
const std::map<std::string, std::string> kBaseline = {
    {"__BANK_DS__", R"({"coin":50})"},
    {"pds", R"({"lc":12,"ls":340,"la":20,"cl":2,"ir":false,"hs":900,"ta":11})"},
    {"__ABTestDataStore__", "{}"},
    {"__PERMISSION_DS__", R"({"terms-of-service":"terms-of-service||1||1.0||1700000000"})"},
    {"__PreferencesDS__", R"({"hf":true,"ae":false})"},
    {"jds", R"({"numRates":0,"sessionsSinceRate":3})"},
};
// The healthy "Local.ds", a plain JSON file that lives beside the database and is damaged
// separately from it.
constexpr const char* kBaselineLocalData =
    R"({"__trackedFirstLaunch":true,"__firstLaunchTime":1700000000,"__samplingRate":37})";
// Long enough for the autopilot to win a level or two.
constexpr const char* kRunArguments = "--headless --autoplay --frames 3000";

// Where the game runs: in the ordinary folder, in one that refuses writes, or on a file system
// with no room left. The last two need a private mount namespace.
enum class Runner { Plain, ReadOnlyFolder, FullDisk };

// One player's data folder and the means to damage it, run the game on it and look at what is
// left. A fresh one is made per test, so damage does not carry over. The methods are const because
// they change files on disk, not the object.
class Corpus {
public:
    // Leaves a complete, healthy folder: the table with its rows, then the local file. A case's
    // damage comes afterwards, on top of it.
    Corpus() {
        Write(kBaseline);
        EXPECT_TRUE(engine::WriteTextFileAtomic(Local(), kBaselineLocalData));
    }

    fs::path Dir() const { return _folder.Path(); }
    fs::path Database() const { return _folder / "preferences.db"; }
    fs::path Local() const { return _folder / "Local.ds"; }

    // Sets rows with SQLite's own connection, as another program (or a bit flip) would.
    void Write(const std::map<std::string, std::string>& rows) const {
        sqlite3* db = nullptr;
        sqlite3_open(Database().c_str(), &db);
        // The table is made only when missing, so the same function fills a new database and later
        // overwrites single records in it.
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        for (const auto& [key, value] : rows) {
            sqlite3_stmt* statement = nullptr;
            // The key is the primary key, so an existing record is replaced instead of being
            // stored twice.
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences VALUES (?1, ?2)", -1, &statement, nullptr);
            // Lengths are passed explicitly so that a NUL or broken UTF-8 reaches the database as
            // given. Measured as a C string, the value of ProgressTextAfterANul would end at its
            // 17th byte and the case would test nothing.
            sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            sqlite3_bind_text64(statement, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
        // Closed before the game starts, so the test holds no connection or lock on the file.
        sqlite3_close(db);
    }
    void SetRecord(const std::string& key, const std::string& value) const { Write({{key, value}}); }

    // The stored rows, read without changing anything; empty when the file is not readable.
    std::map<std::string, std::string> Stored() const {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        // Read-only, so looking at the result neither creates a missing database nor changes the
        // one under test.
        if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &statement, nullptr) == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW)
                    rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
            // Reached also when the statement could not be prepared; finalizing a null statement
            // does nothing.
            sqlite3_finalize(statement);
        }
        // SQLite can hand out a connection even when opening fails, so the close stands outside
        // the condition.
        sqlite3_close(db);
        return rows;
    }
    // SQLite's own verdict: "ok" for a sound database, otherwise the first problem it lists. A
    // file that cannot be opened or queried keeps the initial "<unreadable>", so it does not pass
    // for sound.
    std::string IntegrityCheck() const {
        sqlite3* db = nullptr;
        std::string verdict = "<unreadable>";
        if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return verdict;
    }
    // The stored level reached, or -1.
    int Level() const {
        // A missing record reads as empty text here, which holds no level and so ends as -1.
        const std::string pds = Stored()["pds"];
        const auto at = pds.find("\"lc\":");
        // The 5 is the length of "lc": with its quotes and colon; atoi then reads up to the next
        // character that is not a digit. From {"lc":12,"ls":340} it gets 12.
        return at == std::string::npos ? -1 : std::atoi(pds.c_str() + at + 5);
    }
    // The bytes of the only damaged copy kept of `file`, or "<none>" / "<several>".
    std::string KeptCopy(const fs::path& file) const {
        // Exactly one copy is expected: none means the damaged data was lost, and several mean it
        // was set aside more than once. The markers match no real content, so comparing with the
        // expected bytes fails in both cases.
        const auto copies = engine::DamagedCopiesOf(file);
        if (copies.size() != 1) return copies.empty() ? "<none>" : "<several>";
        return engine::ReadTextFile(copies[0]).value_or("<unreadable>");
    }

    // Plain runs go straight to the shared helper. The other two write a shell script that sets up
    // the mounts and starts the game inside a mount namespace, which disappears with the script
    // and takes the mounts along.
    app_test::GameRun Run(Runner runner, const std::string& arguments = kRunArguments) const {
        const std::string game = std::string(app_test::GameExecutable()) + " " + arguments + " --data-dir '" + Dir().string() + "'";
        if (runner == Runner::Plain) return app_test::RunGame(arguments + " --data-dir '" + Dir().string() + "'");
        // A mount namespace of its own: the folder is read-only, or a full tmpfs, for this run only.
        const fs::path script = _scratch / "run.sh";
        std::string body;
        // A bind mount of the folder onto itself can be made read-only without touching the rest
        // of the file system. For the full disk, the files are copied out before the tmpfs hides
        // them, and the first run's exit code is saved at once, as the later commands would
        // overwrite it. Failed mounting exits with 77, a code no case expects.
        if (runner == Runner::ReadOnlyFolder) {
            body = fmt::format("mount --bind '{0}' '{0}' && mount -o remount,bind,ro '{0}' '{0}' || exit 77\n{1}\n",
                               Dir().string(), game);
        } else {
            // The files are copied onto the small tmpfs and the rest is filled; after the run the
            // filler goes, as space returns, a second run plays on, and the folder is copied back.
            body = fmt::format(
                "cp -a '{0}/.' '{1}/before' && mount -t tmpfs -o size=2m tmpfs '{0}' || exit 77\n"
                "cp -a '{1}/before/.' '{0}/'\n"
                "dd if=/dev/zero of='{0}/filler' bs=4k 2>/dev/null; dd if=/dev/zero of='{0}/filler2' bs=1 2>/dev/null\n"
                "{2}\ncode=$?\nrm -f '{0}/filler' '{0}/filler2'\necho '--- space returned'\n{2}\n"
                "cp -a '{0}/.' '{1}/after'\nexit $code\n",
                Dir().string(), _scratch.Path().string(), game);
            // Both must exist before the script runs: it copies the folder's contents into
            // "before" at the start and into "after" at the end.
            fs::create_directories(_scratch / "before");
            fs::create_directories(_scratch / "after");
        }
        EXPECT_TRUE(engine::WriteTextFileAtomic(script, body));
        app_test::GameRun run;
        // The error stream joins the output, so log lines and messages from the shell arrive in
        // one text.
        const std::string command = "unshare -m sh '" + script.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        const int status = ::pclose(pipe);
        // A process that exited gives its code, one ended by a signal gives -1. When the game dies
        // inside the full-disk script, the shell reports 128 plus the signal number, so a
        // segmentation fault shows up as 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The tmpfs is gone with its namespace, and the real folder still holds the files from
        // before the run. Without this exchange the checks would look at data the game had not
        // touched.
        if (runner == Runner::FullDisk) {
            // What the tmpfs held at the end replaces the folder, for the checks.
            fs::remove_all(Dir());
            fs::create_directories(Dir());
            fs::copy(_scratch / "after", Dir(), fs::copy_options::recursive);
        }
        return run;
    }

private:
    // The player's data folder, handed to the game with --data-dir.
    test::TemporaryFolder _folder;
    // Holds the script and the copies for the mounted runs, apart from the data so that they do
    // not appear among the game's files.
    test::TemporaryFolder _scratch;
};

// Tries it out, since creating a mount namespace usually takes privileges that a container or an
// ordinary account may lack.
bool MountNamespacesWork() { return std::system("unshare -m true >/dev/null 2>&1") == 0; }

// Valid JSON that is merely deep: Deep(2) is {"a":{"a":1}}. A level costs six bytes, so even
// 100000 levels make 600001 bytes, well under the 4194304-byte limit for "Local.ds"; the depth is
// what gets refused, not the size.
std::string Deep(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"a":)";
    return text + "1" + std::string(static_cast<std::size_t>(levels), '}');
}

// The bytes follow a fixed formula, so a check can build them again and compare them with the kept
// copy. They begin 13, 151, which is not how an SQLite file starts.
std::string RandomBytes(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

// One kind of damage and what must follow from it. The table below fills the members by position,
// so a new member belongs at the end, with a default, or the existing rows shift.
struct CorpusCase {
    const char* name;
    const char* mustDo;  // what the game must do with it
    // Runs on the healthy folder before the game starts. Null leaves the data intact, for the
    // cases where the folder itself is the trouble.
    std::function<void(const Corpus&)> damage;
    // Parts of lines are enough, so values that vary, such as the suffix of a kept copy, can be
    // left out.
    std::vector<std::string> lines;  // each must appear once; together they are every warning and error
    int level = 12;                  // the level the player must be at when the run starts (0: no level played)
    std::set<std::string> touched;   // records the damage reached (they are not compared with the baseline)
    // Runs last, after the general checks. The text it returns becomes the failure message, so it
    // should say what is wrong.
    std::function<std::string(const Corpus&)> check = nullptr;  // "" when what must hold does
    Runner runner = Runner::Plain;
    // The two cases in which nothing can be saved expect 1: the game plays to the end and still
    // reports the failure through its exit code.
    int exitCode = 0;
};

// GoogleTest finds this by its name and argument types and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.name; }

// The warning and error lines of a run, in order.
std::vector<std::string> ProblemLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        // The level stands after eight characters of prefix. Both tags are padded to nine, so the
        // message starts at 8 + 9 = 17 either way. Asking for that exact position keeps lines that
        // merely mention a warning or an error out of the list.
        if (line.find(" warning ") == 8 || line.find(" error   ") == 8) lines.push_back(line.substr(17));
    }
    return lines;
}

// Builds the check for a database that was replaced whole: the new file must be sound and the old
// bytes kept unchanged. The bytes are captured by value, because the returned function is stored
// in the table and called long after the argument is gone.
const auto kDamagedDatabaseChecks = [](const std::string& damagedBytes) {
    return [damagedBytes](const Corpus& c) -> std::string {
        if (c.IntegrityCheck() != "ok") return "the database left behind fails its check: " + c.IntegrityCheck();
        if (c.KeptCopy(c.Database()) != damagedBytes) return "the damaged database is not kept as it was";
        return "";
    };
};

// Defined ahead of the table because objects in one source file are initialised in order, and the
// table copies this text into a check.
const std::string kTextFile = "level=12\nscore=340\n";

// A row gives name, requirement, damage and expected lines; what follows may be left out and takes
// its default. Level 0 switches off the check that a certain level was played, and a record listed
// as touched is left out of the comparison with the baseline.
const CorpusCase kCases[] = {
    // "Local.ds"
    {"LocalNested20000Deep",
     "load nothing of it, keep it aside, carry on and write a sound file at exit",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Local(), Deep(20000)); },
     {"nested deeper than 64 levels; the file is kept as Local.ds.damaged-"},
     12,
     {},
     [](const Corpus& c) -> std::string {
         // Two things must hold: the deep text survives byte for byte in the copy, and the live
         // file has been written anew as an object.
         if (c.KeptCopy(c.Local()) != Deep(20000)) return "Local.ds is not kept as it was";
         return engine::ReadTextFile(c.Local()).value_or("").starts_with("{") ? "" : "Local.ds is not rewritten";
     }},
    {"LocalNested50000Deep",
     "the same",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Local(), Deep(50000)); },
     {"nested deeper than 64 levels; the file is kept as Local.ds.damaged-"}},
    {"LocalNested100000Deep",
     "the same",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Local(), Deep(100000)); },
     {"nested deeper than 64 levels; the file is kept as Local.ds.damaged-"}},
    {"LocalNotJson",
     "keep it aside, start the analytics values over, say so",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Local(), "{\"__samplingRate\":37,"); },
     {"[LocalDataService | LoadData] Cannot load"}},
    {"LocalInvalidUtf8",
     "the same",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Local(), "{\"k\":\"\xC3\x28\"}"); },
     {"[LocalDataService | LoadData] Cannot load"}},
    {"LocalArrayWhereAnObjectBelongs",
     "the same",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Local(), R"({"__sessionInfo":[1,2,3]})"); },
     {"\"__sessionInfo\" is an array"}},
    {"LocalTenMegabyteString",
     "refuse it whole (over the size limit), keep it aside",
     [](const Corpus& c) {
         // 10 << 20 is 10485760 bytes, two and a half times the limit named in the expected line.
         engine::WriteTextFileAtomic(c.Local(), R"({"__samplingRate":")" + std::string(10 << 20, 'x') + R"("})");
     },
     {"larger than 4194304 bytes"}},
    {"LocalStaleTemporary",
     "remove the temporary a killed save left, load the file as it is",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Dir() / "Local.ds.tmp", std::string(60000, '{')); },
     {},
     12,
     {},
     [](const Corpus& c) -> std::string {
         // The healthy "Local.ds" is left alone here, so the run must give no warning; only the
         // left-over temporary has to go.
         return fs::exists(c.Dir() / "Local.ds.tmp") ? "Local.ds.tmp is still there" : "";
     }},

    // The preference store as a whole
    {"DatabaseTruncatedTo5000",
     "keep the file aside, salvage what is readable into a sound database, name what is lost",
     [](const Corpus& c) { fs::resize_file(c.Database(), 5000); },
     {"was damaged (", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"},
     [](const Corpus& c) { return c.IntegrityCheck() == "ok" ? "" : "the database left behind fails its check"; }},
    {"DatabaseTruncatedTo4500",
     "the same",
     [](const Corpus& c) { fs::resize_file(c.Database(), 4500); },
     {"was damaged (", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"}},
    {"DatabaseTruncatedTo6000",
     "the same",
     [](const Corpus& c) { fs::resize_file(c.Database(), 6000); },
     {"was damaged (", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"}},
    {"DatabaseRandomBytes",
     "keep it aside untouched, start a sound database, name what is lost",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Database(), RandomBytes(8192)); },
     {"was damaged (file is not a database)", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"},
     kDamagedDatabaseChecks(RandomBytes(8192))},
    {"DatabaseTextFile",
     "the same",
     [](const Corpus& c) { engine::WriteTextFileAtomic(c.Database(), kTextFile); },
     {"was damaged (file is not a database)", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"},
     kDamagedDatabaseChecks(kTextFile)},
    {"DatabaseHeaderThenGarbage",
     "the same",
     [](const Corpus& c) {
         std::string bytes = engine::ReadTextFile(c.Database()).value_or("");
         // The first 100 bytes are SQLite's file header. Leaving them intact lets the file still
         // pass as a database, so the damage shows only when the pages are read, unlike in the
         // random-bytes case.
         for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
         engine::WriteTextFileAtomic(c.Database(), bytes);
     },
     {"was damaged (", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"}},
    {"DatabaseForeignSchema",
     "the same",
     [](const Corpus& c) {
         // The healthy file has to go first: its table has the same name, and creating the foreign
         // one would fail. The result is a sound SQLite file whose columns are merely called
         // something else.
         fs::remove(c.Database());
         sqlite3* db = nullptr;
         sqlite3_open(c.Database().c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE preferences (k TEXT, v TEXT); INSERT INTO preferences VALUES ('pds', '{}')",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     {"was damaged (no such column: key)", "[Player | Load] Records"},
     0,
     {"__BANK_DS__", "pds", "__ABTestDataStore__", "__PERMISSION_DS__", "__PreferencesDS__", "jds"}},
    {"ReadOnlyFolder",
     "load the progress, play on, report once that nothing can be saved, change no file",
     nullptr,
     {"loaded its 6 preferences read-only", "[Player | Save]", "[LocalDataService | SaveData] Could not save",
      "[CrashReporter | Start] Cannot prepare", "[Facebook | Outbox] Cannot use", "[Adjust | Outbox] Cannot use",
      "analytics-device.id", "[Notifications | Save]"},
     12,
     {},
     [](const Corpus& c) { return c.Stored() == kBaseline ? "" : "the read-only store was changed"; },
     Runner::ReadOnlyFolder,
     1},
    {"FullDisk",
     "load the progress, play on, report once that nothing can be saved; once space returns, save again",
     nullptr,
     {"[SqlitePreferenceStore | ", "[Player | Save]", "[LocalDataService | SaveData] Could not save",
      "[Facebook | Outbox] Cannot use", "[Adjust | Outbox] Cannot use", "analytics-device.id",
      "[Notifications | Save]"},
     12,
     {"pds", "jds"},
     [](const Corpus& c) { return c.Level() > 12 ? "" : "no progress saved once space returned"; },
     Runner::FullDisk,
     1},

    // Single records
    {"ProgressReplayFlagAsNumber",
     "load level 12, keep \"ir\" at its default, name it, keep the text aside",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":12,"ir":1})"); },
     {"Record 'pds' repaired: \"ir\" is 1, not a boolean; kept false"},
     12,
     {"pds"},
     [](const Corpus& c) {
         // A single bad record is kept under the database's name plus the record's key, so the
         // text can be compared without the rest of the database.
         return c.KeptCopy(c.Dir() / "preferences.db.pds") == R"({"lc":12,"ir":1})" ? "" : "the text is not kept aside";
     }},
    {"ProgressLevelAtTheTop",
     "play level 2147483647 and stay there: no sum overflows",
     [](const Corpus& c) {
         // The level and its counters sit at the largest 32-bit value, where adding one would wrap
         // to a negative number. The run wins levels from there, and the stored level must not
         // move.
         c.SetRecord(
             "pds",
             R"({"lc":2147483647,"ls":0,"la":2147483647,"cl":2147483647,"ir":false,"hs":2147483647,"ta":2147483647})");
     },
     {},
     2147483647,
     {"pds"},
     [](const Corpus& c) { return c.Level() == 2147483647 ? "" : "the level moved"; }},
    {"ProgressLevelAtTheBottom",
     "bring the level into range (1), name it",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":-2147483648,"ls":-5})"); },
     {"Record 'pds' repaired: \"lc\" -2147483648 is outside [1, 2147483647]; set to 1"},
     1,
     {"pds"}},
    {"ProgressPast32Bits",
     "bring the level into range instead of cutting its bits, name it",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":99999999999})"); },
     {"Record 'pds' repaired: \"lc\" 99999999999 is outside [1, 2147483647]; set to 2147483647"},
     2147483647,
     {"pds"}},
    {"ProgressNumberOverflow",
     "keep the members around 1e400, name it",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":12,"ls":1e400,"la":20})"); },
     {"Record 'pds' repaired: "},
     12,
     {"pds"}},
    {"ProgressNaNAndInfinity",
     "keep the members around NaN and Infinity, name them",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":12,"ls":NaN,"hs":Infinity})"); },
     {"Record 'pds' repaired: "},
     12,
     {"pds"}},
    {"ProgressTextAfterANul",
     "keep the object before the NUL, say that text follows it",
     [](const Corpus& c) { c.SetRecord("pds", std::string(R"({"lc":12,"la":20})") + '\0' + R"({"lc":1})"); },
     {"Record 'pds' repaired: a NUL byte at offset 17, so only its whole members were read"},
     12,
     {"pds"}},
    {"ProgressArrayWhereAnObjectBelongs",
     "keep the record's defaults, keep the text aside, say so",
     [](const Corpus& c) { c.SetRecord("pds", "[12]"); },
     {"Record 'pds' is not valid; keeping defaults: not a JSON object but array"},
     1,
     {"pds"}},
    {"ProgressTenMegabyteString",
     "refuse the record (over the size limit), keep the text aside, say so",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":12,"ls":")" + std::string(10 << 20, 'x') + R"("})"); },
     {"Record 'pds' is not valid; keeping defaults: larger than 1048576 bytes"},
     1,
     {"pds"}},
    {"ProgressNested20000Deep",
     "keep the members beside the deep one",
     [](const Corpus& c) { c.SetRecord("pds", R"({"lc":12,"x":)" + Deep(20000) + "}"); },
     {"Record 'pds' repaired: "},
     12,
     {"pds"}},
    {"PreferencesInvalidUtf8",
     "keep both settings at their defaults, say so",
     [](const Corpus& c) { c.SetRecord("__PreferencesDS__", "{\"hf\":\"\xff\",\"ae\":false}"); },
     {"Record '__PreferencesDS__' repaired: "},
     12,
     {"__PreferencesDS__"}},
    {"BankBalanceAsText",
     "drop that currency, keep the others, say so",
     [](const Corpus& c) { c.SetRecord("__BANK_DS__", R"({"coin":"50","gem":3})"); },
     {"Record '__BANK_DS__' repaired: the balance of \"coin\" is \"50\", not a whole number; not loaded"},
     12,
     {"__BANK_DS__"}},
    {"PermissionDecisionAsObject",
     "count the permission as undecided (asked again), say so",
     [](const Corpus& c) { c.SetRecord("__PERMISSION_DS__", R"({"terms-of-service":{"v":1}})"); },
     {"Record '__PERMISSION_DS__' repaired: "},
     0,
     {"__PERMISSION_DS__"}},
    {"RateCounterAtTheTop",
     "count this launch without overflowing",
     [](const Corpus& c) { c.SetRecord("jds", R"({"numRates":0,"sessionsSinceRate":2147483647})"); },
     {},
     12,
     {"jds"},
     [](const Corpus& c) {
         // The counter already stands at the largest 32-bit value, so counting this launch must
         // leave it there instead of wrapping round. Returning the stored text puts what was saved
         // into the failure message.
         return c.Stored()["jds"].find("\"sessionsSinceRate\":2147483647") != std::string::npos ? ""
                                                                                                : c.Stored()["jds"];
     }},
    {"RateCounterPast32Bits",
     "bring the counter into range, name it",
     [](const Corpus& c) { c.SetRecord("jds", R"({"numRates":99999999999,"sessionsSinceRate":3})"); },
     {"[RateGameHelper | Start] Stored \"numRates\" is 99999999999"},
     12,
     {"jds"}},
};

class BadInputCorpus : public ::testing::TestWithParam<CorpusCase> {};

// The same steps for each case: a healthy folder, the damage, one run, then the general promises
// on exit code, crash, log lines and untouched records, and last the case's own check.
TEST_P(BadInputCorpus, GameCarriesOnAndSaysSo) {
    const CorpusCase& c = GetParam();
    // Asked only for the cases that need mounts, so the plain ones run everywhere.
    if (c.runner != Runner::Plain && !MountNamespacesWork()) GTEST_SKIP() << "no private mount namespace";
    const Corpus corpus;
    if (c.damage) c.damage(corpus);

    const app_test::GameRun run = corpus.Run(c.runner);
    // Attaches the start of the log to each failure below, cut at 4000 characters to keep the
    // report readable.
    SCOPED_TRACE(run.output.substr(0, 4000));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_FALSE(run.Says("Fatal signal"));
    EXPECT_FALSE(fs::exists(corpus.Dir() / "crashes" / "last-crash.txt"));
    // Counted over the whole output. In the full-disk case that includes the second run, so once
    // space has returned the complaints must not appear again.
    for (const std::string& line : c.lines) EXPECT_EQ(run.Count(line), 1) << line;
    // Only the run before the marker is counted here. Other cases have no marker; find() then
    // gives npos, and substr() takes the whole output.
    const auto problems = ProblemLines(run.output.substr(0, run.output.find("--- space returned")));
    // Together with the counts above this closes the list: if each expected line came once and the
    // totals agree, there is no room for an unexpected warning.
    EXPECT_EQ(problems.size(), c.lines.size()) << "every warning and error is one of the case's lines";
    std::string observed;
    for (const std::string& line : problems) observed += (observed.empty() ? "" : " / ") + line.substr(0, 300);
    // Stored as a property in the test report, so what the game said can be read even when the
    // case passes.
    RecordProperty("observed", observed.empty() ? "(no warning or error)" : observed);
    if (c.level > 0) {
        // The comma belongs to the search text: without it, level 12 would also be found in 120.
        EXPECT_TRUE(run.Says(fmt::format("\"level_id\":{},", c.level))) << "level " << c.level << " is played";
    }
    const auto stored = corpus.Stored();
    for (const auto& [key, value] : kBaseline) {
        // "pds" and "jds" change through ordinary play and launch counting, so equality with the
        // baseline cannot be asked of them. The other records must match unless the case damaged
        // them.
        const bool untouched = key != "pds" && key != "jds" && !c.touched.contains(key);
        EXPECT_TRUE(!untouched || (stored.contains(key) && stored.at(key) == value)) << key << " changed";
    }
    // Progress cannot be compared for equality, as the autopilot may have won levels, but it must
    // not have fallen below the starting level.
    if (!c.touched.contains("pds")) {
        EXPECT_GE(corpus.Level(), 12) << "progress went back";
    }
    if (c.check) {
        EXPECT_EQ(c.check(corpus), "");
    }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BadInputCorpus, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The game as a child whose stdout and stderr come through a pipe, read line by line with a
// deadline, so that a line that never arrives fails the test instead of hanging it.
class LiveGame {
public:
    // Starts the game with both output streams on one pipe. `frames` should be large enough that
    // the game is still running when the test acts on it.
    LiveGame(const fs::path& dataDir, const char* frames) {
        int ends[2];
        // Without a pipe no child is started; both members stay at -1 and the destructor has
        // nothing to do.
        if (::pipe(ends) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            // This part runs in the child. When the game cannot be started, the child leaves with
            // _exit and 127, so it does not go on running the tests as a second copy of this
            // process.
            const std::string dir = dataDir.string();
            ::execl(app_test::GameExecutable(), app_test::GameExecutable(), "--headless", "--frames", frames, "--data-dir", dir.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(ends[1]);
        // The parent keeps only the reading end. Its copy of the writing end is closed first, as
        // otherwise read() would not report the end of output after the game has gone.
        _fd = ends[0];
    }
    // Ends a game that is still running when a test is done or has failed early, and waits for it
    // so that no zombie process remains.
    ~LiveGame() {
        // After Finish() the id is -1 and this is skipped. That matters, because kill() with -1
        // addresses every process the user may signal.
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would own the same process and descriptor, and both destructors would kill and close
    // them.
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    // Reads until `text` has arrived (true) or the game ended or 60 seconds passed (false).
    bool WaitFor(const std::string& text) {
        // One deadline for the whole wait, not one per read: a game that keeps printing other
        // lines cannot extend it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Searches everything received so far, so a text split over two reads is still found, and
        // one that arrived earlier returns at once.
        while (output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd poll{_fd, POLLIN, 0};
            // The time left is tested first because poll() takes a negative time-out as "wait for
            // ever". A result of 0 means the time ran out, and -1 an error.
            if (left.count() <= 0 || ::poll(&poll, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[4096];
            const ssize_t got = ::read(_fd, buffer, sizeof buffer);
            // 0 means the game has closed its output, usually by ending; a negative value is a
            // read error.
            if (got <= 0) return false;
            output.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    void Signal(int signal) const { ::kill(_pid, signal); }
    // Reads the rest and waits for the end; the raw wait status.
    int Finish() {
        // No log line contains this text, so the wait goes on until the output ends or its time is
        // up. Reading on also keeps the pipe from filling up, which would block the game in a
        // write before it could end.
        WaitFor("\x01never printed");
        int status = 0;
        ::waitpid(_pid, &status, 0);
        // The process has been reaped and its number may be given to another one, so the
        // destructor must not signal it.
        _pid = -1;
        return status;
    }

    // Everything read so far, from both streams. Public so that tests can search it and show it
    // when they fail.
    std::string output;

private:
    // The running game, or -1 when there is none to kill or wait for.
    pid_t _pid = -1;
    // The reading end of the pipe, open until the destructor closes it.
    int _fd = -1;
};

// A stack-busting "Local.ds" crashed at start before any crash report could be written; the
// handler is now there first. A fatal signal the moment the game has printed its first line
// leaves a report in the data folder, and the game dies of that signal.
TEST(CrashReport, IsWrittenForAFatalSignalDuringStartUp) {
    const Corpus corpus;
    LiveGame game(corpus.Dir(), "100000");
    // The first complete line, whatever it says, shows that the process is up; the signal then
    // hits it while it is still starting.
    ASSERT_TRUE(game.WaitFor("\n")) << game.output;
    game.Signal(SIGSEGV);
    const int status = game.Finish();
    // The handler must let the signal end the process after writing its report. A game that wrote
    // the report and then exited normally would hide the crash from whoever started it, and fails
    // here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    const std::string report = engine::ReadTextFile(corpus.Dir() / "crashes" / "last-crash.txt").value_or("<none>");
    // rfind() with position 0 can match only at the start, so the report must open with this text,
    // not merely contain it.
    EXPECT_EQ(report.rfind("Fatal signal: SIGSEGV", 0), 0u) << report;
    EXPECT_NE(game.output.find("Fatal signal: SIGSEGV"), std::string::npos) << game.output;
}

// Lines reach stdout as they are written: the last lines before a kill are not lost in a buffer.
TEST(StdoutLog, LinesArriveBeforeTheProcessEnds) {
    const Corpus corpus;
    // With this many frames the game cannot finish within the 60 seconds WaitFor() allows: that
    // would take over a million frames a second. The line therefore cannot have come from buffers
    // emptied at exit, and the destructor ends the game.
    LiveGame game(corpus.Dir(), "100000000");
    // Without a flush per line the start-up lines would sit in the game's buffer until exit.
    EXPECT_TRUE(game.WaitFor("[AppFoundation | Init] Application initialised")) << game.output;
}

}  // namespace
