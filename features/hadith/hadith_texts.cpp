/*
 * Derives the strings and groupings of the hadith screens from plain records, and loads, steps and
 * saves the reader's display settings. The functions keep no state between calls; only load and
 * save touch the preference store. Optional fields are mostly judged after trimming, so a field of
 * spaces counts as missing for titles, chapters and labels. Numbers meant for display pass through
 * formatNumerals last, once the whole string is put together.
 */
#include "features/hadith/hadith_texts.h"

#include "core/l10n/numerals.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <cmath>

namespace hadith_texts {

namespace {

// True for a missing value, an empty one and one of white space only.
bool blank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

// "حديث ٥": the number in the user's numerals.
QString hadithNumber(qint64 n) { return formatNumerals(QCoreApplication::translate("HadithTexts", "حديث %1").arg(n)); }

}  // namespace

QString shareText(const HadithModel& h) {
    QString out;
    if (!blank(h.titleAr)) out += *h.titleAr + QLatin1Char('\n');
    if (!blank(h.chapterAr)) out += *h.chapterAr + QLatin1Char('\n');
    out += h.textAr + QLatin1Char('\n');
    // The extra line break in front sets the narrator off with an empty line. Without a narrator
    // the reference follows the text directly.
    if (h.narratorAr) out += QStringLiteral("\nالراوي: ") + *h.narratorAr + QLatin1Char('\n');
    if (h.reference) out += QStringLiteral("التخريج: ") + *h.reference + QLatin1Char('\n');
    // Only the ends of the whole are trimmed. Leading spaces of the text vanish when it comes
    // first, but stay when a title stands above it.
    return out.trimmed();
}

QString shareSubject(const HadithModel& h) {
    if (!blank(h.titleAr)) return *h.titleAr;
    return hadithNumber(h.number);
}

std::optional<QString> distinctLabel(const std::optional<QString>& value, const QList<std::optional<QString>>& others) {
    if (blank(value)) return std::nullopt;
    const QString v = value->trimmed();
    // Missing candidates are passed over, and the comparison is case-sensitive: " باب " against
    // "باب" gives nothing, " عنوان " against "باب" gives "عنوان".
    for (const auto& other : others)
        if (other && other->trimmed() == v) return std::nullopt;
    return v;
}

QString positionLabel(const HadithModel& hadith, const QList<HadithModel>& open) {
    qsizetype count = 0;
    // Only the count comes from the list; the first figure is the hadith's own number, not its
    // place there. Number 12 with 40 open hadiths of its collection reads "12 / 40".
    for (const HadithModel& h : open)
        if (h.collectionId == hadith.collectionId) ++count;
    if (count == 0) return hadithNumber(hadith.number);
    return formatNumerals(QString::number(hadith.number) + QStringLiteral(" / ") + QString::number(count));
}

// The result is lower-cased, so a caller has to lower-case its query before looking in it. Missing
// fields become empty strings between their separators.
QString searchBlob(const HadithModel& h) {
    const QChar sep(QChar::Null);
    return (h.textAr + sep + h.titleAr.value_or(QString()) + sep + h.narratorAr.value_or(QString()) + sep +
            h.reference.value_or(QString()) + sep + h.chapterAr.value_or(QString()))
        .toLower();
}

// The query is used untrimmed, and an empty one matches any text.
bool matchesBookQuery(const QString& text, const QString& query) { return text.toLower().contains(query.toLower()); }

QList<QPair<int, int>> highlightRanges(const QString& text, const QString& query) {
    QList<QPair<int, int>> ranges;
    const QString q = query.trimmed().toLower();
    // This return also protects the loop below: an empty needle is found at each position without
    // moving forward, so the loop would not end.
    if (q.isEmpty()) return ranges;
    const QString lower = text.toLower();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = lower.indexOf(q, from);
        if (at < 0) break;
        ranges.append({int(at), int(q.size())});
        // Continuing behind the match keeps ranges apart: "aa" in "aaaa" gives (0, 2) and (2, 2),
        // not a third one at 1.
        from = at + q.size();
    }
    return ranges;
}

QString Section::rangeLabel() const {
    // Both tests are needed: two hadiths that carry the same number have no span to show and get
    // the single form.
    if (count > 1 && firstNumber != lastNumber)
        return formatNumerals(QCoreApplication::translate("HadithTexts", "%1 - %2 | %3 حديث")
                                  .arg(firstNumber)
                                  .arg(lastNumber)
                                  .arg(count));
    return hadithNumber(firstNumber);
}

Rows rowsWithChapterHeaders(const QList<HadithModel>& shown, const std::optional<QString>& collectionName) {
    // Titles are counted over the hadiths passed in, not over the whole collection, so a filtered
    // list can lose a section that the full list has.
    QHash<QString, int> titleCounts;
    for (const HadithModel& h : shown) {
        const QString t = h.titleAr.value_or(QString()).trimmed();
        if (!t.isEmpty()) ++titleCounts[t];
    }
    const int distinctTitles = int(titleCounts.size());
    const std::optional<QString> collection =
        collectionName ? std::optional<QString>(collectionName->trimmed()) : std::nullopt;
    // The chapter wins whenever there is one. A title is considered only without it, and never
    // when it equals the collection's name, even if that name starts with a heading word.
    auto sectionFor = [&](const HadithModel& h) -> std::optional<QString> {
        const QString chapter = h.chapterAr.value_or(QString()).trimmed();
        if (!chapter.isEmpty()) return chapter;
        const QString title = h.titleAr.value_or(QString()).trimmed();
        if (title.isEmpty() || title == collection) return std::nullopt;
        // Three uses mark a title as a group name, but only beside a second title; one title
        // shared by the whole list separates nothing.
        const bool recurring = titleCounts.value(title) >= 3 && distinctTitles >= 2;
        const bool heading = title.startsWith(QStringLiteral("كتاب")) || title.startsWith(QStringLiteral("باب")) ||
                             title.startsWith(QStringLiteral("فصل"));
        if (recurring || heading) return title;
        return std::nullopt;
    };

    Rows out;
    int current = -1;
    for (const HadithModel& h : shown) {
        const std::optional<QString> s = sectionFor(h);
        // The comparison is with the current section only, so a chapter that returns after another
        // one opens a new section. A hadith without a section of its own stays in the current one.
        // Chapters A, A, B, none, A give section rows at 0, 3 and 6.
        if (s && (current < 0 || *s != out.sections[current].title)) {
            // The row index is taken before the section row is appended, so it points at that row.
            // The count starts at 0 and the step below counts this same hadith as the first.
            out.sections.append(Section{*s, int(out.rows.size()), h.number, h.number, 0});
            current = int(out.sections.size()) - 1;
            out.rows.append(Row{std::nullopt, current});
        }
        // Hadiths before the first section get a row but are counted nowhere.
        if (current >= 0) {
            Section& section = out.sections[current];
            if (section.count == 0) {
                section.firstNumber = h.number;
                section.count = 1;
            } else {
                ++section.count;
            }
            // This is the number last seen in list order, not the highest.
            section.lastNumber = h.number;
        }
        out.rows.append(Row{h, -1});
    }
    // Without sections each row holds a hadith, so reading its number is sound. The entries only
    // point at those rows and add no section rows; an empty list stays empty.
    if (out.sections.isEmpty()) {
        for (int i = 0; i < out.rows.size(); ++i) {
            const qint64 n = out.rows[i].hadith->number;
            out.sections.append(
                Section{formatNumerals(QCoreApplication::translate("HadithTexts", "الحديث %1").arg(n)), i, n, n, 1});
        }
    }
    return out;
}

// A value that is missing or of another type falls back to the default, and one out of range is
// pulled to the nearest limit: a stored font scale of 3.0 loads as 1.28.
ReadingSettings ReadingSettings::load(Preferences& store) {
    ReadingSettings s;
    s.fontScale = std::clamp(prefs::readDouble(store, QStringLiteral("hadith_reader_font_scale")).value_or(1.0),
                             kFontMin, kFontMax);
    s.lineHeightScale = std::clamp(
        prefs::readDouble(store, QStringLiteral("hadith_reader_line_height_scale")).value_or(1.0), kLineMin, kLineMax);
    s.showMetadata = prefs::readBool(store, QStringLiteral("hadith_reader_show_metadata")).value_or(true);
    return s;
}

void ReadingSettings::save(Preferences& store) const {
    store.setDouble(QStringLiteral("hadith_reader_font_scale"), fontScale);
    store.setDouble(QStringLiteral("hadith_reader_line_height_scale"), lineHeightScale);
    store.setBool(QStringLiteral("hadith_reader_show_metadata"), showMetadata);
}

// Returns a changed copy and stores nothing. The limits are not on the step grid: 1.24 goes up to
// 1.28 instead of 1.30, and a step back from there lands on 1.22.
ReadingSettings ReadingSettings::stepFont(int direction) const {
    ReadingSettings s = *this;
    s.fontScale = std::clamp(fontScale + direction * kStep, kFontMin, kFontMax);
    return s;
}

ReadingSettings ReadingSettings::stepLineHeight(int direction) const {
    ReadingSettings s = *this;
    s.lineHeightScale = std::clamp(lineHeightScale + direction * kStep, kLineMin, kLineMax);
    return s;
}

QString ReadingSettings::fontLabel() const {
    // Rounding absorbs the small errors of repeated additions, so two steps up read as 112%.
    return formatNumerals(QString::number(std::lround(fontScale * 100)) + QLatin1Char('%'));
}

QString ReadingSettings::lineHeightLabel() const {
    // The bounds lie between 1.0 and its neighbours at 0.94 and 1.06, so one step changes the
    // label while rounding noise around 1.0 does not.
    if (lineHeightScale < 0.96) return QCoreApplication::translate("HadithTexts", "مضغوط");
    if (lineHeightScale > 1.04) return QCoreApplication::translate("HadithTexts", "مريح");
    return QCoreApplication::translate("HadithTexts", "عادي");
}

}  // namespace hadith_texts
