/*
 * Turns a surah's stored record into pieces that can be drawn, and into the plain text for copy
 * and share. SurahInfoSection::of picks the texts worth showing, readSurahInfoBlocks sorts the
 * lines of one body into blocks, and surahInfoSpans cuts a block's text into prose, quotations and
 * source notes. surahInfoRange turns the ayah numbers read from a block into the mushaf's own. The
 * user's digits are applied when output is built, after the patterns have read the stored text.
 * The compiled patterns are the only state kept between calls.
 */
#include "features/quran/cards/surah_info_text.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The stored texts were written for a matcher whose "\s" is any Unicode
// space and whose "$" is the very end; the patterns say so explicitly.
// Each is compiled once, on first use.
QRegularExpression pattern(const QString& source, bool dotAll = false) {
    // This option widens \d as well as \s, which is why the patterns spell their digits out as
    // [0-9٠-٩] and admit just those two sets.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (dotAll) options |= QRegularExpression::DotMatchesEverythingOption;
    return QRegularExpression(source, options);
}

const QRegularExpression& pointRe() {
    // The lazy group leaves trailing spaces and one closing colon outside the capture, so "*  مقصد
    // السورة :" gives "مقصد السورة".
    static const QRegularExpression re = pattern(QStringLiteral(R"(^\*\s*(.+?)\s*:?\s*\z)"));
    return re;
}
const QRegularExpression& referenceRe() {
    static const QRegularExpression re = pattern(QStringLiteral(R"(^(ينظر|يُنظر|انظر|يراجع)\s*:)"));
    return re;
}
const QRegularExpression& numberedRe() {
    // At most two digits, directly followed by the mark or by spaces and the mark, so a line that
    // opens with "120." is not a numbered item. "07- نص" captures "07" and "نص".
    static const QRegularExpression re = pattern(QStringLiteral(R"(^([0-9٠-٩]{1,2})\s*[.\-)]\s*(.+)\z)"));
    return re;
}
const QRegularExpression& ordinalRe() {
    // Each word is listed twice because the tanwin may be typed before or after the alif, and
    // those are different character sequences. The colon is required, so the same word opening
    // ordinary prose does not match.
    static const QRegularExpression re = pattern(QStringLiteral(
        R"(^(أولًا|أولاً|ثانيًا|ثانياً|ثالثًا|ثالثاً|رابعًا|رابعاً|خامسًا|خامساً|سادسًا|سادساً|سابعًا|سابعاً|ثامنًا|ثامناً|تاسعًا|تاسعاً|عاشرًا|عاشراً)\s*:\s*(.+)\z)"));
    return re;
}
const QRegularExpression& rangeRe() {
    // Tied to the end of the text, so a range in mid-sentence is left alone. The leading spaces
    // and a closing full stop belong to the match, so cutting at its start removes them too.
    static const QRegularExpression re =
        pattern(QStringLiteral(R"(\s*\(\s*([0-9٠-٩]{1,3})\s*-\s*([0-9٠-٩]{1,3})\s*\)\s*\.?\s*\z)"));
    return re;
}
const QRegularExpression& endsRe() {
    // Colons, semicolons and closing brackets or quotation marks count as endings too. The Arabic
    // comma is not in the set, so a line that ends in one is carried on by the next.
    static const QRegularExpression re = pattern(QStringLiteral(R"([.:؛!؟»)\]"”]\s*\z)"));
    return re;
}
const QRegularExpression& quoteRe() {
    // Lazy, so two quotations in one text stay two. Either opening sign may pair with either
    // closing sign, and a quotation may run over a line break.
    static const QRegularExpression re = pattern(QStringLiteral(R"([﴿{](.*?)[﴾}])"), true);
    return re;
}
const QRegularExpression& takhrijRe() {
    // Two shapes are taken: a verb of narration, up to 60 characters and a bracketed number, or a
    // straight-quoted phrase, an optional "ل" with a name, and the number. The excluded brackets
    // and guillemets stop the verb form from running across another quotation or bracket. A
    // closing full stop goes with the note.
    static const QRegularExpression re = pattern(QStringLiteral(
        R"((?:أخرجه|أخرجها|رواه)\s[^«»()﴿﴾]{1,60}?\(\s*[0-9٠-٩][0-9٠-٩ /،,\-]*\)\.?|"[^"«»]{2,80}"\s*(?:ل[^()«»]{1,50})?\(\s*[0-9٠-٩][0-9٠-٩ /،,\-]*\)\.?)"));
    return re;
}

bool present(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// Source notes in one stretch of prose between quotations.
void addProse(QList<SurahInfoSpan>& out, const QString& stretch) {
    if (stretch.isEmpty()) return;
    qsizetype at = 0;
    auto it = takhrijRe().globalMatch(stretch);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Skipped when a note opens the stretch or directly follows another, so no empty prose
        // span is produced.
        if (m.capturedStart() > at)
            out.push_back({SurahInfoSpanKind::prose, formatNumerals(stretch.mid(at, m.capturedStart() - at))});
        out.push_back({SurahInfoSpanKind::sourceNote, formatNumerals(m.captured(0))});
        at = m.capturedEnd();
    }
    if (at < stretch.size()) out.push_back({SurahInfoSpanKind::prose, formatNumerals(stretch.mid(at))});
}

}  // namespace

QString surahInfoSourceLine() {
    return QCoreApplication::translate("SurahInfoText", "المصدر: الموسوعة القرآنية %1، معلومات السور")
        .arg(kSurahInfoSourceAddress);
}

QList<SurahInfoSection> SurahInfoSection::of(const SurahInfo& info) {
    // Array order is display order. The titles stay untranslated here, marked for the translation
    // tools, and are looked up on each call so they follow the current language. `text` refers
    // into `info`, so the array must not outlive this call.
    const struct {
        const char* title;
        const char* chip;
        FaGlyph icon;
        const std::optional<QString>& text;
    } candidates[] = {
        {QT_TRANSLATE_NOOP("SurahInfoText", "نبذة عن السورة"), QT_TRANSLATE_NOOP("SurahInfoText", "نبذة"),
         faSolid(0xF5DA), info.introduction},
        {QT_TRANSLATE_NOOP("SurahInfoText", "أسماؤها"), QT_TRANSLATE_NOOP("SurahInfoText", "أسماؤها"), faSolid(0xF02C),
         info.names},
        {QT_TRANSLATE_NOOP("SurahInfoText", "مقاصدها"), QT_TRANSLATE_NOOP("SurahInfoText", "مقاصدها"), faSolid(0xF140),
         info.purposes},
        {QT_TRANSLATE_NOOP("SurahInfoText", "موضوعاتها"), QT_TRANSLATE_NOOP("SurahInfoText", "موضوعاتها"),
         faSolid(0xF0CA), info.topics},
        {QT_TRANSLATE_NOOP("SurahInfoText", "فضلها"), QT_TRANSLATE_NOOP("SurahInfoText", "فضلها"), faRegular(0xF005),
         info.virtues},
        {QT_TRANSLATE_NOOP("SurahInfoText", "من هدي النبي ﷺ فيها"), QT_TRANSLATE_NOOP("SurahInfoText", "هدي النبي ﷺ"),
         faRegular(0xF0EB), info.prophetGuidance},
    };
    QList<SurahInfoSection> out;
    for (const auto& c : candidates)
        if (present(c.text))
            out.push_back({QCoreApplication::translate("SurahInfoText", c.title),
                           QCoreApplication::translate("SurahInfoText", c.chip), c.icon, c.text->trimmed()});
    return out;
}

// The introduction is known by its icon alone. A new glyph for it in of() has to be changed here
// as well, and no other section may take this one.
bool SurahInfoSection::isIntroduction() const { return icon == faSolid(0xF5DA); }

QString SurahInfoFacts::plainText() const {
    QStringList lines{QStringLiteral("عن سورة ") + name};
    QStringList facts;
    if (info && present(info->revelationType)) facts << *info->revelationType;
    if (ayahCount) facts << QStringLiteral("آياتها ") + QString::number(*ayahCount);
    facts << QStringLiteral("ترتيبها في المصحف ") + QString::number(surah);
    if (info && info->revelationOrder)
        facts << QStringLiteral("ترتيبها في النزول ") + QString::number(*info->revelationOrder);
    // Only this line gets the user's digits; the name and the section bodies go out with the
    // digits they were stored with. The mushaf position is added unconditionally, so the line is
    // never empty.
    lines << formatNumerals(facts.join(QStringLiteral("، ")));
    if (info)
        for (const SurahInfoSection& s : SurahInfoSection::of(*info)) lines << QString() << s.title << s.body;
    lines << QString() << surahInfoSourceLine();
    return lines.join(QLatin1Char('\n'));
}

// toInt() does not read Arabic-Indic digits, so they are first moved to Western ones by their
// offset: U+0665 is 5 past U+0660 and becomes '5'. Leading zeros drop out, and text that is not a
// number gives 0.
int surahInfoNumber(const QString& text) {
    QString western = text;
    for (QChar& c : western)
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) c = QChar(u'0' + (c.unicode() - 0x0660));
    return western.toInt();
}

bool surahInfoEndsSentence(const QString& text) { return endsRe().match(text).hasMatch(); }

// The order of the tests decides the kind: a starred line stays a point even if it ends in an ayah
// range, and a reference is kept whole before any list or range rule sees it.
QList<SurahInfoBlock> readSurahInfoBlocks(const QString& body) {
    using K = SurahInfoBlockKind;
    const auto make = [](K kind, const QString& text) {
        SurahInfoBlock b;
        b.kind = kind;
        b.text = text;
        return b;
    };
    QList<SurahInfoBlock> blocks;
    for (const QString& raw : body.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // A blank line does not close a block. Prose after it still joins an unfinished paragraph,
        // since only the ending of the earlier text counts.
        if (line.isEmpty()) continue;
        if (const auto point = pointRe().match(line); point.hasMatch()) {
            blocks.push_back(make(K::point, point.captured(1)));
            continue;
        }
        if (referenceRe().match(line).hasMatch()) {
            blocks.push_back(make(K::reference, line));
            continue;
        }
        const QRegularExpressionMatch numbered = numberedRe().match(line);
        const QRegularExpressionMatch ordinal =
            numbered.hasMatch() ? QRegularExpressionMatch() : ordinalRe().match(line);
        const bool listed = numbered.hasMatch() || ordinal.hasMatch();
        const bool ranged = rangeRe().match(line).hasMatch();
        // A numbered or ordinal line is an item at any length. Without such a label, a line needs
        // a closing range and fewer than 140 characters: 139 makes an item, 140 makes prose.
        if (!listed && (!ranged || line.size() >= 140)) {
            if (!blocks.isEmpty()) {
                SurahInfoBlock& last = blocks.last();
                // Points, references and items with a range are complete in themselves. The range
                // has been cut from such an item's text, so firstAyah is what shows that it was
                // finished.
                const bool joinable = last.kind == K::paragraph || (last.kind == K::item && !last.firstAyah);
                if (joinable && !surahInfoEndsSentence(last.text)) {
                    last.text += QLatin1Char(' ') + line;
                    continue;
                }
            }
            blocks.push_back(make(K::paragraph, line));
            continue;
        }
        SurahInfoBlock item = make(K::item, line);
        if (numbered.hasMatch()) {
            item.text = numbered.captured(2);
            // Going through a number turns "٣" into "3" and "07" into "7".
            item.label = QString::number(surahInfoNumber(numbered.captured(1)));
        } else if (ordinal.hasMatch()) {
            item.text = ordinal.captured(2);
            item.label = ordinal.captured(1);
        }
        // Matched again on the item's own text, because offsets found in the whole line would be
        // wrong once the label is gone. "٣. بيان أحكام الصيام (١-٥)." ends as label "3", ayahs 1
        // to 5 and the bare phrase.
        if (const auto range = rangeRe().match(item.text); range.hasMatch()) {
            item.firstAyah = surahInfoNumber(range.captured(1));
            item.lastAyah = surahInfoNumber(range.captured(2));
            item.text = item.text.left(range.capturedStart()).trimmed();
        }
        blocks.push_back(item);
    }
    return blocks;
}

QList<SurahInfoSpan> surahInfoSpans(const QString& text) {
    QList<SurahInfoSpan> out;
    qsizetype at = 0;
    auto it = quoteRe().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        addProse(out, text.mid(at, m.capturedStart() - at));
        // Braces become ornate parentheses, while the words and digits inside stay as stored:
        // "{الم 1}" gives "﴿الم 1﴾".
        out.push_back({SurahInfoSpanKind::quotation, QStringLiteral("﴿") + m.captured(1) + QStringLiteral("﴾")});
        at = m.capturedEnd();
    }
    // The tail after the last quotation, or the whole text when there is none.
    addProse(out, text.mid(at));
    return out;
}

SurahInfoRange surahInfoRange(int surah, int first, int last) {
    // One Hafs ayah can map to several mushaf ayahs, so the first number of one list and the last
    // of the other cover them all: 1:7 gives 6 and 7. An empty list leaves the number as it was.
    const QList<int> from = qalunAyahNumbersForTafsir(surah, first);
    const QList<int> to = qalunAyahNumbersForTafsir(surah, last);
    SurahInfoRange range{from.isEmpty() ? first : from.first(), to.isEmpty() ? last : to.last(), QString()};
    // The mapped ends choose the wording, not the given ones: 2:1-2 both map to 1 and read as a
    // single ayah.
    range.label = range.first == range.last
                      ? QCoreApplication::translate("SurahInfoText", "الآية %1").arg(range.first)
                      : QCoreApplication::translate("SurahInfoText", "الآيات %1-%2").arg(range.first).arg(range.last);
    range.label = formatNumerals(range.label);
    return range;
}
