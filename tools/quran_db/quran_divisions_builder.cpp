/*
 * Places 480 thumns by weighing the ayahs' printed marks against a list of ids, then writes them
 * as JSON. Both entry points go through the same steps: the text is read into a list indexed by
 * absolute ayah id, the two id lists are cut out of a source file, and each hizb is settled apart
 * from the others by a small dynamic programme. That shared id ties the sources together, so the
 * readers check the numbering before an id is used as an index. A source that fails a check
 * throws, and the output is written as the last step.
 */
#include "tools/quran_db/quran_divisions_builder.h"

#include "platform/base/atomic_file.h"
#include "tools/quran_db/quran_db_builder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr QChar kDivisionMark(0x06DE);
constexpr int kHizbs = 60;
constexpr int kThumnsPerHizb = 8;
// The opening words a thumn is known by: as many as the lists of the print
// give, never more than the ayah has.
constexpr int kNameWords = 3;

[[noreturn]] void fail(const QString& message) { throw QuranDbError(message.toStdString()); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// One ayah of the text. Zero and the empty string stand for a missing value, which is why readText
// refuses them.
struct Ayah {
    int surah = 0;
    int ayah = 0;
    int juz = 0;
    int page = 0;
    QString surahName;
    QString text;
    bool marked = false;
};

// Index 0 stands empty, so that an ayah's absolute id is its index.
QList<Ayah> readText(const QString& path) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        fail(QStringLiteral("%1: not an array of ayahs").arg(path));
    // The one default element is the empty index 0, so size() is the id the next ayah must have.
    QList<Ayah> ayahs(1);
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        // The first object must carry id 1, the next 2, and so on. A missing or non-numeric id
        // reads as 0, which the size here cannot be, so it fails as well.
        if (o.value(QStringLiteral("id")).toInt() != ayahs.size())
            fail(QStringLiteral("%1: ayah ids do not count up at %2").arg(path).arg(ayahs.size()));
        Ayah a;
        a.surah = o.value(QStringLiteral("sura_no")).toInt();
        a.ayah = o.value(QStringLiteral("aya_no")).toInt();
        a.juz = o.value(QStringLiteral("jozz")).toInt();
        // An ayah over two pages ("12-13") opens on the first.
        a.page = o.value(QStringLiteral("page"))
                     .toString()
                     .section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0)
                     .toInt();
        a.surahName = o.value(QStringLiteral("sura_name_ar")).toString();
        // U+200F is the invisible right-to-left mark. It is taken out so that it cannot stick to a
        // word of the thumn's name.
        a.text = o.value(QStringLiteral("aya_text")).toString().remove(QChar(0x200F));
        a.marked = a.text.contains(kDivisionMark);
        // toInt() and toString() give 0 and an empty string for an absent key or a wrong type, so
        // this one test catches both. A page stored as a number instead of a string fails here
        // too.
        if (a.surah < 1 || a.ayah < 1 || a.juz < 1 || a.page < 1 || a.surahName.isEmpty() || a.text.isEmpty())
            fail(QStringLiteral("%1: ayah %2 lacks a field").arg(path).arg(ayahs.size()));
        ayahs.append(a);
    }
    // The placeholder counts in the size, so one ayah gives 2.
    if (ayahs.size() < 2) fail(QStringLiteral("%1: no ayahs").arg(path));
    return ayahs;
}

// Finds the array by its TypeScript declaration and takes each run of digits between the brackets,
// over several lines if need be. For a count of 60 the list must hold 62 numbers: 0, the sixty
// openings and the closing id. The 0 is dropped, so entry n - 1 is where division n opens and
// entry n is where it ends, for the last one too.
QList<int> readIdList(const QString& text, const char* name, qsizetype count) {
    const QRegularExpression list(
        QStringLiteral(R"(export const %1\s*:\s*AyahId\[\]\s*=\s*\[([^\]]*)\])").arg(QLatin1String(name)));
    const auto m = list.match(text);
    if (!m.hasMatch()) fail(QStringLiteral("no %1 in the lists").arg(QLatin1String(name)));
    QList<int> ids;
    static const QRegularExpression number(QStringLiteral(R"(\d+)"));
    for (auto it = number.globalMatch(m.captured(1)); it.hasNext();) ids.append(it.next().captured(0).toInt());
    // The lists open with a placeholder 0 and close past the last ayah.
    if (ids.size() != count + 2 || ids.first() != 0)
        fail(QStringLiteral("%1 holds %2 entries, not %3").arg(QLatin1String(name)).arg(ids.size() - 2).arg(count));
    ids.removeFirst();
    return ids;
}

// The "surah:ayah" form used in the decisions, which the test searches for word by word.
QString place(const Ayah& a) { return QStringLiteral("%1:%2").arg(a.surah).arg(a.ayah); }

// The words the thumn opens with, as printed: from the mark on, where the
// print draws one inside the ayah, without the mark and the ayah number
// that closes the ayah.
QString openingWords(const Ayah& a) {
    QString text = a.text;
    // The number that closes an ayah follows a no-break space, so the last one is where the words
    // end. It is cut before the mark is looked for, so that a mark with nothing but the number
    // after it leaves no words and reaches the fallback below.
    const qsizetype number = text.lastIndexOf(QChar(0x00A0));
    if (number > 0) text.truncate(number);
    const qsizetype mark = text.indexOf(kDivisionMark);
    if (mark >= 0) text = text.mid(mark + 1);
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A mark at the very end of an ayah opens the thumn with the next one.
    if (words.isEmpty()) words = a.text.simplified().remove(kDivisionMark).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.mid(0, kNameWords).join(QLatin1Char(' '));
}

// Where the eight thumns of one hizb open: `eighths` are the list's places
// (the first is the hizb's opening), `marks` the print's marks after it,
// `end` the next hizb's opening. Each of the eighths after the first takes
// at most one mark, in order, from between its neighbours in the list;
// first as many marks as can be taken, then the least distance in ayahs.
std::array<int, kThumnsPerHizb> matchMarks(const std::array<int, kThumnsPerHizb>& eighths, const QList<int>& marks,
                                           int end) {
    // The best way found to place the eighths up to one of them, given where that one stands.
    // While `reached` is false no valid way is known and the other values mean nothing.
    struct Choice {
        bool reached = false;
        int matched = 0;
        int distance = 0;
        int from = -1;  // the previous eighth's choice
    };
    // choice 0: the list's place; choice i + 1: marks[i].
    const int choices = int(marks.size()) + 1;
    // Row j is the eighth and column c its choice. Each cell needs just the row before it, so the
    // rows are filled in order.
    std::vector<std::vector<Choice>> best(kThumnsPerHizb, std::vector<Choice>(choices));
    const auto position = [&](int j, int c) { return c == 0 ? eighths[j] : marks[c - 1]; };
    // The first eighth has this single choice, which pins the thumn to the hizb's opening whatever
    // marks follow.
    best[0][0] = {true, 0, 0, -1};
    for (int j = 1; j < kThumnsPerHizb; ++j) {
        // The bounds are the list's places, not the chosen ones, and both are exclusive. With
        // eighths listed at 100, 110 and 120, the middle one may take a mark from 101 to 119; a
        // mark at 120 is left to its neighbour. The last eighth is bounded by the next hizb.
        const int low = eighths[j - 1];
        const int high = j + 1 < kThumnsPerHizb ? eighths[j + 1] : end;
        for (int c = 0; c < choices; ++c) {
            const int at = position(j, c);
            if (c > 0 && (at <= low || at >= high)) continue;
            for (int p = 0; p < choices; ++p) {
                const Choice& before = best[j - 1][p];
                // Openings must rise strictly, so two thumns cannot share an ayah. If the list's
                // own places rise strictly, taking the list throughout is a path that is always
                // reached.
                if (!before.reached || position(j - 1, p) >= at) continue;
                // Two neighbours that both stand on marks take them in rising order, so one mark
                // cannot serve twice.
                if (c > 0 && p > 0 && p >= c) continue;
                // Only a mark can add distance, since the list's place lies 0 from itself.
                const Choice next{true, before.matched + (c > 0 ? 1 : 0), before.distance + std::abs(at - eighths[j]),
                                  p};
                Choice& here = best[j][c];
                // Matches count before distance: two marks at a total of 5 ayahs beat one mark at
                // 0. On a full tie the way found first stays.
                if (!here.reached || next.matched > here.matched ||
                    (next.matched == here.matched && next.distance < here.distance))
                    here = next;
            }
        }
    }
    // Picks the end of the best path by the same order. On a tie the list's place wins over a
    // mark, and an earlier mark over a later one.
    int c = 0;
    for (int k = 1; k < choices; ++k) {
        const Choice& a = best[kThumnsPerHizb - 1][k];
        const Choice& b = best[kThumnsPerHizb - 1][c];
        if (a.reached && (!b.reached || a.matched > b.matched || (a.matched == b.matched && a.distance < b.distance)))
            c = k;
    }
    std::array<int, kThumnsPerHizb> opening{};
    // Walks the path backwards. The position must be read before c moves on to the previous
    // eighth's choice; the -1 stored in the first row ends the chain and is not used as an index.
    for (int j = kThumnsPerHizb - 1; j >= 0; --j) {
        opening[j] = position(j, c);
        c = best[j][c].from;
    }
    return opening;
}

QuranDivisions place(const QList<Ayah>& text, const QString& listsPath) {
    // The size less the placeholder, which is the id of the last ayah.
    const int last = int(text.size()) - 1;
    const QString lists = QString::fromUtf8(readAll(listsPath));
    const QList<int> hizbs = readIdList(lists, "HizbList", kHizbs);
    const QList<int> eighths = readIdList(lists, "HizbEighthList", kHizbs * kThumnsPerHizb);
    // The closing ids must be one past the last ayah, because the hizbs are handled as half-open
    // ranges. This also ties the lists to a text of the same length.
    if (hizbs.last() != last + 1 || eighths.last() != last + 1)
        fail(QStringLiteral("the lists do not close after ayah %1").arg(last));

    QuranDivisions out;
    QuranDivisionsResult& result = out.report;
    const auto thumnPlace = [&](int id, int at) {
        const Ayah& a = text[at];
        return ThumnPlace{id, at, a.surah, a.ayah, a.marked};
    };
    for (int id = 1; id <= last; ++id) result.printMarks += text[id].marked ? 1 : 0;
    for (int h = 1; h <= kHizbs; ++h) {
        const int start = hizbs[h - 1];
        const int end = hizbs[h];
        std::array<int, kThumnsPerHizb> listed{};
        // An eighth outside its hizb would break the matching, which looks at the marks of one
        // hizb at a time.
        for (int j = 0; j < kThumnsPerHizb; ++j) {
            listed[j] = eighths[(h - 1) * kThumnsPerHizb + j];
            if (listed[j] < start || listed[j] >= end)
                fail(QStringLiteral("eighth %1 of hizb %2 lies outside the hizb").arg(j + 1).arg(h));
        }
        if (listed[0] != start) fail(QStringLiteral("hizb %1 and its first eighth open apart").arg(h));
        // Two hizbs make a juz: hizbs 1 and 2 give 1, hizbs 59 and 60 give 30.
        const int juz = (h + 1) / 2;
        // A juz opens with every odd hizb, where the text says it does.
        if (h % 2 == 1 && (text[start].juz != juz || (start > 1 && text[start - 1].juz != juz - 1)))
            fail(QStringLiteral("juz %1 does not open with hizb %2 at %3").arg(juz).arg(h).arg(place(text[start])));

        // The opening ayah is left out, since the first eighth already stands there. A mark on it
        // is still counted below through the ayah's own flag.
        QList<int> marks;
        for (int id = start + 1; id < end; ++id)
            if (text[id].marked) marks.append(id);
        const std::array<int, kThumnsPerHizb> opening = matchMarks(listed, marks, end);
        for (int j = 0; j < kThumnsPerHizb; ++j) {
            const int at = opening[j];
            const Ayah& a = text[at];
            // Ids run on through the hizbs: the first thumn of hizb 60 is 59 * 8 + 0 + 1 = 473.
            const int id = (h - 1) * kThumnsPerHizb + j + 1;
            // The three cases exclude each other, so their counters add up to the number of
            // thumns. A marked first ayah of a surah counts as a mark, because the mark is tested
            // first.
            if (a.marked) {
                ++result.atMarks;
                if (at != listed[j]) {
                    ++result.movedToMark;
                    result.decisions.append(
                        QStringLiteral("thumn %1 (hizb %2): at the print's mark %3, not at %4 of the list")
                            .arg(id)
                            .arg(h)
                            .arg(place(a), place(text[listed[j]])));
                }
            } else if (a.ayah == 1) {
                ++result.atSurahOpenings;
            } else {
                // An unmarked hizb opening inside a surah is counted here too, but gets no
                // decision, as the lists must already agree on it.
                ++result.fromList;
                if (j > 0)
                    result.decisions.append(
                        QStringLiteral("thumn %1 (hizb %2): at %3 of the list, where the print draws no mark")
                            .arg(id)
                            .arg(h)
                            .arg(place(a)));
            }
            out.thumns.append(thumnPlace(id, at));
        }
        // What the matching left over. The marks are distinct and so are the openings, so each
        // mark of the hizb is counted once, either as an opening or as dropped.
        for (int m : marks) {
            if (std::find(opening.begin(), opening.end(), m) != opening.end()) continue;
            ++result.droppedMarks;
            out.unplacedMarks.append(thumnPlace(0, m));
            result.decisions.append(
                QStringLiteral("hizb %1: the print's mark at %2 opens no thumn: the hizb's eight are placed without it")
                    .arg(h)
                    .arg(place(text[m])));
        }
    }
    result.thumns = int(out.thumns.size());
    return out;
}

}  // namespace

QuranDivisions placeQuranDivisions(const QString& qalunJson, const QString& qalunLists) {
    return place(readText(qalunJson), qalunLists);
}

// Reads the text itself instead of calling placeQuranDivisions, because the names, surah names and
// pages come from the ayahs, which the divisions do not carry.
QuranDivisionsResult buildQuranDivisions(const QuranDivisionsInputs& in) {
    const QList<Ayah> text = readText(in.qalunJson);
    const QuranDivisions divisions = place(text, in.qalunLists);
    QJsonArray thumns;
    for (const ThumnPlace& p : divisions.thumns) {
        const Ayah& a = text[p.ayahId];
        // Ids start at 1, hence the shift before dividing: thumn 8 is in hizb 1 and thumn 9 in
        // hizb 2. In the same way thumn 9 opens quarter 5, and thumn 17, in hizb 3, opens juz 2.
        const int hizb = (p.id - 1) / kThumnsPerHizb + 1;
        thumns.append(QJsonObject{{QStringLiteral("id"), p.id},
                                  {QStringLiteral("name"), openingWords(a)},
                                  {QStringLiteral("surah"), a.surahName},
                                  {QStringLiteral("surahNumber"), a.surah},
                                  {QStringLiteral("page"), a.page},
                                  {QStringLiteral("hizb"), hizb},
                                  {QStringLiteral("quarter"), (p.id - 1) / 2 + 1},
                                  {QStringLiteral("juz"), (hizb + 1) / 2},
                                  {QStringLiteral("openingAyah"),
                                   QJsonObject{{QStringLiteral("surah"), a.surah}, {QStringLiteral("ayah"), a.ayah}}}});
    }
    writeFileAtomically(in.output,
                        QJsonDocument(QJsonObject{{QStringLiteral("thumuns"), thumns}}).toJson(QJsonDocument::Compact));
    return divisions.report;
}
