/*
 * Reads the word positions at which a printed Mushaf's surahs, ayahs, pages, lines and juz begin,
 * and matches that word count to the text's own words. The lists are loaded first; the alignment
 * then walks the ayahs once, in text order, building two tables together: from a text word to its
 * layout words, and from a layout word back to the text. The walk relies on the next layout word
 * always being the current length of the second table. A mismatch throws instead of being patched,
 * since one miscounted word would shift every later line.
 */
#include "tools/mushaf_pages/mushaf_print_layout.h"

#include <QDir>
#include <QFile>

namespace {

constexpr QChar kQuarterMark(0x06DE);

std::vector<int> readList(const QDir& dir, const char* name, size_t count) {
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) throw MushafSettingError(QStringLiteral("cannot read ") + file.fileName());
    std::vector<int> out;
    int lineNumber = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++lineNumber;
        // Trimming also drops the carriage return of a CRLF file. Blank lines are skipped but
        // still counted, so the number in the error matches an editor's.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        bool ok = false;
        const int v = line.toInt(&ok);
        // Equal neighbours are refused too, so the list is strictly increasing and its last entry
        // is its largest.
        if (!ok || v < 0 || (!out.empty() && v <= out.back()))
            throw MushafSettingError(QStringLiteral("%1 line %2: \"%3\" is not a position after the one before it")
                                         .arg(file.fileName())
                                         .arg(lineNumber)
                                         .arg(QString::fromLatin1(line)));
        out.push_back(v);
    }
    // The exact count catches a truncated list and means none comes back empty, which the later
    // calls to back() depend on.
    if (out.size() != count)
        throw MushafSettingError(
            QStringLiteral("%1 holds %2 positions, not %3").arg(file.fileName()).arg(out.size()).arg(count));
    return out;
}

// The letters of a word without its vowels, signs and tatweel, so that a
// word is recognised however it is voweled.
QString lettersOf(const QString& word) {
    QString out;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        // The gap between the first two ranges leaves out tatweel (0640), and starting the third
        // at 0671 leaves out the superscript alef (0670). Hamza forms stay distinct, so the table
        // below must spell them as the text does.
        if ((u >= 0x0621 && u <= 0x063A) || (u >= 0x0641 && u <= 0x064A) || (u >= 0x0671 && u <= 0x06D3)) out += c;
    }
    return out;
}

// The ayahs where the layout's word list writes two words of the text as
// one, or one as two, named by the letters of the two parts.
struct WordJoin {
    int surah, ayah;
    const char16_t* first;
    const char16_t* second;
    bool layoutJoins;  // else the layout splits the text's word
};
constexpr WordJoin kWordJoins[] = {
    {7, 97, u"\u0623\u0648", u"\u0623\u0645\u0646", true},                           // أو أمن
    {15, 7, u"\u0644\u0648", u"\u0645\u0627", true},                                 // لو ما
    {15, 32, u"\u0645\u0627", u"\u0644\u0643", false},                               // ما لك
    {37, 17, u"\u0623\u0648", u"\u0621\u0627\u0628\u0627\u0624\u0646\u0627", true},  // أو ءاباؤنا
    {56, 51, u"\u0623\u0648", u"\u0621\u0627\u0628\u0627\u0624\u0646\u0627", true},  // أو ءاباؤنا
};

}  // namespace

MushafPrintLayout readMushafPrintLayout(const QString& folder) {
    const QDir dir(folder);
    MushafPrintLayout l;
    l.surahStarts = readList(dir, "surah_starts.txt", 114);
    l.ayahStarts = readList(dir, "ayah_starts.txt", 6214);
    l.pageStarts = readList(dir, "page_starts.txt", 604);
    l.lineStarts = readList(dir, "line_starts.txt", 8820);
    l.juzStarts = readList(dir, "juz_starts.txt", 30);
    return l;
}

MushafPrintAlignment::MushafPrintAlignment(const MushafPrintLayout& layout, const std::vector<SourceAyah>& ayahs) {
    if (layout.ayahStarts.size() != ayahs.size())
        throw MushafSettingError(
            QStringLiteral("the layout has %1 ayahs, the text %2").arg(layout.ayahStarts.size()).arg(ayahs.size()));
    m_spans.resize(ayahs.size());
    // Counts the surahs opened so far, and so indexes the start of the next one.
    size_t surah = 0;
    for (size_t i = 0; i < ayahs.size(); ++i) {
        const SourceAyah& a = ayahs[i];
        const QString where = QStringLiteral("%1:%2").arg(a.surah).arg(a.ayah);
        const int start = layout.ayahStarts[i];
        // The words of a basmala that the layout counts before a surah's
        // first ayah belong to no ayah.
        if (a.ayah == 1) {
            // A surah may start exactly at its first ayah; the loop below then adds nothing. With
            // a surah start of 0 and a first ayah at 4, words 0 to 3 become basmala words.
            if (surah >= layout.surahStarts.size() || layout.surahStarts[surah] > start)
                throw MushafSettingError(
                    QStringLiteral("the layout starts surah %1 after its first ayah").arg(a.surah));
            for (int w = layout.surahStarts[surah]; w < start; ++w) {
                Start s;
                s.placeable = true;
                s.basmala = true;
                s.ayahIndex = int(i);
                if (int(m_starts.size()) != w)
                    throw MushafSettingError(QStringLiteral("the layout skips words before ") + where);
                m_starts.push_back(s);
            }
            ++surah;
        }
        if (int(m_starts.size()) != start)
            throw MushafSettingError(QStringLiteral("the layout's words before %1 do not add up").arg(where));
        // The text's words less its ۞, which the layout does not count.
        std::vector<int> lexical;
        for (int w = 0; w < a.words.size(); ++w)
            if (a.words[w] != QString(kQuarterMark)) lexical.push_back(w);
        // The last ayah has no following start to measure against, so its count is taken from the
        // text itself.
        const int next = i + 1 < ayahs.size() ? layout.ayahStarts[i + 1] : -1;
        int count = next < 0 ? int(lexical.size()) : next - start;
        // layout word k covers lexical words [from[k], to[k]]
        std::vector<int> from, to;
        const WordJoin* join = nullptr;
        for (const WordJoin& j : kWordJoins)
            if (j.surah == a.surah && j.ayah == a.ayah) join = &j;
        if (!join) {
            if (count != int(lexical.size()))
                throw MushafSettingError(QStringLiteral("%1 has %2 words in the layout and %3 in the text")
                                             .arg(where)
                                             .arg(count)
                                             .arg(lexical.size()));
            for (int k = 0; k < count; ++k) from.push_back(k), to.push_back(k);
        } else {
            const QString first = QString::fromUtf16(join->first), second = QString::fromUtf16(join->second);
            int at = -1;
            for (int k = 0; k < int(lexical.size()) && at < 0; ++k) {
                const QString here = lettersOf(a.words[lexical[k]]);
                if (join->layoutJoins
                        ? here == first && k + 1 < int(lexical.size()) && lettersOf(a.words[lexical[k + 1]]) == second
                        : here == first + second)
                    at = k;
            }
            // Joining two text words leaves the layout one word short of the text, splitting one
            // leaves it one over.
            const int expected = int(lexical.size()) + (join->layoutJoins ? -1 : 1);
            if (at < 0 || count != expected)
                throw MushafSettingError(
                    QStringLiteral("%1: the layout's words cannot be matched to the text's letters").arg(where));
            // Here t is the next text word not yet covered. Joining at 1 among five words gives
            // [0,0] [1,2] [3,3] [4,4]. Splitting at 1 among three gives [0,0] [1,1] [1,1] [2,2]:
            // the repeat leaves t alone because the first part already moved it on.
            for (int k = 0, t = 0; k < count; ++k) {
                if (join->layoutJoins && t == at) {
                    from.push_back(t), to.push_back(t + 1), t += 2;
                } else if (!join->layoutJoins && k == at + 1) {
                    from.push_back(at), to.push_back(at);  // the second part of the split word
                } else {
                    from.push_back(t), to.push_back(t), ++t;
                }
            }
        }
        // A ۞ is absent from lexical, so its span keeps the default of -1.
        m_spans[i].assign(a.words.size(), PrintWordSpan{});
        for (int k = 0; k < count; ++k)
            for (int t = from[k]; t <= to[k]; ++t) {
                PrintWordSpan& s = m_spans[i][lexical[t]];
                // A split word is visited twice: first stays at its first part while last moves on
                // to the second. Two joined words both get the same single layout word.
                if (s.first < 0) s.first = start + k;
                s.last = start + k;
            }
        for (int k = 0; k < count; ++k) {
            Start s;
            s.ayahIndex = int(i);
            // A repeated from marks the second part of a split word, where no line can begin.
            s.placeable = k == 0 || from[k] != from[k - 1];
            // A ۞ right before the word opens the line with it.
            int w = lexical[from[k]];
            // For the words ۞ A B, the layout word of A steps back to index 0 and gets word 1,
            // while that of B gets word 3.
            if (w > 0 && a.words[w - 1] == QString(kQuarterMark)) --w;
            s.word = w + 1;
            m_starts.push_back(s);
        }
        // The step back above covers a single mark, so a mark at the ayah's end, or the first of
        // two in a row, would belong to no word's start.
        for (int w = 0; w < a.words.size(); ++w)
            if (a.words[w] == QString(kQuarterMark) &&
                (w + 1 >= a.words.size() || a.words[w + 1] == QString(kQuarterMark)))
                throw MushafSettingError(where + QStringLiteral(" has a ۞ before no word"));
    }
    m_wordCount = int(m_starts.size());
    if (surah != layout.surahStarts.size())
        throw MushafSettingError(QStringLiteral("the layout has surahs the text lacks"));
    // Checking the last entry is enough because the lists increase.
    if (layout.lineStarts.back() >= m_wordCount || layout.pageStarts.back() >= m_wordCount)
        throw MushafSettingError(QStringLiteral("the layout's lines run past the text"));
}

MushafPrintAlignment::Start MushafPrintAlignment::startAt(int layoutWord) const {
    // An out-of-range position gives a default Start, which is not placeable, so callers need to
    // test that before using its ayah or word.
    if (layoutWord < 0 || layoutWord >= int(m_starts.size())) return {};
    return m_starts[layoutWord];
}
