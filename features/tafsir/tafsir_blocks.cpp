/*
 * Groups neighbouring entries that share one commentary text, and finds the stretch of such a text
 * that deals with a single ayah. The stretch is sought first by numbers in braces and, only if the
 * text has none, by quotations that match the opening of an ayah. Both searches produce the same
 * kind of section start, and a section runs to the next later start or to the end of the text.
 * Quotations and ayahs are reduced to bare letters before they are compared, since their spelling
 * and marks can differ.
 */
#include "features/tafsir/tafsir_blocks.h"

#include <QRegularExpression>

#include <algorithm>

// Only the last block is compared, so equal texts with another entry between them stay apart.
// Ayahs 1, 2 and 3 with one text become a block with lastAyah 3 and three ids; a gap in the
// numbers does not split it, but a number that fails to rise does. Empty texts are not merged.
QList<TafsirBlock> tafsirBlocks(const QList<TafsirAyah>& entries) {
    QList<TafsirBlock> out;
    for (const TafsirAyah& entry : entries) {
        const QString key = entry.textAr.trimmed();
        if (!out.isEmpty() && !key.isEmpty()) {
            TafsirBlock& last = out.last();
            if (last.first.surah == entry.surah && entry.ayah > last.lastAyah && last.first.textAr.trimmed() == key) {
                last.lastAyah = entry.ayah;
                last.ids.append(entry.id);
                continue;
            }
        }
        out.append(TafsirBlock{entry, entry.ayah, {entry.id}});
    }
    return out;
}

namespace {

// from and to are ayah numbers, both inclusive; start is an offset into the text.
struct Section {
    int from = 0;
    int to = 0;
    int start = 0;
};

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// Accepts one number or a range, in Western or Arabic-Indic digits, with a tatweel, hyphen or en
// dash between: {2} or { 2 - 4 }.
const QRegularExpression& markerPattern() {
    static const QRegularExpression re(
        QStringLiteral("\\{\\s*([0-9\u0660-\u0669]+)(?:\\s*[\u0640\\-\u2013]\\s*([0-9\u0660-\u0669]+))?\\s*\\}"),
        kUnicode);
    return re;
}

// Either ornate bracket may stand at either end, with 1 to 200 characters and no further bracket
// between them.
const QRegularExpression& quotePattern() {
    static const QRegularExpression re(QStringLiteral("[\uFD3E\uFD3F]([^\uFD3E\uFD3F]{1,200})[\uFD3E\uFD3F]"),
                                       kUnicode);
    return re;
}

// "his saying" a little before a quotation, up to the end of what precedes it.
const QRegularExpression& leadInPattern() {
    static const QRegularExpression re(
        QStringLiteral("\u0642\u064E?\u0648\u0652?\u0644\u064F?\u0647\u064F?[^\\n\uFD3E\uFD3F]{0,24}\\z"), kUnicode);
    return re;
}

// A number too large for int comes back as 0, which is what toInt gives on failure.
int digitsValue(const QString& digits) {
    QString western = digits;
    for (QChar& c : western)
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) c = QChar(u'0' + (c.unicode() - 0x0660));
    return western.toInt();
}

// The letters of a quotation or an ayah as plain words: hamza seats, small
// letters and teh marbuta unified, marks and tatweel dropped.
QStringList words(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (const QChar ch : text) {
        char16_t c = ch.unicode();
        switch (c) {
        case 0x0622:
        case 0x0623:
        case 0x0625:
        case 0x0671:
            c = 0x0627;
            break;
        case 0x0624:
        case 0x06E5:
            c = 0x0648;
            break;
        case 0x0626:
        case 0x0649:
        case 0x06E6:
        case 0x06E7:
            c = 0x064A;
            break;
        case 0x0629:
            c = 0x0647;
            break;
        default:
            break;
        }
        // Marks are dropped before the splitting below; left in, they would fall outside its
        // letter range and cut words in two.
        if (c == 0x0640 || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06E4) ||
            (c >= 0x06E8 && c <= 0x06ED))
            continue;
        plain.append(QChar(c));
    }
    QStringList out;
    QString word;
    for (const QChar c : std::as_const(plain)) {
        if (c.unicode() >= 0x0621 && c.unicode() <= 0x064A) {
            word.append(c);
        } else if (!word.isEmpty()) {
            out.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty()) out.append(word);
    return out;
}

// Without hamza and alef, spellings that differ only in a written or omitted alef compare equal.
QString stripped(QString s) {
    s.remove(QChar(0x0621));
    s.remove(QChar(0x0627));
    return s;
}

// A single quoted word must equal the ayah's first word and keep two letters. A longer quotation
// needs its first two words, at least three letters, to begin the ayah with its words joined, so a
// different word split does no harm.
bool opens(const QStringList& quote, const QStringList& ayah) {
    if (quote.isEmpty() || ayah.isEmpty()) return false;
    if (quote.size() == 1) {
        const QString w = stripped(quote.first());
        return w.size() >= 2 && w == stripped(ayah.first());
    }
    const QString head = stripped(ayah.size() == 1 ? quote.first() : quote.at(0) + quote.at(1));
    return head.size() >= 3 && stripped(ayah.join(QString())).startsWith(head);
}

QList<Section> markerStarts(const QString& text) {
    QList<Section> out;
    auto it = markerPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const int from = digitsValue(m.captured(1));
        const int to = m.hasCaptured(2) ? digitsValue(m.captured(2)) : from;
        out.append({from, to, int(m.capturedStart())});
    }
    return out;
}

QList<Section> quoteStarts(const QString& text, int first, int last, const QMap<int, QString>& ayahTexts) {
    struct Quote {
        int start;
        QStringList words;
    };
    QList<Quote> quotes;
    auto it = quotePattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        quotes.append({int(m.capturedStart()), words(m.captured(1))});
    }
    QList<Section> out;
    // Ayahs are taken in order and each search begins past the last quotation used, so no
    // quotation serves two ayahs and the matches move forward through the text. An ayah without
    // words or a match is skipped.
    int lowerBound = 0;
    for (int ayah = first; ayah <= last; ++ayah) {
        const QStringList ayahWords = words(ayahTexts.value(ayah));
        if (ayahWords.isEmpty()) continue;
        for (const Quote& q : std::as_const(quotes)) {
            if (q.start < lowerBound || !opens(q.words, ayahWords)) continue;
            const auto lead = leadInPattern().match(text.left(q.start));
            // Starting at the lead-in keeps "his saying" with its quotation instead of at the tail
            // of the section before.
            out.append({ayah, ayah, lead.hasMatch() ? int(lead.capturedStart()) : q.start});
            lowerBound = q.start + 1;
            break;
        }
    }
    return out;
}

}  // namespace

std::optional<TafsirTextRange> tafsirAyahSection(const QString& text, int ayah, const QMap<int, QString>& ayahTexts,
                                                 int first, int last) {
    if (ayah < first || ayah > last) return std::nullopt;
    QList<Section> sections = markerStarts(text);
    if (sections.isEmpty()) sections = quoteStarts(text, first, last, ayahTexts);
    if (sections.isEmpty()) return std::nullopt;
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return a.start < b.start; });
    // The earliest section that covers the ayah wins. With starts at 0, 13 and 40 in a text of 60,
    // the second gives {13, 40} and the third {40, 60}. Sections sharing a start are passed over
    // when looking for the end, or the range would be empty.
    for (int i = 0; i < sections.size(); ++i) {
        const Section& s = sections.at(i);
        if (ayah < s.from || ayah > s.to) continue;
        int end = int(text.size());
        for (int j = i + 1; j < sections.size(); ++j)
            if (sections.at(j).start > s.start) {
                end = sections.at(j).start;
                break;
            }
        return TafsirTextRange{s.start, end};
    }
    return std::nullopt;
}
