#include "data/quran/fahras_tab_labels.h"

#include "data/quran/quran_repository.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QRegularExpression& marks() {
    static const QRegularExpression re(
        QStringLiteral("[\\x{064B}-\\x{065F}\\x{0670}\\x{0610}-\\x{061A}\\x{06D6}-\\x{06ED}\\x{08F0}-\\x{08FF}]"));
    return re;
}

const QRegularExpression& spaces() {
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

QString matching(const QString& text) { return QuranRepository::normalizeThumnTextForMatch(text); }

// A verse split into words, with each word's matching form. The matching
// form maps or drops characters one by one and drops all white space, so a
// phrase's form is the concatenation of its words' forms: phrases are grown
// without normalising them again.
struct Words {
    QStringList written;
    QStringList forms;

    explicit Words(const QString& text, Qt::SplitBehavior behavior = Qt::KeepEmptyParts)
        : written(text.split(spaces(), behavior)) {
        forms.reserve(written.size());
        for (const QString& w : written) forms.append(matching(w));
    }
};

// Grows phrases from every start word; `accept` judges a phrase's matching
// form, and a phrase stops growing once it is `slack` units past the target.
template <typename Accept>
std::optional<QString> findPhrase(const Words& words, qsizetype targetLength, qsizetype slack, Accept accept) {
    // One buffer for every start word: growing a new string each time was
    // most of the cost of a search.
    QString form;
    form.reserve(targetLength + slack + 32);
    for (qsizetype i = 0; i < words.written.size(); ++i) {
        qsizetype first = -1;
        qsizetype last = -1;
        form.resize(0);
        for (qsizetype j = i; j < words.written.size(); ++j) {
            if (words.written[j].isEmpty()) continue;
            if (first < 0) first = j;
            last = j;
            form += words.forms[j];
            if (accept(form)) {
                QStringList phrase;
                for (qsizetype k = first; k <= last; ++k)
                    if (!words.written[k].isEmpty()) phrase.append(words.written[k]);
                return phrase.join(QLatin1Char(' '));
            }
            if (form.size() > targetLength + slack) break;
        }
    }
    return std::nullopt;
}

std::optional<QString> extractPhrase(const QString& target, const QString& verseText, const Words& words) {
    if (verseText.trimmed().isEmpty()) return std::nullopt;
    QString n = matching(target);
    if (n.size() < 2) return std::nullopt;
    if (auto exact = findPhrase(words, n.size(), 6, [&](const QString& form) { return form == n; })) return exact;
    if (n.size() >= 12) n.truncate(12);
    if (n.size() < 4) return std::nullopt;
    return findPhrase(words, n.size(), 8, [&](const QString& form) { return form.startsWith(n); });
}

// A verse with its whole matching form; its words are split only when the
// form shows that the word looked for can be in it. Splitting and matching
// every word of the book took most of the time of a caption search.
struct Verse {
    QString text;
    QString form;
    mutable std::optional<Words> split;

    const Words& words() const {
        if (!split) split.emplace(text);
        return *split;
    }
};

QString findLexeme(const QList<Verse>& verses, const QString& word) {
    const QString n = matching(word);
    if (n.isEmpty()) return word;
    // Any match, a token or a phrase, spells at least the first twelve units
    // of the word's form somewhere in the verse's form.
    const QString least = n.left(12);
    for (const Verse& verse : verses) {
        if (!verse.form.contains(least)) continue;
        const Words& words = verse.words();
        for (qsizetype i = 0; i < words.written.size(); ++i) {
            // Only a token that spells the word itself: one that merely
            // begins with it ("جَزَآءُ" for "جزء") or is a piece of it ("ثُمَّ"
            // for "ثمن", a lone pause sign for anything) would caption the
            // tab with another word.
            const QString& token = words.written[i];
            if (!token.isEmpty() && words.forms[i] == n && FahrasText::hasTashkeel(token)) return token;
        }
        if (const auto phrase = extractPhrase(word, verse.text, words); phrase && FahrasText::hasTashkeel(*phrase))
            return *phrase;
    }
    return word;
}

QList<Verse> prepare(const QStringList& texts) {
    QList<Verse> verses;
    verses.reserve(texts.size());
    for (const QString& t : texts) verses.append({t, matching(t), std::nullopt});
    return verses;
}

}  // namespace

bool FahrasText::hasTashkeel(const QString& text) { return text.contains(marks()); }

QString FahrasText::stripTashkeel(const QString& text) { return QString(text).remove(marks()).trimmed(); }

QString FahrasText::plainTabWord(const QString& text, const QString& fallback) {
    const QString plain = stripTashkeel(text);
    return plain.isEmpty() ? fallback : plain;
}

FahrasTabLabels FahrasTabLabels::forUiTabs() const {
    const auto plain = [](const QString& caption, const char16_t* word) {
        return FahrasText::plainTabWord(caption, QString::fromUtf16(word));
    };
    return {plain(surah, u"سورة"), plain(naqza, u"نقزة"), plain(juz, u"جزء"), plain(hizb, u"حزب"),
            plain(thumn, u"ثمن")};
}

QString FahrasText::openingWordsFromAyah(const QString& title, const QString& ayahText) {
    const QStringList words = ayahText.split(spaces(), Qt::SkipEmptyParts);
    if (words.isEmpty()) return ayahText.trimmed();
    const qsizetype titleWords = title.split(spaces(), Qt::SkipEmptyParts).size();
    const qsizetype take = titleWords <= 1 ? 4 : std::min<qsizetype>(titleWords + 1, 10);
    return words.mid(0, take).join(QLatin1Char(' '));
}

QString FahrasText::displayThumnTitle(const QString& title, const std::optional<QString>& ayahText) {
    const QString trimmed = title.trimmed();
    if (hasTashkeel(trimmed)) return trimmed;
    if (ayahText) {
        if (const auto phrase = extractVocalizedPhrase(trimmed, *ayahText); phrase && !phrase->isEmpty())
            return *phrase;
        if (hasTashkeel(*ayahText)) return openingWordsFromAyah(trimmed, *ayahText);
    }
    return trimmed;
}

QString FahrasText::tabCaption(const QString& found, const QString& fallback) {
    const QString trimmed = found.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

std::optional<QString> FahrasText::extractVocalizedPhrase(const QString& target, const QString& verseText) {
    return extractPhrase(target, verseText, Words(verseText));
}

QString FahrasText::findVocalizedLexeme(const QStringList& verseTexts, const QString& word) {
    return findLexeme(prepare(verseTexts), word);
}

FahrasTabLabels FahrasText::resolveTabLabels(const QStringList& verseTexts) {
    const QList<Verse> verses = prepare(verseTexts);
    const auto caption = [&](const char16_t* plain) {
        const QString word = QString::fromUtf16(plain);
        return tabCaption(findLexeme(verses, word), word);
    };
    FahrasTabLabels labels;
    labels.surah = caption(u"سورة");
    labels.juz = caption(u"جزء");
    labels.hizb = caption(u"حزب");
    labels.thumn = caption(u"ثمن");
    labels.naqza = caption(u"نقزة");
    return labels;
}
