#include "engine/data/preferences.hpp"

#include "engine/core/log.hpp"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr std::string_view kFolderName = "kolvane";
constexpr std::string_view kFileName = "preferences.sqlite";
constexpr const char* kMemoryPath = ":memory:";
constexpr std::string_view kBrokenSuffix = ".broken-";
// Files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// Raised whenever the table changes shape, so that an older or newer file is not taken for this one.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable = "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
                                     "type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSetSql = "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kGetSql = "SELECT type, value FROM preferences WHERE key = ?1";
constexpr const char* kHasSql = "SELECT 1 FROM preferences WHERE key = ?1";
constexpr const char* kDeleteSql = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM preferences";
// Another copy of the game may hold the file for a moment; wait this long (milliseconds) before giving up.
constexpr int kBusyTimeoutMs = 1000;

constexpr std::string_view kLogPrefix = "Preferences: ";

// The type column: what kind of value a key holds.
enum class ValueType
{
    Int = 0,
    Float = 1,
    Text = 2
};

struct Statements
{
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* erase_all = nullptr;
};

// The process-wide store; closed at exit by its destructor, which also folds the write-ahead log into the file.
struct Store
{
    sqlite3* db = nullptr;
    std::filesystem::path path;
    Statements statements;

    ~Store() { CloseDatabase(); }

    void CloseDatabase()
    {
        for (sqlite3_stmt* statement :
             {statements.set, statements.get, statements.has, statements.erase, statements.erase_all}) {
            sqlite3_finalize(statement);
        }
        statements = {};
        sqlite3_close(db);
        db = nullptr;
        path.clear();
    }
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Why a file could not be used, and whether the file itself is at fault (then it is moved aside) or something
// around it (a full disk, a locked file: then it is left alone).
struct OpenFailure
{
    std::string reason;
    bool file_is_bad = false;
};

bool FileIsBad(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_READONLY;
}

OpenFailure Failure(sqlite3* db, int code)
{
    return {db ? sqlite3_errmsg(db) : sqlite3_errstr(code), FileIsBad(code)};
}

// Runs a statement with no parameters, handing each row's columns to on_row.
template <class OnRow> int Query(sqlite3* db, const char* sql, OnRow&& on_row)
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            on_row(statement);
        }
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int Execute(sqlite3* db, const char* sql)
{
    return Query(db, sql, [](sqlite3_stmt*) {});
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// An empty file or a new one gets the table; anything else must already be a preference database, undamaged.
std::optional<OpenFailure> PrepareSchema(sqlite3* db)
{
    int objects = 0;
    if (const int code = Query(db, "SELECT count(*) FROM sqlite_schema",
                               [&](sqlite3_stmt* row) { objects = sqlite3_column_int(row, 0); });
        code != SQLITE_OK) {
        return Failure(db, code);
    }
    if (objects == 0) {
        // WAL: a commit appends to the log instead of rewriting pages, and readers never wait for it.
        Execute(db, "PRAGMA journal_mode = WAL");
        const std::string create = std::string("BEGIN; ") + kCreateTable +
                                   "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT";
        if (const int code = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); code != SQLITE_OK) {
            OpenFailure failure = Failure(db, code);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
        return std::nullopt;
    }

    int version = 0;
    Query(db, "PRAGMA user_version", [&](sqlite3_stmt* row) { version = sqlite3_column_int(row, 0); });
    std::string columns;
    Query(db, "PRAGMA table_info(preferences)", [&](sqlite3_stmt* row) {
        columns += ColumnText(row, 1) + (sqlite3_column_int(row, 5) != 0 ? "*" : "") + ",";
    });
    if (version != kSchemaVersion || columns != "key*,type,value,") {
        return OpenFailure{"not a preference database of this game", true};
    }
    std::string check;
    if (const int code = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) { check += ColumnText(row, 0); });
        code != SQLITE_OK) {
        return Failure(db, code);
    }
    if (check != "ok") {
        return OpenFailure{"damaged: " + check, true};
    }
    Execute(db, "PRAGMA journal_mode = WAL");
    return std::nullopt;
}

// A store that reads but cannot be written (the shared-memory or write-ahead file left beside it cannot be written)
// would lose every set while play goes on; an empty write transaction finds that out at once. A file that another
// copy of the game holds for the moment is not at fault.
std::optional<OpenFailure> CheckWritable(sqlite3* db)
{
    const int code = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        return std::nullopt;
    }
    OpenFailure failure{std::string("it cannot be written: ") + sqlite3_errmsg(db), true};
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return std::nullopt;
    }
    return failure;
}

std::optional<OpenFailure> PrepareStatements(Store& store)
{
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSetSql, &store.statements.set},
        {kGetSql, &store.statements.get},
        {kHasSql, &store.statements.has},
        {kDeleteSql, &store.statements.erase},
        {kDeleteAllSql, &store.statements.erase_all},
    };
    for (const auto& [sql, statement] : statements) {
        if (const int code = sqlite3_prepare_v3(store.db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            code != SQLITE_OK) {
            return Failure(store.db, code);
        }
    }
    return std::nullopt;
}

// Opens the database at path into the store, or says why it cannot be used (the store is left closed then).
std::optional<OpenFailure> OpenDatabase(Store& store, const std::string& path)
{
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    store.db = db;
    store.path = path;
    std::optional<OpenFailure> failure;
    if (code != SQLITE_OK) {
        failure = Failure(db, code);
    } else {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db, "main") == 1) {
            failure = OpenFailure{"the file is read-only", true};
        }
    }
    if (!failure) {
        failure = PrepareSchema(db);
    }
    if (!failure) {
        failure = CheckWritable(db);
    }
    if (!failure) {
        // FULL: a commit is on the disk, not only handed to the system, when the set returns.
        Execute(db, "PRAGMA synchronous = FULL");
        failure = PrepareStatements(store);
    }
    if (failure) {
        store.CloseDatabase();
    }
    return failure;
}

std::string Timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the database (and the files SQLite keeps beside it) to a name not yet taken; the new name, or empty.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error)
{
    const std::string base = path.string() + std::string(kBrokenSuffix) + Timestamp();
    std::filesystem::path target = base;
    std::error_code code;
    for (int n = 2; std::filesystem::exists(target, code) || std::filesystem::is_symlink(target, code); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(path, target, code);
    if (code) {
        error = code.message();
        return {};
    }
    for (const char* side : kSideFiles) {
        const std::filesystem::path from = path.string() + side;
        if (std::filesystem::exists(from, code)) {
            std::filesystem::rename(from, target.string() + side, code);
        }
    }
    return target;
}

void OpenInMemory(Store& store, const std::string& why)
{
    Log::Error(std::string(kLogPrefix) + why + "; preferences are kept in memory until the game closes");
    if (OpenDatabase(store, kMemoryPath)) {
        Log::Error(std::string(kLogPrefix) + "cannot create a store in memory either; preferences are not kept");
    }
}

bool OpenAt(Store& store, const std::filesystem::path& path)
{
    store.CloseDatabase();
    std::error_code code;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), code);
    }
    std::optional<OpenFailure> failure = OpenDatabase(store, path.string());
    if (!failure) {
        return true;
    }
    const bool exists = std::filesystem::exists(path, code) || std::filesystem::is_symlink(path, code);
    if (!failure->file_is_bad || !exists) {
        OpenInMemory(store, "cannot open " + path.string() + " (" + failure->reason + ")");
        return false;
    }
    std::string move_error;
    const std::filesystem::path moved = MoveAside(path, move_error);
    if (moved.empty()) {
        OpenInMemory(store, path.string() + " is not a usable preference database (" + failure->reason +
                                ") and cannot be moved aside (" + move_error + ")");
        return false;
    }
    Log::Warning(std::string(kLogPrefix) + path.string() + " is not a usable preference database (" + failure->reason +
                 "); it was moved to " + moved.string() + " and a new one was created");
    if (std::optional<OpenFailure> again = OpenDatabase(store, path.string())) {
        OpenInMemory(store, "cannot create " + path.string() + " (" + again->reason + ")");
        return false;
    }
    return true;
}

Store& OpenStore()
{
    Store& store = TheStore();
    if (!store.db) {
        OpenAt(store, Preferences::DefaultPath());
    }
    return store;
}

// Binds the parameters of a statement for one use and makes it ready for the next when the use ends.
class Use
{
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    void BindText(int index, std::string_view text)
    {
        // A null pointer would bind SQL NULL; an empty text is still text.
        sqlite3_bind_text64(statement_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    int Step() { return sqlite3_step(statement_); }
    sqlite3_stmt* Statement() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

void LogFailure(const Store& store, std::string_view action, std::string_view key)
{
    Log::Error(std::string(kLogPrefix) + "cannot " + std::string(action) + " \"" + std::string(key) + "\" in " +
               store.path.string() + ": " + sqlite3_errmsg(store.db));
}

template <class Bind> bool Set(std::string_view key, ValueType type, Bind&& bind_value)
{
    Store& store = OpenStore();
    if (!store.db) {
        return false;
    }
    Use use(store.statements.set);
    use.BindText(1, key);
    sqlite3_bind_int(use.Statement(), 2, static_cast<int>(type));
    bind_value(use);
    if (use.Step() != SQLITE_DONE) {
        LogFailure(store, "write", key);
        return false;
    }
    return true;
}

// Hands the value column to read when key holds a value of the type; false otherwise.
template <class Read> bool Get(std::string_view key, ValueType type, Read&& read)
{
    Store& store = OpenStore();
    if (!store.db) {
        return false;
    }
    Use use(store.statements.get);
    use.BindText(1, key);
    const int code = use.Step();
    if (code == SQLITE_ROW) {
        sqlite3_stmt* row = use.Statement();
        // A NaN is stored as NULL by SQLite: it reads as absent.
        return sqlite3_column_int(row, 0) == static_cast<int>(type) && sqlite3_column_type(row, 1) != SQLITE_NULL &&
               read(row);
    }
    if (code != SQLITE_DONE) {
        LogFailure(store, "read", key);
    }
    return false;
}

// Runs one of the statements that take at most the key; found tells whether it returned a row.
bool RunStatement(sqlite3_stmt* Statements::*which, std::string_view action, const std::string_view* key, bool* found)
{
    Store& store = OpenStore();
    if (!store.db) {
        return false;
    }
    Use use(store.statements.*which);
    if (key) {
        use.BindText(1, *key);
    }
    const int code = use.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure(store, action, key ? *key : std::string_view("*"));
        return false;
    }
    if (found) {
        *found = code == SQLITE_ROW;
    }
    return true;
}

std::filesystem::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        return user->pw_dir;
    }
    return std::filesystem::current_path();
}

} // namespace

// opening

bool Preferences::Open(const std::filesystem::path& path)
{
    return OpenAt(TheStore(), path);
}

void Preferences::Close()
{
    TheStore().CloseDatabase();
}

std::filesystem::path Preferences::DefaultPath()
{
    // XDG: a relative XDG_DATA_HOME is to be ignored.
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        data = xdg;
    } else {
        data = HomeFolder() / ".local" / "share";
    }
    const std::filesystem::path folder = data / kFolderName;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        Log::Warning(std::string(kLogPrefix) + "cannot create " + folder.string() + ": " + code.message());
    }
    return folder / kFileName;
}

std::filesystem::path Preferences::CurrentPath()
{
    return TheStore().path;
}

// values

bool Preferences::SetInt(std::string_view key, int value)
{
    return Set(key, ValueType::Int, [value](Use& use) { sqlite3_bind_int64(use.Statement(), 3, value); });
}

bool Preferences::SetFloat(std::string_view key, float value)
{
    return Set(key, ValueType::Float, [value](Use& use) { sqlite3_bind_double(use.Statement(), 3, value); });
}

bool Preferences::SetString(std::string_view key, std::string_view value)
{
    return Set(key, ValueType::Text, [value](Use& use) { use.BindText(3, value); });
}

int Preferences::GetInt(std::string_view key, int default_value)
{
    int result = default_value;
    Get(key, ValueType::Int, [&](sqlite3_stmt* row) {
        const sqlite3_int64 stored = sqlite3_column_int64(row, 1);
        if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) {
            return false;
        }
        result = static_cast<int>(stored);
        return true;
    });
    return result;
}

float Preferences::GetFloat(std::string_view key, float default_value)
{
    float result = default_value;
    Get(key, ValueType::Float, [&](sqlite3_stmt* row) {
        const double stored = sqlite3_column_double(row, 1);
        if (std::isfinite(stored) && std::fabs(stored) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        result = static_cast<float>(stored);
        return true;
    });
    return result;
}

std::string Preferences::GetString(std::string_view key, std::string_view default_value)
{
    std::string result(default_value);
    Get(key, ValueType::Text, [&](sqlite3_stmt* row) {
        result = ColumnText(row, 1);
        return true;
    });
    return result;
}

std::string Preferences::GetStoredText(std::string_view key, std::string_view default_value)
{
    std::string result(default_value);
    for (const ValueType type : {ValueType::Text, ValueType::Int, ValueType::Float}) {
        if (Get(key, type, [&](sqlite3_stmt* row) {
                result = ColumnText(row, 1);
                return true;
            })) {
            break;
        }
    }
    return result;
}

bool Preferences::HasKey(std::string_view key)
{
    bool found = false;
    RunStatement(&Statements::has, "look up", &key, &found);
    return found;
}

void Preferences::DeleteKey(std::string_view key)
{
    RunStatement(&Statements::erase, "delete", &key, nullptr);
}

void Preferences::DeleteAll()
{
    RunStatement(&Statements::erase_all, "delete", nullptr, nullptr);
}

} // namespace engine
