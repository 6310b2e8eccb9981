/*
 * Works out what a page can say about itself from its ayah regions, its medallions and the thumn
 * list. The functions keep no state and take all they need as arguments. The action list is the
 * largest: it sorts the ayahs into reading order, asks for each medallion's label, and makes
 * repeated labels distinct. Others pick a surah or a line from a height, or turn medallions and
 * hizb numbers into division marks. Heights must be in the same units as the regions or rectangles
 * they are compared with.
 */
#include "features/quran/view/page/mushaf_page_semantics.h"

#include "core/l10n/numerals.h"
#include "features/quran_base/names/sura_name_font.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <limits>

// Finds the nearest text above and below the point and compares their surahs. If surah 2 ends at
// 0.40 and surah 3 starts at 0.52, a height of 0.46 gives 3. With surah 3 on both sides it gives
// none, and with no text above, the surah below is the answer.
std::optional<int> mushafSurahHeaderAt(const QList<MushafAyahRegionRef>& ayahs, int page, double y) {
    std::optional<int> above;
    std::optional<int> below;
    double aboveBottom = -std::numeric_limits<double>::infinity();
    double belowTop = std::numeric_limits<double>::infinity();
    for (const MushafAyahRegionRef& ayah : ayahs) {
        if (!ayah) continue;
        for (const MushafPageRegion& region : ayah->regions) {
            if (region.page != page) continue;
            for (const MushafRegionSegment& segment : region.segments) {
                // Markers are left out, so only the ayah text itself counts as a line here.
                if (segment.isMarker() || segment.polygon.isEmpty()) continue;
                double top = segment.polygon.first().y();
                double bottom = top;
                for (const QPointF& p : segment.polygon) {
                    top = std::min(top, p.y());
                    bottom = std::max(bottom, p.y());
                }
                // On a line of text there is no header.
                if (y >= top && y <= bottom) return std::nullopt;
                // The strict comparison keeps the first segment met when two end at the same
                // height.
                if (bottom <= y && bottom > aboveBottom) {
                    aboveBottom = bottom;
                    above = ayah->surah;
                }
                if (top >= y && top < belowTop) {
                    belowTop = top;
                    below = ayah->surah;
                }
            }
        }
    }
    if (!below || (above && *above == *below)) return std::nullopt;
    return below;
}

QString mushafMedallionActionLabel(const std::optional<QString>& label, bool sajdaOnly) {
    if (sajdaOnly) return QCoreApplication::translate("MushafPageSemantics", "بطاقة السجدة");
    // Trimming matters because the last word is used: a trailing space would make that word empty.
    const QString text = label.value_or(QStringLiteral("ثمن")).trimmed();
    const QStringList words = text.split(QLatin1Char(' '));
    const QString last = words.isEmpty() ? text : words.last();
    // "ثمن" becomes "بطاقة الثمن", while a label ending in "الحزب" keeps its own article and
    // becomes "بطاقة الحزب".
    return last.startsWith(QStringLiteral("ال"))
               ? QCoreApplication::translate("MushafPageSemantics", "بطاقة %1").arg(last)
               : QCoreApplication::translate("MushafPageSemantics", "بطاقة ال%1").arg(last);
}

QString mushafPageSemanticsLabel(int page, const QString& surahName) {
    QString label =
        QCoreApplication::translate("MushafPageSemantics", "صفحة %1").arg(formatNumerals(QString::number(page)));
    if (!surahName.isEmpty())
        label += QStringLiteral("، ") + QCoreApplication::translate("MushafPageSemantics", "سورة %1").arg(surahName);
    return label;
}

std::optional<QRectF> mushafSelectionLine(const QList<QRectF>& lines, double y) {
    for (const QRectF& line : lines)
        if (line.top() <= y && y <= line.bottom()) return line;
    std::optional<QRectF> best;
    double bestDistance = 0;
    for (const QRectF& line : lines) {
        // No line holds y by now, so this is the gap to the nearer edge. For lines at 10 to 20 and
        // 30 to 40, a height of 25 is 5 from both and the upper one wins, whatever their order in
        // the list.
        const double distance = y < line.top() ? line.top() - y : y - line.bottom();
        if (!best || distance < bestDistance || (distance == bestDistance && line.top() < best->top())) {
            best = line;
            bestDistance = distance;
        }
    }
    return best;
}

QRectF mushafStretchedVertically(const QRectF& rect, double factor) {
    const double height = rect.height() * factor;
    // A rectangle with its top at 100 and a height of 50, stretched by 1.6, becomes 80 high with
    // its top at 85.
    return QRectF(rect.left(), rect.center().y() - height / 2, rect.width(), height);
}

QList<MushafAyahRegionRef> mushafReadingOrder(QList<MushafAyahRegionRef> ayahs) {
    // Nulls go first because the comparison dereferences both sides. The list is a copy, so the
    // caller's order is untouched.
    ayahs.removeAll(nullptr);
    std::stable_sort(ayahs.begin(), ayahs.end(), [](const MushafAyahRegionRef& a, const MushafAyahRegionRef& b) {
        return a->surah != b->surah ? a->surah < b->surah : a->ayah < b->ayah;
    });
    return ayahs;
}

namespace {
// A number outside 1 to 114 gives an empty name, which the callers take as a sign to use a label
// without one.
QString vocalisedName(int surah) { return surah >= 1 && surah <= 114 ? SuraNameFont::surahName(surah) : QString(); }
}  // namespace

QList<MushafPageAction> mushafPageActions(const QList<MushafAyahRegionRef>& ayahs,
                                          const std::vector<PrintMedallion>* medallions) {
    const QList<MushafAyahRegionRef> ordered = mushafReadingOrder(ayahs);
    QList<MushafPageAction> actions;
    QSet<QString> taken;
    const auto add = [&](MushafPageAction action) {
        const QString base = action.label;
        // Each try starts again from the base label, so a third copy ends in 3 alone and not in 2
        // and 3.
        for (int n = 2; taken.contains(action.label); ++n)
            action.label = base + QLatin1Char(' ') + formatNumerals(QString::number(n));
        taken.insert(action.label);
        actions << action;
    };
    for (const MushafAyahRegionRef& a : ordered) {
        // Ayah 1 being on the page is what shows that its surah opens here.
        if (a->ayah != 1) continue;
        const QString name = vocalisedName(a->surah);
        add({MushafPageAction::Kind::surahCard,
             name.isEmpty() ? QCoreApplication::translate("MushafPageSemantics", "بطاقة السورة")
                            : QCoreApplication::translate("MushafPageSemantics", "بطاقة سورة %1").arg(name),
             a->surah, 1});
    }
    if (medallions)
        for (size_t i = 0; i < medallions->size(); ++i) {
            const PrintMedallion& m = (*medallions)[i];
            // A surah or ayah of 0 means the medallion names none. The index is kept so the action
            // can be traced back to its medallion.
            add({MushafPageAction::Kind::medallionCard, mushafMedallionActionLabel(m.label, !m.thumn),
                 m.surah.value_or(0), m.ayah.value_or(0), int(i)});
        }
    // The surahs are counted before any label is made, since the first ayah's label already
    // depends on the total.
    QSet<int> surahs;
    for (const MushafAyahRegionRef& a : ordered) surahs.insert(a->surah);
    for (const MushafAyahRegionRef& a : ordered) {
        QString label = QCoreApplication::translate("MushafPageSemantics", "أدوات الآية %1")
                            .arg(formatNumerals(QString::number(a->ayah)));
        // A page of two surahs names the surah of each ayah.
        if (surahs.size() > 1 && !vocalisedName(a->surah).isEmpty())
            label += QLatin1Char(' ') +
                     QCoreApplication::translate("MushafPageSemantics", "من سورة %1").arg(vocalisedName(a->surah));
        add({MushafPageAction::Kind::ayahTools, label, a->surah, a->ayah});
    }
    return actions;
}

MushafDivisionMark mushafMedallionMark(const PrintMedallion& medallion, const std::optional<ThumunModel>& thumn,
                                       int page) {
    MushafDivisionMark mark;
    mark.surah = medallion.surah;
    mark.ayah = medallion.ayah;
    mark.page = page;
    // A medallion without a thumn is a sajda alone, and its thumn, hizb and eighth stay empty.
    if (!medallion.thumn) {
        mark.label = QStringLiteral("سجدة");
        mark.sajda = true;
        return mark;
    }
    mark.thumn = medallion.thumn;
    mark.hizb = medallion.hizb;
    // The medallion's own hizb wins; the thumn list only fills the gap.
    if (!mark.hizb && thumn) mark.hizb = thumn->hizb;
    mark.eighth = medallion.eighth;
    mark.label = medallion.label.value_or(QStringLiteral("ثمن"));
    mark.sajda = medallion.sajda;
    return mark;
}

std::array<std::optional<MushafDivisionMark>, 8> mushafHizbDivisions(std::optional<int> hizbOf,
                                                                     const QList<ThumunModel>& thumuns, int page) {
    std::array<std::optional<MushafDivisionMark>, 8> marks;
    if (!hizbOf) return marks;
    const int hizb = *hizbOf;
    for (int i = 1; i <= 8; ++i) {
        // Thumn ids run on from 1 with eight to a hizb, so hizb 3 covers 17 to 24.
        const int id = 8 * (hizb - 1) + i;
        const auto found =
            std::find_if(thumuns.begin(), thumuns.end(), [id](const ThumunModel& t) { return t.id == id; });
        MushafDivisionMark mark;
        mark.thumn = id;
        mark.hizb = hizb;
        mark.eighth = i;
        // The first division is named for the hizb, the third, fifth and seventh are "ربع", and
        // the even ones are "ثمن".
        mark.label = i == 1 ? QStringLiteral("حزب") : i % 2 == 1 ? QStringLiteral("ربع") : QStringLiteral("ثمن");
        // Without the thumn in the list the division is still named, but
        // has no ayah to open.
        if (found != thumuns.end() && found->openingAyah) {
            mark.surah = found->openingAyah->surah;
            mark.ayah = found->openingAyah->ayah;
        }
        mark.page = page;
        marks[size_t(i - 1)] = mark;
    }
    return marks;
}
