#include "data/quran/quran_notes_repository.h"

#include "core/services/registry.h"
#include "data/database/damaged_store.h"

#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <map>
#include <utility>

namespace {

struct Shift {
    int surah;
    int first;
    int last;
    int shift;
};

// The first schema's count against the mushaf's, for the 26 surahs where
// they differ; every other ayah keeps its number.
constexpr Shift kShifts[] = {
    {2, 179, 199, -1}, {2, 254, 256, -1}, {11, 82, 82, -1},   {11, 121, 121, +1}, {14, 23, 26, +1},   {18, 23, 24, -1},
    {18, 33, 35, -1},  {18, 84, 84, -1},  {19, 41, 99, -1},   {20, 87, 87, +1},   {26, 211, 226, +1}, {30, 2, 2, +1},
    {30, 55, 59, +1},  {35, 44, 46, -1},  {37, 168, 182, -1}, {39, 17, 19, -1},   {40, 54, 57, +1},   {40, 72, 72, -1},
    {44, 42, 42, +1},  {56, 21, 25, -1},  {56, 28, 29, -1},   {58, 21, 21, +1},   {65, 3, 10, -1},    {67, 10, 31, -1},
    {71, 25, 25, -1},  {73, 2, 16, +1},   {73, 17, 18, +2},   {74, 41, 55, +1},   {80, 25, 42, -1},   {81, 27, 29, -1},
    {86, 16, 17, -1},  {91, 15, 15, +1},  {99, 7, 9, -1},     {103, 2, 2, +1},
};

const QString kCreate =
    QStringLiteral("CREATE TABLE IF NOT EXISTS ayah_notes (surah INTEGER NOT NULL, ayah INTEGER NOT NULL, "
                   "note TEXT NOT NULL DEFAULT '', updated_at INTEGER NOT NULL, PRIMARY KEY (surah, ayah))");

bool hasNotesTable(SqliteDatabase& db) {
    return !db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'ayah_notes'"))
                .isEmpty();
}

// A damaged file gives the notes that still read; they are counted for the
// user.
UserStoreLayout notesLayout() {
    UserStoreLayout layout;
    layout.store = user_notice::Store::quranNotes;
    layout.schemaVersion = QuranNotesRepository::kSchemaVersion;
    layout.createSchema = [](SqliteDatabase& db) { db.execute(kCreate); };
    layout.tables = {QStringLiteral("ayah_notes")};
    layout.counted = layout.tables;
    return layout;
}

// A note is written at each key, each change a transaction of its own. In
// write-ahead mode a commit appends to the log and, at NORMAL, syncs
// nothing: each key costs little, and what a commit wrote survives the
// program being killed (only a power cut can take the last commits back).
// A disk that refuses the switch (full, read-only) leaves the store in the
// mode it had, where it reads and writes as before.
void configureNotes(SqliteDatabase& db) {
    try {
        db.rawQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (const SqliteError& e) {
        qDebug().noquote() << QStringLiteral("[notes] the store stays in its journal mode: %1").arg(e.message());
    }
    db.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

// The key a note is kept under while the disk refuses it.
QString noteKey(int surah, int ayah) { return QStringLiteral("note %1:%2").arg(surah).arg(ayah); }

}  // namespace

int QuranNotesRepository::remapAkhirToPrint(int surah, int ayah) {
    for (const Shift& s : kShifts)
        if (s.surah == surah && s.first <= ayah && ayah <= s.last) return ayah + s.shift;
    return ayah;
}

QuranNotesRepository& QuranNotesRepository::instance() {
    auto& registry = Registry::instance();
    // The registry holds the one store, so a profile moved to other folders
    // (a fresh registry) gets a store over its own file rather than the
    // file of the folders in use when the store was first asked for.
    if (!registry.isRegistered<QuranNotesRepository>())
        registry.lazyPut<QuranNotesRepository>([] {
            return std::make_shared<QuranNotesRepository>(
                QDir(AppPaths::documents()).filePath(QStringLiteral("quran_notes.db")));
        });
    return registry.find<QuranNotesRepository>();
}

QuranNotesRepository::QuranNotesRepository(QString path) : m_path(std::move(path)) {}

void QuranNotesRepository::upgrade(SqliteDatabase& db) {
    struct Merged {
        int surah;
        int ayah;
        QString note;
        qint64 time;
    };
    QList<Merged> merged;
    QHash<QPair<int, int>, qsizetype> at;
    for (const SqlRow& row : db.rawQuery(QStringLiteral("SELECT surah, ayah, note, updated_at FROM ayah_notes"))) {
        const int surah = row.value(QStringLiteral("surah")).toInt();
        const int ayah = remapAkhirToPrint(surah, row.value(QStringLiteral("ayah")).toInt());
        const QString note = row.value(QStringLiteral("note")).toString();
        const qint64 time = row.value(QStringLiteral("updated_at")).toLongLong();
        const auto key = qMakePair(surah, ayah);
        if (!at.contains(key)) {
            at.insert(key, merged.size());
            merged.append({surah, ayah, note, time});
            continue;
        }
        Merged& m = merged[at.value(key)];
        if (m.note.isEmpty())
            m.note = note;
        else if (!note.isEmpty())
            m.note = m.note + QStringLiteral("\n\n") + note;
        m.time = std::max(m.time, time);
    }
    db.remove(QStringLiteral("ayah_notes"));
    for (const Merged& m : merged)
        db.insert(QStringLiteral("ayah_notes"), {{QStringLiteral("surah"), m.surah},
                                                 {QStringLiteral("ayah"), m.ayah},
                                                 {QStringLiteral("note"), m.note},
                                                 {QStringLiteral("updated_at"), m.time}});
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> QuranNotesRepository::database() {
    // A store opened only to read (below) is opened again for writing at
    // each use: the first change once the disk takes writes reaches it.
    if (m_db && m_db->isOpen() && !m_db->isReadOnly()) co_return std::shared_ptr<SqliteDatabase>(m_db);
    try {
        SqliteOpenOptions options;
        options.onConfigure = configureNotes;
        m_db = openUserStore(m_path, notesLayout(), options, [](SqliteDatabase& db) {
            // The version change and the renumbering are one unit.
            db.transaction([](SqliteDatabase& d) {
                const int version = d.userVersion();
                if (version >= kSchemaVersion) return;
                if (version == 0 && !hasNotesTable(d))
                    d.execute(kCreate);
                else
                    upgrade(d);
                d.setUserVersion(kSchemaVersion);
            });
        });
    } catch (const SqliteError& e) {
        // Logging ahead, even a read needs the log's index beside the file,
        // which a full or read-only disk cannot make. A store closed cleanly
        // has no log (or the empty one the failed open left): its file holds
        // every note, and is read as it stands while its changes are kept.
        if (!StoreWrites::diskCause(e) || !QFileInfo(m_path).isFile() ||
            QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
            throw;
        if (!m_db || !m_db->isOpen()) {
            SqliteOpenOptions options;
            options.readOnly = true;
            options.immutable = true;
            m_db = SqliteDatabase::open(m_path, options);
            qDebug().noquote() << QStringLiteral("[notes] the store is read as it stands: %1").arg(e.message());
        }
    }
    co_return std::shared_ptr<SqliteDatabase>(m_db);
}

QCoro::Task<std::optional<QString>> QuranNotesRepository::getNote(int surah, int ayah) {
    auto db = co_await database();
    if (const std::optional<QVariant> kept = m_writes.keptValue(noteKey(surah, ayah))) {
        const QString note = kept->toString();
        co_return note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    }
    SqlQuery q;
    q.columns = {QStringLiteral("note")};
    q.where = QStringLiteral("surah = ? AND ayah = ?");
    q.whereArgs = {surah, ayah};
    q.limit = 1;
    const SqlRows rows = db->query(QStringLiteral("ayah_notes"), q);
    if (rows.isEmpty()) co_return std::nullopt;
    const QString note = rows.first().value(QStringLiteral("note")).toString();
    if (note.isEmpty()) co_return std::nullopt;
    co_return note;
}

QCoro::Task<void> QuranNotesRepository::saveNote(int surah, int ayah, QString note) {
    auto db = co_await database();
    // A NUL pasted from elsewhere ends the text for every reader of a C
    // string (an export, a copy to another program); it carries nothing, so
    // it goes and everything around it stays.
    note.remove(QChar(0));
    const QString trimmed = note.trimmed();
    const qint64 now = Clock::get().nowMs();
    const bool written = m_writes.write(
        db, noteKey(surah, ayah),
        [=](SqliteDatabase& d) {
            if (!trimmed.isEmpty()) {
                const QVariantMap row{{QStringLiteral("surah"), surah},
                                      {QStringLiteral("ayah"), ayah},
                                      {QStringLiteral("note"), trimmed},
                                      {QStringLiteral("updated_at"), now}};
                d.insert(QStringLiteral("ayah_notes"), row, ConflictAlgorithm::replace);
            } else {
                const QVariantList key{surah, ayah};
                d.remove(QStringLiteral("ayah_notes"), QStringLiteral("surah = ? AND ayah = ?"), key);
            }
        },
        trimmed);
    if (written) m_revision.set(m_revision.value() + 1);
}

bool QuranNotesRepository::owesWrites() const { return m_writes.owes(); }

QCoro::Task<QList<AyahNote>> QuranNotesRepository::getAllNotes() {
    auto db = co_await database();
    SqlQuery q;
    q.columns = {QStringLiteral("surah"), QStringLiteral("ayah"), QStringLiteral("note")};
    q.orderBy = QStringLiteral("surah ASC, ayah ASC");
    std::map<std::pair<int, int>, QString> byAyah;
    for (const SqlRow& row : db->query(QStringLiteral("ayah_notes"), q))
        byAyah[{row.value(QStringLiteral("surah")).toInt(), row.value(QStringLiteral("ayah")).toInt()}] =
            row.value(QStringLiteral("note")).toString();
    // A note the disk refused is listed as the user left it, as getNote
    // gives it: a list opened while the disk is full shows what was typed.
    for (const auto& [where, kept] : m_writes.keptUnder(QStringLiteral("note "))) {
        const qsizetype colon = where.indexOf(u':');
        const std::pair<int, int> ayah{where.left(colon).toInt(), where.mid(colon + 1).toInt()};
        if (kept.toString().isEmpty())
            byAyah.erase(ayah);
        else
            byAyah[ayah] = kept.toString();
    }
    QList<AyahNote> notes;
    for (const auto& [ayah, note] : byAyah) notes.append({ayah.first, ayah.second, note});
    co_return notes;
}
