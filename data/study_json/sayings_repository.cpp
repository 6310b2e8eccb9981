/*
 * Finds the sayings of a mushaf ayah in the pack's SQLite database. forAyah turns the ayah into
 * Hafs numbers, reads the matching sayings in id order, fetches their notes in separate batches,
 * and folds the rows into sections. sectionWords supplies the plain words for each section's
 * title. No rows are kept between calls; the only state that changes is the count of note
 * statements.
 */
#include "data/study_json/sayings_repository.h"

#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "data/study_json/sayings_pack.h"
#include "platform/base/error_text.h"
#include "platform/sqlite/sql_text.h"
#include "platform/sqlite/sqlite_database.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

namespace {

// SQLite limits the bound variables of one statement and each saying id takes one, so the ids are
// sent in slices of this size.
constexpr int kNotesBatch = 500;

QString withoutDirectionMarks(QString text) {
    // The marks go before the trim: trimmed() does not count them as space, so one at the edge
    // would shield the blanks behind it.
    text.remove(QChar(0x200F));
    text.remove(QChar(0x200E));
    return text.trimmed();
}

QRegularExpression unicodeRe(const QString& pattern) {
    // With this option \s also matches Unicode spaces such as U+00A0.
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

}  // namespace

SayingsRepository::SayingsRepository(SayingsPack& pack) : m_pack(pack) {}

SayingsRepository& SayingsRepository::instance() { return Registry::instance().find<SayingsRepository>(); }

QString SayingsRepository::sectionWords(const QString& title) {
    static const QRegularExpression quoted(QStringLiteral("﴿(.*?)﴾"));
    static const QRegularExpression tatweelHamza(QStringLiteral("\\x{0640}([\\x{064B}-\\x{0652}]*)\\x{0654}"));
    static const QRegularExpression superscriptAlef(QStringLiteral("[\\x{0640} ]\\x{0670}\\x{2060}?"));
    static const QRegularExpression alefHamzaAbove(QStringLiteral("\\x{0627}([\\x{064B}-\\x{0652}]*)\\x{0654}"));
    static const QRegularExpression alefHamzaBelow(QStringLiteral("\\x{0627}([\\x{064B}-\\x{0652}]*)\\x{0655}"));
    static const QRegularExpression wawHamza(QStringLiteral("\\x{0648}([\\x{064B}-\\x{0652}]*)\\x{0654}"));
    static const QRegularExpression yehHamza(QStringLiteral("\\x{064A}([\\x{064B}-\\x{0652}]*)\\x{0654}"));
    static const QRegularExpression ayahEnd(unicodeRe(QStringLiteral("\\s*\\x{06DD}\\s*([\\x{0660}-\\x{0669}]+)")));
    static const QRegularExpression trailingNumber(
        unicodeRe(QStringLiteral("\\s*\\(?\\s*[0-9\\x{0660}-\\x{0669}]+\\s*\\)?\\s*\\z")));
    static const QRegularExpression signs(QStringLiteral("[\\x{0640}\\x{06D6}-\\x{06ED}\\x{2060}\\x{200C}\\x{200D}]"));
    static const QRegularExpression spaces(unicodeRe(QStringLiteral("\\s+")));

    // Only the first quotation is taken; a title without ornate parentheses leaves t empty, and so
    // the result.
    const QRegularExpressionMatch m = quoted.match(title);
    QString t = m.hasMatch() ? m.captured(1) : QString();
    // Has to run before the signs are removed, because that step deletes the tatweel this pattern
    // needs to find the hamza's seat.
    t.replace(tatweelHamza, QStringLiteral("ئ\\1"));
    t.replace(superscriptAlef, QString(QChar(0x0670)));
    // Letter variants are folded before the hamza rules, which know only U+0627, U+0648 and
    // U+064A; a U+0671 or U+06CC left as it is would not join with its hamza.
    t.replace(QChar(0x06CC), QChar(0x064A));
    // U+06E1 lies inside the range that signs deletes, so it becomes an ordinary sukun first, or
    // the word would lose it.
    t.replace(QChar(0x06E1), QChar(0x0652));
    t.replace(QChar(0x0671), QChar(0x0627));
    t.replace(QChar(0x08F0), QChar(0x064B));
    t.replace(QChar(0x08F1), QChar(0x064C));
    t.replace(QChar(0x08F2), QChar(0x064D));
    // Vowels may stand between letter and hamza: U+0627 U+064E U+0654 becomes the single letter
    // with hamza followed by U+064E.
    t.replace(alefHamzaAbove, QStringLiteral("أ\\1"));
    t.replace(alefHamzaBelow, QStringLiteral("إ\\1"));
    t.replace(wawHamza, QStringLiteral("ؤ\\1"));
    t.replace(yehHamza, QStringLiteral("ئ\\1"));
    // The ayah sign and its number become a number in parentheses, which the next step drops at
    // the end of the quotation; one in the middle stays as (n).
    t.replace(ayahEnd, QStringLiteral(" (\\1)"));
    t.remove(trailingNumber);
    t.remove(signs);
    t.replace(spaces, QStringLiteral(" "));
    return t.trimmed();
}

QCoro::Task<QList<SayingSection>> SayingsRepository::forAyah(int surah, int ayah) {
    // Reset before any early return, so that a call that reads no notes reports 0.
    m_noteStatements = 0;
    QList<SayingSection> sections;
    try {
        const std::shared_ptr<SqliteDatabase> db = co_await m_pack.database();
        if (!db) co_return sections;
        const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
        if (hafs.isEmpty()) co_return sections;
        QVariantList args{surah};
        for (int h : hafs) args.append(h);
        // DISTINCT keeps a saying linked to several of the Hafs numbers from coming twice, and the
        // order by id decides how the sections below are cut. The surah is bound first, as in the
        // SQL.
        const SqlRows rows = db->rawQuery(
            QStringLiteral("SELECT DISTINCT s.id, s.text, s.section_id, ss.title, ss.kind FROM sayings_by_ayah b "
                           "JOIN sayings s ON s.id = b.saying_id JOIN saying_sections ss ON ss.id = s.section_id "
                           "WHERE b.surah = ? AND b.ayah IN (%1) ORDER BY s.id")
                .arg(placeholders(hafs.size())),
            args);
        if (rows.isEmpty()) co_return sections;

        QHash<qint64, QList<SayingNote>> notes;
        // 1200 sayings give starts 0, 500 and 1000: three statements, the last with 200 ids.
        for (qsizetype start = 0; start < rows.size(); start += kNotesBatch) {
            QVariantList ids;
            for (qsizetype i = start; i < std::min(rows.size(), start + kNotesBatch); ++i)
                ids.append(rows[i].value(QStringLiteral("id")));
            ++m_noteStatements;
            const SqlRows noteRows =
                db->rawQuery(QStringLiteral("SELECT saying_id, n, kind, text FROM saying_notes WHERE saying_id IN (%1) "
                                            "ORDER BY saying_id, n")
                                 .arg(placeholders(ids.size())),
                             ids);
            // Rows arrive ordered by n within a saying, so each list is in note order. A NULL kind
            // reads as an empty string and makes a plain note.
            for (const SqlRow& note : noteRows)
                notes[note.value(QStringLiteral("saying_id")).toLongLong()].append(
                    SayingNote{note.value(QStringLiteral("n")).toLongLong(),
                               withoutDirectionMarks(note.value(QStringLiteral("text")).toString()),
                               note.value(QStringLiteral("kind")).toString() == QLatin1String("commentary")});
        }

        std::optional<qint64> previousSection;
        for (const SqlRow& row : rows) {
            const qint64 id = row.value(QStringLiteral("id")).toLongLong();
            const qint64 section = row.value(QStringLiteral("section_id")).toLongLong();
            Saying saying{withoutDirectionMarks(row.value(QStringLiteral("text")).toString()), notes.value(id)};
            // Only neighbours are merged: sections A, B, A give three entries, which keeps the
            // sayings in id order. A set previousSection also means that sections is not empty, as
            // last() requires.
            if (previousSection && *previousSection == section) {
                sections.last().sayings.append(saying);
            } else {
                sections.append(SayingSection{sectionWords(row.value(QStringLiteral("title")).toString()),
                                              row.value(QStringLiteral("kind")).toString().trimmed(),
                                              {saying}});
            }
            previousSection = section;
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[SayingsRepository] sayings of %1:%2 unreadable: %3")
                                  .arg(surah)
                                  .arg(ayah)
                                  .arg(errorText(std::current_exception()));
        // A fresh list is returned, so sections gathered before the failure are dropped.
        co_return QList<SayingSection>();
    }
    co_return sections;
}
