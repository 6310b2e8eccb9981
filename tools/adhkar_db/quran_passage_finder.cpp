/*
 * Finds runs of whole ayahs inside adhkar texts and writes them out as a JSON table. The Qalun
 * ayahs are folded once into one string of letters per surah; each Quran run of an entry is folded
 * the same way and searched for there, and a hit counts only if it starts and ends where ayahs do.
 * The matches gather in a QuranPassageTable, whose toJson stores each passage once and gives every
 * entry records that point at passages by id. Failures to read, parse or write are thrown as
 * std::runtime_error.
 */
#include "tools/adhkar_db/quran_passage_finder.h"

#include "features/adhkar/adhkar_quran_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

[[noreturn]] void passageFailure(const QString& message) { throw std::runtime_error(message.toStdString()); }

// One surah's ayahs folded and joined, with where each ayah starts; the
// last start is the end of the surah.
struct FoldedSurah {
    int surah = 0;
    QString letters;
    // Holds one element more than ayahs, so ayahs[i] covers starts[i] up to starts[i + 1]. Ayahs
    // folding to 5, 3 and 4 letters give starts 0, 5, 8, 12.
    QList<qsizetype> starts;
    QList<int> ayahs;
};

std::map<int, FoldedSurah> foldQuran(const QList<QalunAyah>& quran) {
    std::map<int, FoldedSurah> surahs;
    // The ayahs of a surah are joined in list order, so they must come in reading order for a span
    // over several of them to match.
    for (const QalunAyah& a : quran) {
        FoldedSurah& s = surahs[a.surah];
        s.surah = a.surah;
        s.starts << s.letters.size();
        s.ayahs << a.ayah;
        s.letters += quranMatchFolding(a.text);
    }
    for (auto& [number, s] : surahs) s.starts << s.letters.size();
    return surahs;
}

struct AyahSpan {
    int surah = 0, first = 0, last = 0;
};

// The first span of whole ayahs whose letters are exactly these.
std::optional<AyahSpan> wholeAyahsOf(const QString& letters, const std::map<int, FoldedSurah>& quran) {
    // An empty string would be found at 0 and give i = j = 0, so the return below would read
    // ayahs[-1].
    if (letters.isEmpty()) return std::nullopt;
    // When the same words stand in several places, the lowest surah number wins, then the earliest
    // position in it.
    for (const auto& [number, s] : quran) {
        // The search moves on by one letter, not by the whole length, because a hit in the middle
        // of an ayah may overlap one that lies on the boundaries.
        for (qsizetype at = s.letters.indexOf(letters); at >= 0; at = s.letters.indexOf(letters, at + 1)) {
            const auto first = std::ranges::find(s.starts, at);
            const auto last = std::ranges::find(s.starts, at + letters.size());
            if (first == s.starts.end() || last == s.starts.end()) continue;
            // With starts 0, 5, 8, 12, a hit at 5 of 7 letters ends at 12, so i = 1 and j = 3, and
            // the span runs from ayahs[1] to ayahs[2].
            const auto i = first - s.starts.begin(), j = last - s.starts.begin();
            return AyahSpan{number, s.ayahs[i], s.ayahs[j - 1]};
        }
    }
    return std::nullopt;
}

// The basmala as the Qalun text writes it: the Qalun count gives it no ayah
// of its own, but an-Naml 30 quotes it whole.
QString qalunBasmala(const QList<QalunAyah>& quran) {
    for (const QalunAyah& a : quran) {
        if (a.surah != 27 || a.ayah != 30) continue;
        const qsizetype at = a.text.indexOf(QStringLiteral("بِسْمِ"));
        // The end is counted from the cut at `at`, so it serves directly as the length of the
        // basmala.
        if (const auto end = at < 0 ? std::nullopt : adhkarBasmalaEnd(a.text.mid(at))) return a.text.mid(at, *end);
    }
    passageFailure(QStringLiteral("the Qalun text has no basmala in an-Naml 30"));
}

}  // namespace

QString quranMatchFolding(const QString& text) {
    // A yeh seat carrying a small alef inside a word reads as an alef,
    // which the skeleton drops (the Qalun «مَوْلَيٰنَا» is the adhkar's
    // «مَوْلَانَا»); at the end of a word it stays a yeh («عَلَىٰ», «عَلَى»).
    const auto isLetter = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0621 && u <= 0x064A) || u == 0x0671;
    };
    QString seated;
    seated.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // U+0649 and U+064A are the two yeh forms and U+0670 is the small alef. Only the pair is
        // looked at; a plain yeh is kept as it is.
        if ((u == 0x0649 || u == 0x064A) && i + 1 < text.size() && text[i + 1].unicode() == 0x0670) {
            qsizetype next = i + 2;
            // Further marks may stand between the small alef and the next letter. A space or the
            // end of the text stops the scan on a non-letter, which is how the end of a word is
            // told.
            while (next < text.size() && !isLetter(text[next]) && text[next].category() == QChar::Mark_NonSpacing)
                ++next;
            if (next < text.size() && isLetter(text[next])) {
                // Drops both characters: this step passes the seat and the loop's own step passes
                // the small alef.
                ++i;
                continue;
            }
        }
        seated += text[i];
    }
    // The skeleton keeps neither marks nor spaces, so the seats have to be settled before it is
    // taken.
    QString letters = adhkarQuranSkeleton(seated);
    // A hamza on a waw seat beside a waw is written with one waw in the
    // Qalun text («يَـُٔودُهُۥ») and two in the adhkar («يَؤُودُهُ»).
    letters.replace(QStringLiteral("وو"), QStringLiteral("و"));
    return letters;
}

QList<QalunAyah> readQalunText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        passageFailure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        passageFailure(QStringLiteral("%1 is not the Qalun ayah list").arg(path));
    QList<QalunAyah> ayahs;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        QalunAyah a{o.value(QStringLiteral("sura_no")).toInt(), o.value(QStringLiteral("aya_no")).toInt(),
                    o.value(QStringLiteral("aya_text")).toString().trimmed()};
        // An absent or wrongly typed value reads as 0 or as an empty string, so it ends up here
        // too. The number in the message is the record's place in the file, counted from 1.
        if (a.surah < 1 || a.ayah < 1 || a.text.isEmpty())
            passageFailure(QStringLiteral("%1: ayah %2 has no surah, number or text").arg(path).arg(ayahs.size() + 1));
        ayahs << a;
    }
    if (ayahs.isEmpty()) passageFailure(QStringLiteral("%1 holds no ayahs").arg(path));
    return ayahs;
}

// Surah 2, ayahs 253 to 254 gives q002_253_254. The id depends on the span alone, so entries
// quoting the same ayahs share one passage.
QString FoundPassage::passageId() const {
    return QStringLiteral("q%1_%2_%3")
        .arg(surah, 3, 10, QLatin1Char('0'))
        .arg(firstAyah, 3, 10, QLatin1Char('0'))
        .arg(lastAyah, 3, 10, QLatin1Char('0'));
}

QStringList QuranPassageTable::wholeQuranKeys() const {
    QStringList keys;
    // An entry with several matched runs is listed once, in the order of its first match.
    for (const FoundPassage& f : found)
        if (f.wholeEntry && !keys.contains(f.entryKey)) keys << f.entryKey;
    return keys;
}

QuranPassageTable findQuranPassages(const QList<AdhkarSourceText>& entries, const QList<QalunAyah>& quran) {
    const std::map<int, FoldedSurah> folded = foldQuran(quran);
    QuranPassageTable table;
    table.basmala = qalunBasmala(quran);
    for (const AdhkarSourceText& entry : entries) {
        // Without brackets, a text is Quran only as a whole after its prose
        // head; the reader cuts it so once the entry is marked as Quran.
        const bool bracketed = hasQuranicSpan(entry.text);
        const QList<AdhkarTextRun> runs = adhkarQuranRuns(entry.text, !bracketed);
        QList<FoundPassage> found;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            // Prose runs are passed over but still counted in i, so the index fits the full list
            // the reader gets.
            if (!runs[i].isQuran) continue;
            QString text = runs[i].text;
            const auto basmalaEnd = adhkarBasmalaEnd(text);
            // The basmala goes before matching, since the surahs' ayahs do not include it:
            // al-Ikhlas with its basmala then matches 112:1-4. A run that is nothing but a basmala
            // folds to no letters and finds no span. The run key below is still taken from the
            // uncut text.
            if (basmalaEnd) text = text.mid(*basmalaEnd);
            const auto span = wholeAyahsOf(quranMatchFolding(text), folded);
            if (!span) continue;
            found << FoundPassage{entry.key,   i,          adhkarRunKey(runs[i].text), span->surah,
                                  span->first, span->last, basmalaEnd.has_value(),     !bracketed};
        }
        table.found << found;
    }
    return table;
}

QJsonObject QuranPassageTable::toJson(const QList<QalunAyah>& quran) const {
    QJsonObject passages, entries;
    for (const FoundPassage& f : found) {
        const QString id = f.passageId();
        if (!passages.contains(id)) {
            QJsonArray ayahs;
            for (const QalunAyah& a : quran)
                if (a.surah == f.surah && a.ayah >= f.firstAyah && a.ayah <= f.lastAyah) ayahs << a.text;
            passages.insert(id, QJsonObject{{QStringLiteral("s"), f.surah},
                                            {QStringLiteral("a"), f.firstAyah},
                                            {QStringLiteral("z"), f.lastAyah},
                                            {QStringLiteral("t"), ayahs}});
        }
        QJsonObject record{{QStringLiteral("i"), f.run}, {QStringLiteral("k"), f.runKey}, {QStringLiteral("p"), id}};
        // Written only when true; a reader takes the absent key as false.
        if (f.basmala) record.insert(QStringLiteral("b"), true);
        // value() hands back a copy, or an empty array for a new entry, so the list is extended
        // and then inserted again.
        QJsonArray records = entries.value(f.entryKey).toArray();
        records << record;
        entries.insert(f.entryKey, records);
    }
    return QJsonObject{{QStringLiteral("passages"), passages},
                       {QStringLiteral("entries"), entries},
                       {QStringLiteral("basmala"), basmala}};
}

void writeQuranPassageTable(const QuranPassageTable& table, const QList<QalunAyah>& quran, const QString& path) {
    // The table is written beside its target, so a failed write leaves the earlier table as it
    // was.
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        passageFailure(QStringLiteral("cannot write %1: %2").arg(part, file.errorString()));
    const QByteArray bytes = QJsonDocument(table.toJson(quran)).toJson(QJsonDocument::Compact);
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        passageFailure(QStringLiteral("cannot write %1: %2").arg(part, file.errorString()));
    file.close();
    // QFile::rename does not replace an existing file, so the old table has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) passageFailure(QStringLiteral("cannot move %1 into place").arg(path));
}
