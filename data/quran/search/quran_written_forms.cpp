/*
 * Splits verse texts into words at spaces and gathers the distinct spellings under a key that
 * ignores marks and alifs. Both public gatherers run the same loop with a different word filter,
 * so asking for one key gives the same entries, in the same order, as picking that key out of the
 * full list. The key is made in two steps, marks dropped and then letters folded, and the filter
 * repeats those steps without building a string. The last two functions turn a verse list into
 * bytes and back.
 */
#include "data/quran/search/quran_written_forms.h"

#include "data/quran/search/quran_search_text.h"

#include <QHash>
#include <QtEndian>

namespace {

bool isWordBreak(QChar c) { return c == QChar(u' ') || c == QChar(0x00A0); }

// What a unit of a word's skeleton becomes in its alif-blind key; 0 for an
// alif, which the key drops.
char16_t alifBlindUnit(char16_t u) {
    switch (u) {
    case 0x0627:
    case 0x0623:
    case 0x0625:
    case 0x0622:
    case 0x0671:
        return 0;
    case 0x0649:
    case 0x06D2:
    case 0x06CC:
        return 0x064A;
    case 0x0629:
        return 0x0647;
    case 0x0624:
    case 0x0626:
    case 0x06D3:
        return 0x0621;
    default:
        return u;
    }
}

// Whether alifBlindKey(word) is `key`, read unit by unit without making it:
// most words differ from it in their first letters.
bool hasAlifBlindKey(QStringView word, QStringView key) {
    // `at` counts the key units matched so far; marks and dropped alifs use none up. The steps
    // must stay the same as those of alifBlindKey, or a look-up by key loses words that the full
    // list files under it.
    qsizetype at = 0;
    for (QChar c : word) {
        if (isQuranWordMark(c.unicode())) continue;
        const char16_t unit = alifBlindUnit(c.unicode());
        if (unit == 0) continue;
        if (at == key.size() || key.at(at) != QChar(unit)) return false;
        ++at;
    }
    // A word that ends early has matched only the beginning of the key, which is no match.
    return at == key.size();
}

template <typename Wanted>
QList<QuranWrittenForm> writtenFormsOf(const QStringList& verseTexts, Wanted wanted) {
    QList<QuranWrittenForm> forms;
    // A written form has one key: the first meeting finds it, and whether
    // it is kept.
    QHash<QString, qsizetype> placeOf;
    for (qsizetype i = 0; i < verseTexts.size(); ++i) {
        // A view: most verses hold no word of a key, and are not copied.
        const QStringView text = quran_search_text::withoutTrailingAyahNumber(verseTexts.at(i));
        qsizetype k = 0;
        while (k < text.size()) {
            while (k < text.size() && isWordBreak(text.at(k))) ++k;
            const qsizetype start = k;
            while (k < text.size() && !isWordBreak(text.at(k))) ++k;
            // After trailing breaks the start is already the end of the text, so there is no word
            // left.
            if (k == start || !wanted(text.mid(start, k - start))) continue;
            const QString word = text.mid(start, k - start).toString();
            auto place = placeOf.constFind(word);
            if (place == placeOf.cend()) {
                QString key = alifBlindKey(word);
                // The stored number is the index the form is about to get, so it is taken before
                // the append. A word of nothing but marks and alifs gets -1, and later meetings
                // skip it without working out its key again.
                place = placeOf.insert(word, key.isEmpty() ? -1 : forms.size());
                if (key.isEmpty()) continue;
                forms.append(QuranWrittenForm{std::move(key), word, 0, {}});
            }
            if (*place < 0) continue;
            QuranWrittenForm& form = forms[*place];
            ++form.count;
            // `i` only grows, so a look at the last entry is enough to keep the verses unique: a
            // word met three times in verse 7 adds 3 to the count and a single 7 here.
            if (form.verses.isEmpty() || form.verses.back() != int(i)) form.verses.append(int(i));
        }
    }
    return forms;
}

}  // namespace

QList<QuranWrittenForm> quranWrittenForms(const QStringList& verseTexts) {
    return writtenFormsOf(verseTexts, [](QStringView) { return true; });
}

QList<QuranWrittenForm> quranWrittenFormsOfKey(const QStringList& verseTexts, const QString& key) {
    // An empty key is never kept.
    if (key.isEmpty()) return {};
    return writtenFormsOf(verseTexts, [&key](QStringView word) { return hasAlifBlindKey(word, key); });
}

bool isQuranWordMark(char16_t u) {
    return (u >= 0x0610 && u <= 0x061A) || u == 0x061C || u == 0x0640 || (u >= 0x064B && u <= 0x065F) || u == 0x0670 ||
           (u >= 0x06D6 && u <= 0x06ED) || (u >= 0x200C && u <= 0x200F) || u == 0x2060 || u == 0xFEFF;
}

QString quranWordSkeleton(const QString& word) {
    QString out;
    out.reserve(word.size());
    for (QChar c : word)
        if (!isQuranWordMark(c.unicode())) out.append(c);
    return out;
}

QString alifBlindKey(const QString& word) {
    QString out;
    const QString skeleton = quranWordSkeleton(word);
    out.reserve(skeleton.size());
    // For example 0627 0644 0643 062A 0627 0628 gives 0644 0643 062A 0628: both alifs fold to 0
    // and are left out.
    for (QChar c : skeleton)
        if (const char16_t unit = alifBlindUnit(c.unicode())) out.append(QChar(unit));
    return out;
}

namespace quran_written_forms {

QByteArray encodeVerses(const QList<int>& verses) {
    QByteArray out(verses.size() * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < verses.size(); ++i) qToLittleEndian<qint32>(verses.at(i), out.data() + 4 * i);
    return out;
}

std::optional<QList<int>> decodeVerses(QByteArrayView bytes, qsizetype verseCount) {
    if (bytes.size() % 4 != 0) return std::nullopt;
    QList<int> verses(bytes.size() / 4);
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const int at = qFromLittleEndian<qint32>(bytes.data() + 4 * i);
        // The order is strict, so 3, 3 is refused as well as 5, 2. Empty bytes pass and give an
        // empty list, not nullopt.
        if (at < 0 || at >= verseCount || (i > 0 && at <= verses.at(i - 1))) return std::nullopt;
        verses[i] = at;
    }
    return verses;
}

}  // namespace quran_written_forms
