#include "features/quran/reader/page_division_cue.h"

#include "core/l10n/numerals.h"

#include <algorithm>

#include <QCoreApplication>

QSet<int> pagesInView(int page, bool spread) {
    if (!spread) return {page};
    const int odd = page % 2 == 1 ? page : page - 1;
    return {odd, odd + 1};
}

QList<int> pagesInViewSorted(int page, bool spread) {
    QList<int> pages(pagesInView(page, spread).begin(), pagesInView(page, spread).end());
    std::sort(pages.begin(), pages.end());
    return pages;
}

std::optional<QString> divisionCueLabel(const ThumunModel& thumn, bool juzStarts) {
    const QString hizb = formatNumerals(QString::number(thumn.hizb));
    switch (thumn.id % 8) {
    case 1:
        if (juzStarts)
            return formatNumerals(
                QCoreApplication::translate("PageDivisionCue", "الجزء %1، الحزب %2").arg(thumn.juz).arg(thumn.hizb));
        return QCoreApplication::translate("PageDivisionCue", "الحزب %1").arg(hizb);
    case 3:
        return QCoreApplication::translate("PageDivisionCue", "ربع الحزب %1").arg(hizb);
    case 5:
        return QCoreApplication::translate("PageDivisionCue", "نصف الحزب %1").arg(hizb);
    case 7:
        return QCoreApplication::translate("PageDivisionCue", "ثلاثة أرباع الحزب %1").arg(hizb);
    default:
        return std::nullopt;
    }
}

QList<PageCueEvent> pageCueEvents(bool divisionCue, bool sajdaCue, const QSet<AyahKey>& sajdaAyahs,
                                  const QSet<AyahKey>& startingAyahs, const QList<ThumunModel>& thumuns) {
    QList<PageCueEvent> events;
    if (divisionCue) {
        for (qsizetype i = 0; i < thumuns.size(); ++i) {
            const ThumunModel& t = thumuns.at(i);
            if (!t.openingAyah) continue;
            const AyahKey opening{t.openingAyah->surah, t.openingAyah->ayah};
            if (!startingAyahs.contains(opening)) continue;
            const bool juzStarts = i == 0 || thumuns.at(i - 1).juz != t.juz;
            if (const auto label = divisionCueLabel(t, juzStarts))
                events.append({PageCueKind::division, *label, opening.first, opening.second});
        }
    }
    if (sajdaCue)
        for (const AyahKey& a : sajdaAyahs)
            if (startingAyahs.contains(a))
                events.append(
                    {PageCueKind::sajda, QCoreApplication::translate("PageDivisionCue", "سجدة"), a.first, a.second});
    std::stable_sort(events.begin(), events.end(), [](const PageCueEvent& a, const PageCueEvent& b) {
        return std::tuple(int(a.kind), a.surah, a.ayah) < std::tuple(int(b.kind), b.surah, b.ayah);
    });
    return events;
}

QList<int> mushafPrecacheOrder(int page, int radius) {
    QList<int> order{page};
    for (int d = 1; d <= radius; ++d) order << page + d << page - d;
    return order;
}
