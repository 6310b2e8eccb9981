#pragma once

#include "data/quran/thumun_repository.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// What the reader tells about the page it came to rest on: a prostration
// ayah that starts there, a hizb or one of its quarters that begins there.
enum class PageCueKind { sajda, division };

struct PageCueEvent {
    PageCueKind kind = PageCueKind::division;
    QString label;
    int surah = 0;
    int ayah = 0;
    bool operator==(const PageCueEvent&) const = default;
};

struct PageCue {
    int page = 0;
    QList<PageCueEvent> events;  // never empty
    QString surahName;
    bool operator==(const PageCue&) const = default;
};

using AyahKey = std::pair<int, int>;  // surah, ayah

// The pages on screen with `page`: both halves of its leaf in the spread.
QSet<int> pagesInView(int page, bool spread);
// The same, ascending.
QList<int> pagesInViewSorted(int page, bool spread);

// "الحزب ٥", "ربع الحزب ٥", … by the thumn's place in its hizb; none for
// the thumns between the quarters. Numbers follow the user's numerals.
std::optional<QString> divisionCueLabel(const ThumunModel& thumn, bool juzStarts);

// The events of the ayahs that start on the pages in view: divisions in
// thumn order, prostrations labelled "سجدة"; every prostration first, then
// by surah and ayah.
QList<PageCueEvent> pageCueEvents(bool divisionCue, bool sajdaCue, const QSet<AyahKey>& sajdaAyahs,
                                  const QSet<AyahKey>& startingAyahs, const QList<ThumunModel>& thumuns);

// The ayahs whose text holds the prostration sign.
template <typename Verses>
QSet<AyahKey> sajdaAyahsOf(const Verses& verses) {
    QSet<AyahKey> out;
    for (const auto& v : verses)
        if (v.textAr.contains(QChar(0x06E9))) out.insert({v.surahNum, v.ayahNum});
    return out;
}

// The page first, then outwards, the following page before the preceding
// one at each distance: 2 × radius + 1 pages, some possibly outside the
// mushaf (the caller skips those).
QList<int> mushafPrecacheOrder(int page, int radius);
