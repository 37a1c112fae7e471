/*
 * Keeps settings as rows of an SQLite table, and repairs or replaces the database while loading
 * it. LoadAll opens the file and runs Read, first as a plain reading pass and again under the
 * write lock if something must change; a damaged file is moved aside and the loop starts over once
 * with a fresh one. The connection stays open afterwards, and Commit writes through it, so LoadAll
 * has to come first. The handle, the writable flag and the flag that a write failure was already
 * reported are shared between the two.
 */
#include "engine/core/SqliteSettingsStorage.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "json/JsonReader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Long enough for every other game to finish its write, short enough that a
// stuck one is reported rather than waited for without end.
constexpr int kBusyMilliseconds = 20000;
// An older settings.json holds a few short records; anything far larger is
// not one.
constexpr off_t kLegacyMaxBytes = 16 << 20;

// The value column has no declared type, so SQLite stores integers and text as they are bound, and
// typeof(value) can tell them apart when they are read back.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Owns one prepared statement and finalizes it on leaving the scope. When preparing fails, rc()
// holds the error and the handle is null, which sqlite3_finalize accepts.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &s_, nullptr)) {}
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return s_; }

  private:
    // Must stay declared before rc_: members are initialized in this order, and preparing, done in
    // the initializer of rc_, writes the handle here. The other way round, the null would
    // overwrite it.
    sqlite3_stmt* s_ = nullptr;
    int rc_;
};

// The low byte of an extended result code is its primary code. SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, which is SQLITE_CORRUPT.
bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

std::string ErrnoText(int e) {
    return std::error_code(e, std::generic_category()).message();
}

// A path next to `p` with `suffix` and, when taken, a number added.
fs::path FreeName(const fs::path& p, const std::string& suffix) {
    std::error_code ec;
    for (int n = 0;; ++n) {
        // With suffix ".corrupt", settings.db gives settings.db.corrupt, then
        // settings.db.corrupt1, settings.db.corrupt2 and so on.
        fs::path name = p;
        name += suffix + (n == 0 ? std::string() : std::to_string(n));
        fs::path journal = name;
        journal += "-journal";
        // symlink_status does not follow links, so a link that points nowhere also counts as
        // taken. The journal name must be free as well, since SetAside may move a journal there.
        if (!fs::exists(fs::symlink_status(name, ec)) &&
            !fs::exists(fs::symlink_status(journal, ec))) {
            return name;
        }
    }
}

// Words for the warning about a key that MoveInLegacy leaves out. Integers and strings are
// accepted there before this is called.
const char* KindName(const Kesto::Util::JsonValue& v) {
    using Kind = Kesto::Util::JsonValue::Kind;
    switch (v.kind()) {
        case Kind::Boolean:
            return "true or false";
        case Kind::Float32:
        case Kind::Float64:
            return "a number that is not a 64-bit integer";
        case Kind::Array:
            return "a list";
        case Kind::Object:
            return "an object";
        default:
            return "a value";
    }
}

// Reads the whole file into `text`; false with the reason when it cannot.
bool ReadSmallFile(const fs::path& file, std::string* text, int* err) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    struct stat st {};
    // Asked of the open descriptor, so the answer is about the very file that is read below. The
    // caller tells EFBIG and EINVAL, a file that is not a settings file, from errors that may
    // pass.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLegacyMaxBytes) {
        *err = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
        ::close(fd);
        return false;
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The limit is checked again while reading, because the file may grow after fstat. The
        // test for n < 0 comes first so that -1 is not converted to a huge size.
        if (n < 0 || text->size() + static_cast<size_t>(n) > static_cast<size_t>(kLegacyMaxBytes)) {
            *err = n < 0 ? errno : EFBIG;
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        text->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

// Only stores its arguments; the database is opened by LoadAll, and until then Commit fails.
SqliteSettingsStorage::SqliteSettingsStorage(fs::path file, Access access)
    : file_(std::move(file)), access_(access) {}

SqliteSettingsStorage::~SqliteSettingsStorage() {
    Close();
}

// /cfg/settings.db gives /cfg/settings.json, while /cfg/tool.db gives an empty path, which
// MoveInLegacy takes as nothing to move in.
fs::path SqliteSettingsStorage::LegacyFile(const fs::path& file) {
    // Only the game's own database takes the older file in: a database of
    // another name (a test's, a tool's) has none.
    return file.filename() == "settings.db" ? file.parent_path() / "settings.json" : fs::path();
}

// May be called with nothing open. Clearing writable_ together with the handle makes Commit refuse
// until the next successful Open.
void SqliteSettingsStorage::Close() {
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    writable_ = false;
}

// The message is copied at once, because the next call on the connection may replace it. Callers
// that have no use for it pass null.
bool SqliteSettingsStorage::Exec(const char* sql, std::string* why) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    if (why != nullptr) {
        *why = sqlite3_errmsg(db_);
    }
    return false;
}

int SqliteSettingsStorage::WaitWhileBusy(void* self, int count) {
    // SQLite's own wait sleeps longer and longer, so a game waiting for a
    // while keeps losing the lock to ones that came later. Short sleeps of
    // random length give every waiting game its turn.
    auto* storage = static_cast<SqliteSettingsStorage*>(self);
    const auto now = std::chrono::steady_clock::now();
    // SQLite passes how often it has already called for the same lock, so 0 marks the start of a
    // new wait and restarts the clock.
    if (count == 0) {
        storage->busySince_ = now;
    } else if (now - storage->busySince_ > std::chrono::milliseconds(kBusyMilliseconds)) {
        // Returning 0 gives up, and the waiting call ends with SQLITE_BUSY; returning 1 below
        // makes SQLite try again.
        return 0;
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(200, 2000)(storage->random_)));
    return 1;
}

bool SqliteSettingsStorage::Open(std::string* why) {
    Close();
    // SQLite would call a file it may not read "unable to open"; it is
    // named for what it is, and never taken for a damaged one.
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a permission error stops here. A missing file goes on, since opening for writing
    // creates it.
    if (fd >= 0) {
        ::close(fd);
    } else if (errno == EACCES || errno == EPERM) {
        *why = "it may not be read: " + ErrnoText(errno);
        return false;
    }
    int flags = SQLITE_OPEN_READONLY;
    if (access_ == Access::ReadWrite) {
        std::error_code ec;
        if (!file_.parent_path().empty()) {
            fs::create_directories(file_.parent_path(), ec);
        }
        if (ec) {
            *why = "its folder cannot be made: " + ec.message();
            return false;
        }
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    }
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    // SQLite may return a handle even when opening fails. Its message has to be read before Close
    // releases it.
    if (rc != SQLITE_OK) {
        *why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &SqliteSettingsStorage::WaitWhileBusy, this);
    // SQLite falls back to a read-only connection when the file is write-protected, so having
    // asked for write access is not enough and the connection itself is queried.
    writable_ = access_ == Access::ReadWrite && sqlite3_db_readonly(db_, "main") == 0;
    return true;
}

SqliteSettingsStorage::Values SqliteSettingsStorage::LoadAll() {
    setAside_.clear();
    loadProblem_.clear();
    std::error_code ec;
    if (access_ == Access::ReadOnly && !fs::exists(file_, ec)) {
        return {};
    }
    Values values;
    std::string why;
    // At most two attempts: damage on the first moves the file aside and tries again with a new
    // one, damage on the second ends the loop. A failure that is not damage, such as a lock held
    // too long, ends it at once and leaves the file in place.
    for (int attempt = 0;; ++attempt) {
        if (!Open(&why)) {
            break;
        }
        Outcome outcome = Read(&values, &why, false);
        if (outcome == Outcome::NeedsWrite) {
            // The second pass starts from the beginning, since another process may have changed
            // the database between the two transactions.
            outcome = Read(&values, &why, true);
        }
        if (outcome == Outcome::Read) {
            if (access_ == Access::ReadWrite && !writable_) {
                Log::Error("Settings database " + file_.string() +
                           " cannot be written (it is read-only); the game goes on and keeps "
                           "changes in memory");
                reportedWriteFailure_ = true;
            }
            return values;
        }
        Close();
        // A pass that failed midway may have filled in some rows.
        values.clear();
        if (outcome == Outcome::Failed || access_ == Access::ReadOnly || attempt > 0) {
            if (outcome == Outcome::Damaged) {
                why = "it is damaged: " + why;
            }
            break;
        }
        SetAside(why);
        // Still empty means the move failed. The damaged file is in place and no connection is
        // open, so later commits fail and the changes stay with the caller.
        if (setAside_.empty()) {
            return {};
        }
    }
    loadProblem_ = why;
    if (access_ == Access::ReadWrite) {
        Log::Error("Settings database " + file_.string() + " cannot be used (" + why +
                   "); it is left as it is, and the game goes on and keeps changes in memory");
        reportedWriteFailure_ = true;
    }
    return {};
}

SqliteSettingsStorage::Outcome SqliteSettingsStorage::Read(Values* values, std::string* why,
                                                           bool write) {
    auto fail = [&](int rc) {
        *why = sqlite3_errmsg(db_);
        // The message and the code are taken before the rollback, which would replace both.
        // Autocommit is 0 only while a transaction is open; SQLite ends it by itself after some
        // errors.
        const int code = sqlite3_extended_errcode(db_);
        if (sqlite3_get_autocommit(db_) == 0) {
            Exec("ROLLBACK", nullptr);
        }
        return IsDamage(rc) || IsDamage(code) ? Outcome::Damaged : Outcome::Failed;
    };
    // Most starts only read; the write lock is taken only when there is
    // something to repair or to move in.
    auto needsWrite = [&] {
        Exec("ROLLBACK", nullptr);
        return Outcome::NeedsWrite;
    };
    auto single = [&](const char* sql, int64_t* out) {
        Statement st(db_, sql);
        const int rc = st.rc() == SQLITE_OK ? sqlite3_step(st.get()) : st.rc();
        if (rc == SQLITE_ROW) {
            *out = sqlite3_column_int64(st.get(), 0);
        }
        return rc;
    };
    values->clear();
    // A plain BEGIN takes no lock until the first read, while BEGIN IMMEDIATE takes the write lock
    // now, so nobody can write between the checks and the repairs.
    if (!Exec(write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr)) {
        return fail(sqlite3_errcode(db_));
    }
    {
        Statement check(db_, "PRAGMA quick_check");
        const int rc = check.rc() == SQLITE_OK ? sqlite3_step(check.get()) : check.rc();
        if (rc != SQLITE_ROW) {
            return fail(rc);
        }
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        // A sound database yields the single row "ok"; otherwise the first row describes a problem
        // and becomes the reason.
        if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
            *why = verdict != nullptr ? verdict : "its check failed";
            Exec("ROLLBACK", nullptr);
            return Outcome::Damaged;
        }
    }
    int64_t version = 0;
    int64_t tables = 0;
    int rc = single("PRAGMA user_version", &version);
    if (rc == SQLITE_ROW) {
        rc = single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                    &tables);
    }
    if (rc != SQLITE_ROW) {
        return fail(rc);
    }
    // user_version is 0 in a new database and becomes 1 once the old settings file has been dealt
    // with. Version 0 with a table present means that file could not be read last time, so it is
    // tried again. A read-only database skips this, and without a table it reads as empty.
    if (writable_ && (version == 0 || tables == 0)) {
        if (!write) {
            return needsWrite();
        }
        if (!Exec(kCreateTable, nullptr)) {
            return fail(sqlite3_errcode(db_));
        }
        tables = 1;
        if (version == 0) {
            MoveInLegacy();
        }
    }
    std::vector<std::string> dropped;
    if (tables > 0) {
        Statement rows(db_, "SELECT key, value, typeof(key), typeof(value) FROM settings");
        if (rows.rc() != SQLITE_OK) {
            return fail(rows.rc());
        }
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            sqlite3_stmt* st = rows.get();
            // The length is asked for after the text, so it counts the bytes of the UTF-8 form,
            // and text with a zero byte inside is kept whole.
            auto text = [st](int column) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                return p == nullptr
                           ? std::string()
                           : std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, column)));
            };
            const std::string key = text(0);
            const std::string keyType = text(2);
            const std::string valueType = text(3);
            if (keyType == "text" && valueType == "integer") {
                (*values)[key] = static_cast<int64_t>(sqlite3_column_int64(st, 1));
            } else if (keyType == "text" && valueType == "text") {
                (*values)[key] = text(1);
            } else {
                dropped.push_back("Settings database " + file_.string() + ": the row \"" + key +
                                  "\" holds " +
                                  (keyType == "text" ? valueType : "a key of " + keyType) +
                                  ", not text or an integer; it was dropped");
            }
        }
        // Anything but SQLITE_DONE means the rows broke off early, and a partial result must not
        // pass for the full settings.
        if (rc != SQLITE_DONE) {
            return fail(rc);
        }
    }
    // In a database that cannot be written the bad rows are only left out of the result. Otherwise
    // the first pass discards its list here and the writing pass builds it anew, so each row is
    // reported once.
    if (!dropped.empty() && writable_) {
        if (!write) {
            return needsWrite();
        }
        if (!Exec("DELETE FROM settings WHERE typeof(key) <> 'text' OR typeof(value) NOT IN "
                  "('integer', 'text')",
                  nullptr)) {
            return fail(sqlite3_errcode(db_));
        }
    }
    if (!Exec("COMMIT", nullptr)) {
        return fail(sqlite3_errcode(db_));
    }
    // Reported only after the commit, when the rows are really gone from a writable database.
    for (const std::string& warning : dropped) {
        Log::Warning(warning);
    }
    // The old file is renamed only after the commit, so a crash before this point still leaves its
    // values where they were.
    if (!legacyMovedIn_.empty()) {
        const fs::path legacy = LegacyFile(file_);
        const fs::path done = FreeName(legacy, ".migrated");
        std::error_code ec;
        fs::rename(legacy, done, ec);
        // The database records that it was moved in, so it is not read again
        // even when it stays.
        Log::Info(legacyMovedIn_ + (ec ? "; it could not be renamed (" + ec.message() + ")"
                                       : "; it is kept as " + done.string()));
        legacyMovedIn_.clear();
    }
    return Outcome::Read;
}

// Runs inside the write transaction of Read, so the rows added and the version set by done() are
// stored together or not at all. Each path that calls done() settles the old file for good; the
// one that does not leaves it for the next start.
void SqliteSettingsStorage::MoveInLegacy() {
    const fs::path legacy = LegacyFile(file_);
    auto done = [this] { Exec("PRAGMA user_version = 1", nullptr); };
    if (legacy.empty()) {
        done();
        return;
    }
    std::string text;
    int err = 0;
    if (!ReadSmallFile(legacy, &text, &err)) {
        // No old file is the ordinary case and needs no message.
        if (err == ENOENT) {
            done();
        } else if (err == EFBIG || err == EINVAL) {
            Log::Warning("Settings file " + legacy.string() +
                         " is not a settings file (too large, or not a file); it is left "
                         "as it is and not read");
            done();
        } else {
            // Perhaps readable another time: it is tried at the next start.
            Log::Warning("Settings file " + legacy.string() + " cannot be read (" + ErrnoText(err) +
                         "); it is left as it is");
        }
        return;
    }
    Kesto::Util::JsonNode root;
    std::string reason;
    try {
        // A number too large is a bad value like any other: it costs its
        // key, not the file.
        root = Kesto::Util::ParseJson(text, legacy.string(), Kesto::Util::HugeNumbers::AreInfinite);
        if (!root || !root->isObject()) {
            reason = "it does not hold a JSON object";
        }
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!reason.empty()) {
        const fs::path aside = FreeName(legacy, ".corrupt");
        std::error_code ec;
        fs::rename(legacy, aside, ec);
        Log::Warning("Settings file " + legacy.string() + " is corrupt (" + reason + "); " +
                     (ec ? "it could not be moved aside" : "it was moved to " + aside.string()) +
                     " and nothing was taken from it");
        done();
        return;
    }
    // Keys already in the database are newer than the old file's.
    Statement insert(db_, "INSERT OR IGNORE INTO settings (key, value) VALUES (?1, ?2)");
    int kept = 0;
    int left = 0;
    // From {"a": 1, "b": "x", "c": [1]} the keys a and b are inserted and c is left out as "a
    // list", which is reported as 2 kept, 1 left out.
    for (const auto& [key, value] : root->asObject()) {
        sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_TRANSIENT);
        if (value && value->isInteger()) {
            sqlite3_bind_int64(insert.get(), 2,
                               value->kind() == Kesto::Util::JsonValue::Kind::Int32
                                   ? static_cast<int64_t>(value->asInt32())
                                   : value->asInt64());
        } else if (value && value->isString()) {
            const std::string& s = value->asString();
            sqlite3_bind_text(insert.get(), 2, s.data(), static_cast<int>(s.size()),
                              SQLITE_TRANSIENT);
        } else {
            ++left;
            Log::Warning("Settings file " + legacy.string() + ": \"" + key + "\" holds " +
                         (value ? KindName(*value) : "nothing") +
                         ", not text or an integer; it was left out");
            // A statement must be reset before it can be bound and run again. Reset keeps the old
            // bindings, but the next round binds the key anew and a value before it steps.
            sqlite3_reset(insert.get());
            continue;
        }
        if (sqlite3_step(insert.get()) == SQLITE_DONE) {
            ++kept;
        }
        sqlite3_reset(insert.get());
    }
    done();
    // Only noted here; Read logs it and renames the file once the transaction is committed.
    legacyMovedIn_ = "Settings from " + legacy.string() + " were moved into " + file_.string() +
                     " (" + std::to_string(kept) + " kept, " + std::to_string(left) + " left out)";
}

// Success is told through setAside_, which is set only after the database file itself has moved.
// The connection is closed first so that it does not hold on to the file under its new name.
void SqliteSettingsStorage::SetAside(const std::string& why) {
    Close();
    const fs::path aside = FreeName(file_, ".corrupt");
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        Log::Error("Settings database " + file_.string() + " is damaged (" + why +
                   ") and could not be moved aside (" + ec.message() +
                   "); it is left as it is, and the game goes on and keeps changes in memory");
        reportedWriteFailure_ = true;
        return;
    }
    // A journal belongs to its database: left behind, it would be played
    // into the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path from = file_;
        from += suffix;
        fs::path to = aside;
        to += suffix;
        // Companions keep matching names: settings.db-wal becomes settings.db.corrupt-wal. One
        // that does not exist is skipped.
        if (fs::exists(fs::symlink_status(from, ec))) {
            fs::rename(from, to, ec);
        }
    }
    setAside_ = aside;
    Log::Warning("Settings database " + file_.string() + " is damaged (" + why +
                 "); it was moved to " + aside.string() + " and a fresh one was made");
}

bool SqliteSettingsStorage::Commit(const Changes& changes, bool clearFirst) {
    std::string why = "it cannot be written";
    // The chain stops at the first step that fails. Without a writable connection no SQL runs and
    // the default reason above is reported.
    bool ok = db_ != nullptr && writable_ && Exec("BEGIN IMMEDIATE", &why) &&
              Exec(kCreateTable, &why) && (!clearFirst || Exec("DELETE FROM settings", &why));
    if (ok) {
        Statement upsert(db_,
                         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        Statement erase(db_, "DELETE FROM settings WHERE key = ?1");
        ok = upsert.rc() == SQLITE_OK && erase.rc() == SQLITE_OK;
        for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
            const auto& [key, value] = *it;
            // A change without a value is a deletion. That statement has only the key as a
            // parameter, so nothing is bound at 2 for it.
            sqlite3_stmt* s = value ? upsert.get() : erase.get();
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (value && std::holds_alternative<int64_t>(*value)) {
                sqlite3_bind_int64(s, 2, std::get<int64_t>(*value));
            } else if (value) {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text64(s, 2, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            // The first failure ends the loop, and the rollback below undoes the changes already
            // applied, so the caller can offer the same set again.
            ok = sqlite3_step(s) == SQLITE_DONE;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        if (!ok) {
            // Read while the failed step is still the last call that set the message.
            why = sqlite3_errmsg(db_);
        }
        ok = ok && Exec("COMMIT", &why);
    }
    if (ok) {
        reportedWriteFailure_ = false;
        return true;
    }
    // An open transaction left behind would make the next BEGIN IMMEDIATE fail.
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) {
        Exec("ROLLBACK", nullptr);
    }
    // The store tries again with every change, so a lasting failure would otherwise log an error
    // each time. A successful commit clears the flag, and a new failure is then reported again.
    if (!reportedWriteFailure_) {
        Log::Error("Could not save the settings to " + file_.string() + " (" + why +
                   "); the game goes on and keeps changes in memory");
        reportedWriteFailure_ = true;
    }
    return false;
}

}  // namespace engine
