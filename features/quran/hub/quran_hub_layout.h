#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The rules of the Quran page that do not depend on a widget: where the
// banner stands, how wide the column is, when each block fades in and which
// days the week's figure counts.

// The page the continue-reading banner shows for a stored value: the stored
// page within the mushaf, the first page when nothing is stored.
int hubBannerPage(std::optional<qint64> stored);

// The banner's two lines. With no known position it invites the user to
// start; a known position without a surah name reads as the last place.
struct HubBannerText {
    QString title, subtitle;
};
HubBannerText hubBannerText(bool hasLastPage, int page, const std::optional<QString>& surahName,
                            std::optional<int> juz);

// The side margin of the hub's column in a lane of `laneWidth` with the
// given safe-area insets: the column keeps at most 760 wide plus its own
// padding on a wide lane.
qreal hubSideInset(qreal laneWidth, qreal leftInset = 0, qreal rightInset = 0);

// Where on the hub's eased entrance a block of `index` starts to appear.
qreal hubStaggerStart(int index);
// The block's own progress (0..1) when the hub's eased entrance is at `t`.
qreal hubStaggerProgress(int index, qreal t);

// The Monday that opens the week of `day`.
QDate hubWeekStart(const QDate& day);
// The streak figure: the days in the user's numerals, a dash when none.
QString hubStreakText(int streak);
