#include "data/quran/fahras_tab_labels.h"

#include "data/quran/quran_repository.h"

#include <QRegularExpression>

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

// Grows phrases from every start word; `accept` judges a phrase's matching
// form, and a phrase stops growing once it is `slack` units past the target.
std::optional<QString> findPhrase(const QStringList& words, qsizetype targetLength, qsizetype slack,
                                  const std::function<bool(const QString&)>& accept) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString phrase;
        for (qsizetype j = i; j < words.size(); ++j) {
            if (words[j].isEmpty()) continue;
            if (!phrase.isEmpty()) phrase += QLatin1Char(' ');
            phrase += words[j];
            const QString form = matching(phrase);
            if (accept(form)) return phrase;
            if (form.size() > targetLength + slack) break;
        }
    }
    return std::nullopt;
}

}  // namespace

bool FahrasText::hasTashkeel(const QString& text) { return text.contains(marks()); }

QString FahrasText::tabCaption(const QString& found, const QString& fallback) {
    const QString trimmed = found.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

std::optional<QString> FahrasText::extractVocalizedPhrase(const QString& target, const QString& verseText) {
    if (verseText.trimmed().isEmpty()) return std::nullopt;
    QString n = matching(target);
    if (n.size() < 2) return std::nullopt;
    const QStringList words = verseText.split(spaces());
    if (auto exact = findPhrase(words, n.size(), 6, [&](const QString& form) { return form == n; })) return exact;
    if (n.size() >= 12) n.truncate(12);
    if (n.size() < 4) return std::nullopt;
    return findPhrase(words, n.size(), 8, [&](const QString& form) { return form.startsWith(n); });
}

QString FahrasText::findVocalizedLexeme(const QStringList& verseTexts, const QString& word) {
    const QString n = matching(word);
    if (n.isEmpty()) return word;
    for (const QString& text : verseTexts) {
        for (const QString& token : text.split(spaces(), Qt::SkipEmptyParts)) {
            // Only a token that spells the word itself: one that merely
            // begins with it ("جَزَآءُ" for "جزء") or is a piece of it ("ثُمَّ"
            // for "ثمن", a lone pause sign for anything) would caption the
            // tab with another word.
            if (matching(token) == n && hasTashkeel(token)) return token;
        }
        if (const auto phrase = extractVocalizedPhrase(word, text); phrase && hasTashkeel(*phrase)) return *phrase;
    }
    return word;
}

FahrasTabLabels FahrasText::resolveTabLabels(const QStringList& verseTexts) {
    const auto caption = [&](const char16_t* plain) {
        const QString word = QString::fromUtf16(plain);
        return tabCaption(findVocalizedLexeme(verseTexts, word), word);
    };
    FahrasTabLabels labels;
    labels.surah = caption(u"سورة");
    labels.juz = caption(u"جزء");
    labels.hizb = caption(u"حزب");
    labels.thumn = caption(u"ثمن");
    labels.naqza = caption(u"نقزة");
    return labels;
}
