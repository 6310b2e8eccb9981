/*
 * Turns four source files into a SQLite database of the text, a JSON translation and a JSON
 * alignment between two ways of counting ayahs. The readers check each source as they load it. The
 * Hafs ayah counts are read before the translation and the alignment, since the lines of the one
 * and the ranges of the other are measured by them. Faults go through fail() as QuranDbError. The
 * database is filled in a side file inside one transaction and moved into place when complete, and
 * the two JSON files follow. Counts for the caller gather in one QuranDbResult passed along the
 * way.
 */
#include "tools/quran_db/quran_db_builder.h"

#include "data/quran/search/quran_search_text.h"
#include "data/quran/search/quran_written_forms.h"
#include "platform/base/atomic_file.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const QString& message) { throw QuranDbError(message.toStdString()); }

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// One record of the text, filled by readQalun. In the list it returns, surahs run from 1 to 114
// without a gap, which lets them serve as indexes into the surah facts.
struct Ayah {
    int surah = 0;
    int ayah = 0;
    int juz = 0;
    int page = 0;
    // Left empty when the source gives no number; the database then holds NULL.
    std::optional<int> lineStart;
    std::optional<int> lineEnd;
    QString text;
    QString nameAr;
    QString nameEn;
};

// `index` is the record's place in the array, counted from 0, and only serves the message. A
// record that is no object reads as an empty one and so fails here on its first key.
int requiredInt(const QJsonObject& o, const char* key, int index) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        fail(QStringLiteral("ayah record %1: \"%2\" is not a number").arg(index).arg(QLatin1String(key)));
    return v.toInt();
}

QString requiredText(const QJsonObject& o, const char* key, int index) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString() || v.toString().trimmed().isEmpty())
        fail(QStringLiteral("ayah record %1: \"%2\" is missing").arg(index).arg(QLatin1String(key)));
    return v.toString();
}

// The text keeps the print's ayah number at its end; only the stray
// right-to-left marks of the source are dropped.
QList<Ayah> readQalun(const QString& path) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(path), &error);
    if (error.error != QJsonParseError::NoError) fail(QStringLiteral("%1: %2").arg(path, error.errorString()));
    if (!doc.isArray()) fail(QStringLiteral("%1: not an array of ayahs").arg(path));
    QList<Ayah> ayahs;
    const QJsonArray rows = doc.array();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows.at(i).toObject();
        Ayah a;
        a.surah = requiredInt(o, "sura_no", int(i));
        a.ayah = requiredInt(o, "aya_no", int(i));
        a.juz = requiredInt(o, "jozz", int(i));
        // An ayah that runs over two pages names both ("12-13"): it stands
        // on the first.
        const QString page = requiredText(o, "page", int(i));
        bool ok = false;
        // Takes everything up to the first character that is no digit: "12-13" gives 12, while a
        // value that starts with a letter gives an empty string, and ok is false.
        a.page = page.section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0).toInt(&ok);
        if (!ok || a.page < 1) fail(QStringLiteral("ayah record %1: page \"%2\" is not a page").arg(i).arg(page));
        for (auto [key, field] : {std::pair{"line_start", &a.lineStart}, std::pair{"line_end", &a.lineEnd}}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isDouble()) *field = v.toInt();
        }
        a.text = requiredText(o, "aya_text", int(i)).remove(QChar(0x200F)).trimmed();
        a.nameAr = requiredText(o, "sura_name_ar", int(i));
        a.nameEn = requiredText(o, "sura_name_en", int(i));
        if (!ayahs.isEmpty()) {
            const Ayah& prev = ayahs.last();
            // After 2:5 only 2:6 or 3:1 may come. A surah cut short at its end passes here, 3:1
            // being allowed after any ayah of surah 2; the count check in writeDatabase catches
            // that.
            const bool next =
                (a.surah == prev.surah && a.ayah == prev.ayah + 1) || (a.surah == prev.surah + 1 && a.ayah == 1);
            if (!next)
                fail(QStringLiteral("ayah %1:%2 does not follow %3:%4")
                         .arg(a.surah)
                         .arg(a.ayah)
                         .arg(prev.surah)
                         .arg(prev.ayah));
        } else if (a.surah != 1 || a.ayah != 1) {
            fail(QStringLiteral("the text does not open with 1:1"));
        }
        ayahs.append(a);
    }
    // Surah numbers start at 1 and rise by at most one, so ending in 114 proves that each surah is
    // present.
    if (ayahs.isEmpty() || ayahs.last().surah != 114)
        fail(QStringLiteral("%1: the text does not reach surah 114").arg(path));
    return ayahs;
}

// Kept in surah order: surah s stands at index s - 1.
struct SurahFacts {
    int ayahCount;
    bool makki;
};

// Rows of the per-surah list: [first ayah id, ayah count, revelation order,
// ruku count, "name", makki].
QList<SurahFacts> readSurahFacts(const QString& path) {
    const QString text = QString::fromUtf8(readFile(path));
    // Matching begins at this declaration, so rows of the same shape earlier in the file are not
    // taken.
    const qsizetype start = text.indexOf(QLatin1String("export const SurahList"));
    if (start < 0) fail(QStringLiteral("%1: no surah list").arg(path));
    // Group 2 is the ayah count and group 5 the makki flag. The first number may be negative so
    // that the placeholder row matches and can be skipped by its sign; a row such as [7, 286, 87,
    // 40, "x", false] gives 286 ayahs and false.
    static const QRegularExpression row(
        QStringLiteral(R"(\[\s*(-?\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*"[^"]*",\s*(true|false)\s*\])"));
    QList<SurahFacts> facts;
    auto it = row.globalMatch(text, start);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).toInt() < 0) continue;  // the list's placeholder before surah 1
        facts.append({m.captured(2).toInt(), m.captured(5) == QLatin1String("true")});
        if (facts.size() == 114) break;
    }
    if (facts.size() != 114) fail(QStringLiteral("%1: %2 surahs in the surah list").arg(path).arg(facts.size()));
    return facts;
}

// The last Hafs ayah of each surah, from the alignment's "hafs_last"
// column; Hafs 1:1 (the basmala) has no Qalun ayah of its own.
QMap<int, int> readHafsCounts(const QString& path) {
    QMap<int, int> last;
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].trimmed().split(',');
        // Covers the empty piece that split leaves after a final newline.
        if (f.size() < 4) continue;
        const QList<QByteArray> hafs = f[3].split(':');
        if (hafs.size() != 2) fail(QStringLiteral("%1 line %2: bad Hafs ayah").arg(path).arg(i + 1));
        // The largest number wins, whatever the order of the rows: after 2:2 and 2:3 the entry for
        // surah 2 is 3. value() gives 0 for a surah not met yet.
        last[hafs[0].toInt()] = std::max(last.value(hafs[0].toInt()), hafs[1].toInt());
    }
    if (last.size() != 114) fail(QStringLiteral("%1: %2 surahs").arg(path).arg(last.size()));
    return last;
}

// The Hafs ayahs each Qalun ayah of the text covers, in text order, from the
// alignment table's "hafs_first".."hafs_last" columns. The table must list
// the text's ayahs exactly, and together they must reach every Hafs ayah:
// a gap would leave a translated or annotated ayah unreachable.
QJsonArray readAlignment(const QString& path, const QList<Ayah>& ayahs, const QMap<int, int>& hafsCounts,
                         QuranDbResult& result) {
    // Blank lines at the end are dropped so that what remains is one header and one row for each
    // ayah, which the size check and lines.at(i + 1) below depend on.
    QList<QByteArray> lines = readFile(path).split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (lines.size() - 1 != ayahs.size())
        fail(QStringLiteral("%1: %2 rows for %3 ayahs of the text").arg(path).arg(lines.size() - 1).arg(ayahs.size()));
    QJsonArray surahs;
    QJsonArray current;
    QHash<int, QList<bool>> reached;
    // One flag for each Hafs ayah of a surah, Hafs ayah h at index h - 1.
    for (auto it = hafsCounts.cbegin(); it != hafsCounts.cend(); ++it)
        reached[it.key()] = QList<bool>(it.value(), false);
    for (qsizetype i = 0; i < ayahs.size(); ++i) {
        const Ayah& a = ayahs.at(i);
        const QList<QByteArray> f = lines.at(i + 1).trimmed().split(',');
        const auto where = [&] { return QStringLiteral("%1 line %2").arg(path).arg(i + 2); };
        // Row and ayah must agree by position, since the result carries no Qalun numbers: an ayah
        // is found by its surah's place and its own place in the nested arrays.
        if (f.size() < 4 || f[0].toInt() != a.surah || f[1].toInt() != a.ayah)
            fail(QStringLiteral("%1: expected Qalun ayah %2:%3").arg(where()).arg(a.surah).arg(a.ayah));
        const QList<QByteArray> first = f[2].split(':');
        const QList<QByteArray> last = f[3].split(':');
        const int count = hafsCounts.value(a.surah);
        // Both ends must lie in the ayah's own surah and within 1..count, or the flags below would
        // be indexed out of range. A surah without an entry has count 0, so every range fails.
        if (first.size() != 2 || last.size() != 2 || first[0].toInt() != a.surah || last[0].toInt() != a.surah ||
            first[1].toInt() < 1 || first[1].toInt() > last[1].toInt() || last[1].toInt() > count)
            fail(QStringLiteral("%1: bad Hafs range %2..%3")
                     .arg(where(), QString::fromLatin1(f[2]), QString::fromLatin1(f[3])));
        // The first ayah of a surah closes the array of the one before. At i = 0 there is none,
        // and an empty array would shift every surah by one.
        if (a.ayah == 1 && i > 0) {
            surahs.append(current);
            current = QJsonArray();
        }
        QJsonArray hafs;
        // The Qalun count leaves the opening basmala unnumbered; its Hafs
        // ayah goes with the surah's first ayah, whose tafsir and
        // translation carry it.
        if (a.surah == 1 && a.ayah == 1 && first[1].toInt() != 1) hafs.append(1);
        for (int h = first[1].toInt(); h <= last[1].toInt(); ++h) hafs.append(h);
        for (const QJsonValue& h : hafs) reached[a.surah][h.toInt() - 1] = true;
        current.append(hafs);
    }
    surahs.append(current);
    // Ranges may overlap, two Qalun ayahs sharing a Hafs one, so the total is taken from the flags
    // and counts each Hafs ayah once.
    for (auto it = reached.cbegin(); it != reached.cend(); ++it)
        for (qsizetype h = 0; h < it.value().size(); ++h) {
            if (!it.value().at(h))
                fail(QStringLiteral("%1: no Qalun ayah covers Hafs %2:%3").arg(path).arg(it.key()).arg(h + 1));
            ++result.alignedHafs;
        }
    return surahs;
}

// The written forms of the text's words, which a one-word search asked
// before the near forms are built would otherwise gather from every verse,
// as the program gathers them.
void writeWrittenForms(SQLite::Database& db, const QList<Ayah>& ayahs) {
    static_assert(std::string_view(quran_written_forms::kTable) == "written_forms");
    QStringList texts;
    texts.reserve(ayahs.size());
    for (const Ayah& a : ayahs) texts.append(a.text);
    SQLite::Statement insert(db, quran_written_forms::kInsert);
    const QList<QuranWrittenForm> forms = quranWrittenForms(texts);
    for (qsizetype at = 0; at < forms.size(); ++at) {
        const QuranWrittenForm& form = forms.at(at);
        const QByteArray verses = quran_written_forms::encodeVerses(form.verses);
        insert.bind(1, form.key.toStdString());
        insert.bind(2, int64_t(at));
        insert.bind(3, form.form.toStdString());
        insert.bind(4, form.count);
        insert.bind(5, verses.constData(), int(verses.size()));
        insert.exec();
        insert.reset();
    }
}

void writeDatabase(const QString& path, const QList<Ayah>& ayahs, const QList<SurahFacts>& facts,
                   QuranDbResult& result) {
    const QString part = path + QStringLiteral(".part");
    // A file left by a broken run would already hold the tables, and CREATE TABLE would fail on
    // it.
    QFile::remove(part);
    try {
        SQLite::Database db(QFile::encodeName(part).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The program keeps its text in UTF-16: stored so, it is read
        // without a conversion, and Arabic takes two bytes a letter in
        // either encoding.
        db.exec("PRAGMA encoding = 'UTF-16le'");
        db.exec("CREATE TABLE surahs (num INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, name_en TEXT NOT NULL,"
                " ayah_count INTEGER NOT NULL, revelation_type TEXT);"
                "CREATE TABLE verses (surah_num INTEGER NOT NULL, ayah_num INTEGER NOT NULL, text_ar TEXT NOT NULL,"
                " kfgqpc_page INTEGER, line_start INTEGER, line_end INTEGER, search_text TEXT NOT NULL,"
                " PRIMARY KEY (surah_num, ayah_num));"
                "CREATE TABLE juzs (num INTEGER PRIMARY KEY, surah_num INTEGER NOT NULL, ayah_num INTEGER NOT NULL);"
                "CREATE TABLE search_text_rules (version INTEGER NOT NULL);"
                "CREATE INDEX verses_page ON verses (surah_num, kfgqpc_page);");
        db.exec(quran_written_forms::kCreateTable);
        static_assert(std::string_view(quran_search_text::kStoredColumn) == "search_text");
        static_assert(std::string_view(quran_search_text::kRulesTable) == "search_text_rules");
        // Rolls back when left without commit(), so a throw from any step below discards the rows.
        // A single transaction also spares a disk sync for each insert.
        SQLite::Transaction tx(db);
        // The program's own canonical text of each verse, which its first
        // search would otherwise build, and the rules that made it.
        db.exec("INSERT INTO search_text_rules VALUES (" + std::to_string(quran_search_text::kRulesVersion) + ")");
        SQLite::Statement verse(db, "INSERT INTO verses VALUES (?, ?, ?, ?, ?, ?, ?)");
        SQLite::Statement juz(db, "INSERT INTO juzs VALUES (?, ?, ?)");
        SQLite::Statement surah(db, "INSERT INTO surahs VALUES (?, ?, ?, ?, ?)");
        QHash<int, int> counts;
        int lastJuz = 0;
        for (const Ayah& a : ayahs) {
            verse.bind(1, a.surah);
            verse.bind(2, a.ayah);
            verse.bind(3, a.text.toStdString());
            verse.bind(4, a.page);
            if (a.lineStart)
                verse.bind(5, *a.lineStart);
            else
                verse.bind(5);
            if (a.lineEnd)
                verse.bind(6, *a.lineEnd);
            else
                verse.bind(6);
            verse.bind(7, QuranSearchText::canonicalOf(a.text).toStdString());
            verse.exec();
            verse.reset();
            counts[a.surah] += 1;
            // The highest page number, not a count of the pages met.
            result.pages = std::max(result.pages, a.page);
            // A juz is stored at the ayah that opens it. With lastJuz starting at 0 the first one
            // stored must be juz 1, and a step from 4 to 6 or back to 3 fails, so the table has
            // neither gaps nor repeats.
            if (a.juz != lastJuz) {
                if (a.juz != lastJuz + 1) fail(QStringLiteral("juz %1 follows juz %2").arg(a.juz).arg(lastJuz));
                juz.bind(1, a.juz);
                juz.bind(2, a.surah);
                juz.bind(3, a.ayah);
                juz.exec();
                juz.reset();
                lastJuz = a.juz;
                ++result.juzs;
            }
            if (a.ayah == 1) {
                // The count stored comes from the list; the check after the loop proves it equal
                // to the ayahs inserted before the commit can happen.
                const SurahFacts& f = facts.at(a.surah - 1);
                surah.bind(1, a.surah);
                surah.bind(2, a.nameAr.toStdString());
                surah.bind(3, a.nameEn.toStdString());
                surah.bind(4, f.ayahCount);
                surah.bind(5, f.makki ? "M" : "D");
                surah.exec();
                surah.reset();
                ++result.surahs;
            }
            ++result.verses;
        }
        writeWrittenForms(db, ayahs);
        for (int s = 1; s <= 114; ++s)
            if (counts.value(s) != facts.at(s - 1).ayahCount)
                fail(QStringLiteral("surah %1 has %2 ayahs in the text and %3 in the surah list")
                         .arg(s)
                         .arg(counts.value(s))
                         .arg(facts.at(s - 1).ayahCount));
        tx.commit();
    } catch (const SQLite::Exception& e) {
        // The database object is already destroyed when a handler runs, so the file is closed and
        // can be removed. Each handler removes it for itself, since a throw from one is not caught
        // by the next.
        QFile::remove(part);
        fail(QStringLiteral("writing %1: %2").arg(path, QString::fromUtf8(e.what())));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // Placed after the block so that the database is closed before its file is moved.
    replaceFile(part, path);
}

// The lines carry no numbers of their own, so the pairing rests on order alone: with 7 ayahs in
// surah 1, line index 7 is 2:1. The map iterates in rising surah order, which this needs.
QByteArray buildTranslation(const QString& source, const QMap<int, int>& hafsCounts, QuranDbResult& result) {
    // Only blank lines at the end are dropped; one in the middle keeps its place and stops the
    // build below, so no later text can slide to another ayah.
    QList<QByteArray> lines = readFile(source).split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    int expected = 0;
    for (int count : hafsCounts) expected += count;
    if (lines.size() != expected)
        fail(QStringLiteral("%1: %2 lines for %3 Hafs ayahs").arg(source).arg(lines.size()).arg(expected));
    QJsonArray ayahs;
    qsizetype line = 0;
    for (auto it = hafsCounts.cbegin(); it != hafsCounts.cend(); ++it)
        for (int a = 1; a <= it.value(); ++a) {
            const QString text = QString::fromUtf8(lines.at(line++)).trimmed();
            if (text.isEmpty()) fail(QStringLiteral("%1: no text for %2:%3").arg(source).arg(it.key()).arg(a));
            ayahs.append(
                QJsonObject{{QStringLiteral("s"), it.key()}, {QStringLiteral("a"), a}, {QStringLiteral("t"), text}});
            ++result.translated;
        }
    const QJsonObject meta{{QStringLiteral("name"), QStringLiteral("Pickthall")},
                           {QStringLiteral("author"), QStringLiteral("Mohammed Marmaduke Pickthall")},
                           {QStringLiteral("lang"), QStringLiteral("en")},
                           {QStringLiteral("source"), QStringLiteral("Tanzil (en.pickthall)")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("meta"), meta}, {QStringLiteral("ayahs"), ayahs}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

QuranDbResult buildQuranDatabase(const QuranDbInputs& in) {
    QuranDbResult result;
    const QList<Ayah> ayahs = readQalun(in.qalunJson);
    const QList<SurahFacts> facts = readSurahFacts(in.qalunLists);
    const QMap<int, int> hafsCounts = readHafsCounts(in.hafsMap);
    // Every source is checked before anything is written.
    const QByteArray translation = buildTranslation(in.translation, hafsCounts, result);
    const QJsonArray alignment = readAlignment(in.hafsMap, ayahs, hafsCounts, result);
    // The juz order and the surah counts are checked only in here, while the side file is being
    // filled, so this output goes first: a fault there leaves the JSON files untouched.
    writeDatabase(in.outputDb, ayahs, facts, result);
    writeFileAtomically(in.outputTranslation, translation);
    writeFileAtomically(
        in.outputAlignment,
        QJsonDocument(QJsonObject{{QStringLiteral("qalunToHafs"), alignment}}).toJson(QJsonDocument::Compact));
    return result;
}
