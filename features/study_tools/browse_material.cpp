/*
 * Supplies the wording and the data shaping behind the browsable study features. One part maps a
 * feature to its colour, icon, subtitle and "not installed" sentence. The other turns flat lists
 * into groups that keep the order of first appearance, and cuts an ayah's text around a shared
 * phrase. The functions hold no state between calls; groupSimilarAyahs yields phrases of the kind
 * highlightPhrase can then look for in an ayah.
 */
#include "features/study_tools/browse_material.h"

#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_tools/study_tool.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Splits at runs of white space and skips empty parts, so a blank text gives an empty list. The
// pattern is static so that it is built once.
QStringList wordsOf(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

}  // namespace

// Colour and icon are looked up by the feature's name, so that name must match the key of its
// study tool.
QColor browseFeatureColor(BrowseFeature feature) { return studyToolAccent(browseFeatureName(feature)); }

FaGlyph browseFeatureIcon(BrowseFeature feature) { return studyToolIcon(browseFeatureName(feature)); }

// Has no default case, which lets a compiler warn when a new feature lacks its line here. The
// empty string after the switch is for a value outside the listed ones.
QString browseFeatureSubtitle(BrowseFeature feature) {
    switch (feature) {
    case BrowseFeature::translation:
        return QCoreApplication::translate("BrowseMaterial", "ترجمة آيات القرآن الكريم");
    case BrowseFeature::irab:
        return QCoreApplication::translate("BrowseMaterial", "إعراب الآية كلمةً كلمة · من ثلاثة كتب في إعراب القرآن");
    case BrowseFeature::wordMeanings:
        return QCoreApplication::translate("BrowseMaterial", "شرح كل كلمة من كتب ألفاظ القرآن");
    case BrowseFeature::sarf:
        return QCoreApplication::translate("BrowseMaterial", "ما أشكل من إعراب الآيات، من كتابين في مشكل الإعراب");
    case BrowseFeature::balagha:
        return QCoreApplication::translate("BrowseMaterial", "ملاحظات بلاغية على الآيات");
    case BrowseFeature::topics:
        return QCoreApplication::translate("BrowseMaterial", "تصنيف موضوعي للآيات");
    case BrowseFeature::waqafat:
        return QCoreApplication::translate("BrowseMaterial", "تأملات وتدبّرات من أهل العلم");
    case BrowseFeature::qiraat:
        return QCoreApplication::translate("BrowseMaterial", "اختلافات القراءات العشر");
    case BrowseFeature::asbab:
        return QCoreApplication::translate("BrowseMaterial", "سياق نزول الآيات");
    case BrowseFeature::mutashabihat:
        return QCoreApplication::translate("BrowseMaterial", "آيات تشتبه على الحفاظ");
    }
    return {};
}

QString browseFeatureNotInstalledText(BrowseFeature feature) {
    const auto what = [feature]() -> QString {
        switch (feature) {
        case BrowseFeature::translation:
            return QCoreApplication::translate("BrowseMaterial", "الترجمة");
        case BrowseFeature::irab:
            return QCoreApplication::translate("BrowseMaterial", "كتب الإعراب");
        case BrowseFeature::wordMeanings:
            return QCoreApplication::translate("BrowseMaterial", "كتب الغريب");
        case BrowseFeature::sarf:
            return QCoreApplication::translate("BrowseMaterial", "كتب مشكل الإعراب");
        case BrowseFeature::balagha:
            return QCoreApplication::translate("BrowseMaterial", "الملاحظات البلاغية");
        case BrowseFeature::topics:
            return QCoreApplication::translate("BrowseMaterial", "مواضيع الآيات");
        case BrowseFeature::waqafat:
            return QCoreApplication::translate("BrowseMaterial", "الوقفات");
        case BrowseFeature::qiraat:
            return QCoreApplication::translate("BrowseMaterial", "القراءات");
        case BrowseFeature::asbab:
            return QCoreApplication::translate("BrowseMaterial", "أسباب النزول");
        case BrowseFeature::mutashabihat:
            return QCoreApplication::translate("BrowseMaterial", "قائمة المتشابهات");
        }
        return {};
    };
    // The adjective in this sentence is feminine, so a name added above must agree with it, as
    // "الترجمة" and the broken plurals do.
    return QCoreApplication::translate("BrowseMaterial", "%1 غير مثبّتة على هذا الجهاز.").arg(what());
}

// Finds the word's group, then the reading inside it, making each when it is not there yet.
// Readers عاصم and الكسائي with the same text end under one reading, even if another reading of
// the word came between them.
QList<QiraatWordGroup> groupQiraatReadings(const QList<QiraaEntry>& entries) {
    QList<QiraatWordGroup> words;
    for (const QiraaEntry& entry : entries) {
        const QString word = entry.label.isEmpty() ? QStringLiteral("·") : entry.label;
        auto w = std::find_if(words.begin(), words.end(), [&](const QiraatWordGroup& g) { return g.word == word; });
        if (w == words.end()) {
            words.append({word, {}});
            // Appending may move the list's storage, so the old iterator is not reused; the new
            // element is the last one.
            w = words.end() - 1;
        }
        auto r = std::find_if(w->readings.begin(), w->readings.end(),
                              [&](const QiraatReadingGroup& g) { return g.text == entry.text; });
        if (r == w->readings.end()) {
            w->readings.append({entry.text, {}});
            r = w->readings.end() - 1;
        }
        if (!r->headings.contains(entry.readers)) r->headings.append(entry.readers);
    }
    return words;
}

// Each ayah is compared with `verseText` by itself, and ayahs meet when the resulting phrases are
// equal as strings. A phrase that is part of a longer one therefore opens its own group.
QList<SimilarAyahGroup> groupSimilarAyahs(const QList<SimilarAyahEntry>& entries, const QString& verseText) {
    QList<SimilarAyahGroup> groups;
    for (const SimilarAyahEntry& entry : entries) {
        const QString phrase = StudyTextUtils::extractCommonPhrase(entry.text, verseText);
        auto g =
            std::find_if(groups.begin(), groups.end(), [&](const SimilarAyahGroup& x) { return x.phrase == phrase; });
        if (g == groups.end())
            groups.append({phrase, {entry}});
        else
            g->entries.append(entry);
    }
    return groups;
}

PhraseHighlight highlightPhrase(const QString& text, const QString& phrase) {
    const QStringList words = wordsOf(text);
    const QStringList wanted = wordsOf(phrase);
    // An empty phrase would match at the first position, and a phrase with more words than the
    // text cannot fit.
    if (wanted.isEmpty() || wanted.size() > words.size()) return {text, {}, {}};
    QStringList folded, foldedWanted;
    // Folding word by word keeps the folded list in step with `words`, so a hit at index i can be
    // cut from the original spelling.
    for (const QString& w : words) folded.append(StudyTextUtils::normalizeForMatch(w));
    for (const QString& w : wanted) foldedWanted.append(StudyTextUtils::normalizeForMatch(w));
    // Tries each start that leaves room for the whole phrase: with 5 words and 2 wanted, i runs
    // from 0 to 3. The first hit wins.
    for (qsizetype i = 0; i + wanted.size() <= words.size(); ++i) {
        if (folded.mid(i, wanted.size()) != foldedWanted) continue;
        PhraseHighlight out;
        // The joining space belongs to the outer parts and is added when they have words, so a
        // phrase at either end gets no stray blank. The pieces are rebuilt with single spaces,
        // whereas a text without a match is returned untouched.
        if (i > 0) out.before = words.mid(0, i).join(QLatin1Char(' ')) + QLatin1Char(' ');
        out.match = words.mid(i, wanted.size()).join(QLatin1Char(' '));
        const qsizetype end = i + wanted.size();
        if (end < words.size()) out.after = QLatin1Char(' ') + words.mid(end).join(QLatin1Char(' '));
        return out;
    }
    return {text, {}, {}};
}
