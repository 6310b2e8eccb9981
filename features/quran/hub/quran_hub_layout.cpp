/*
 * Works out the figures and texts of the Quran page from plain values, without touching a widget
 * or keeping state, so equal input gives equal output apart from the language and numeral
 * settings. A stored page goes through hubBannerPage() before hubBannerText() words it. The
 * entrance rules build on each other: hubStaggerProgress() measures from the point that
 * hubStaggerStart() returns.
 */
#include "features/quran/hub/quran_hub_layout.h"

#include "core/l10n/numerals.h"
#include "features/quran_base/controller/quran_controller.h"

#include <QCoreApplication>
#include <QEasingCurve>

#include <algorithm>

namespace {

// The shipped mushaf's own page count: its pages are set from the text on
// 604 pages, so a clamp to the print's 602 would hide its last two.
constexpr int kLastPage = QuranController::kTotalPages;
constexpr qreal kColumnWidth = 760;

}  // namespace

int hubBannerPage(std::optional<qint64> stored) {
    if (!stored) return 1;
    // Clamped while still 64 bits wide, so a huge stored value ends on the last page instead of
    // wrapping in the cast; 0 and negatives give 1.
    return static_cast<int>(std::clamp<qint64>(*stored, 1, kLastPage));
}

HubBannerText hubBannerText(bool hasLastPage, int page, const std::optional<QString>& surahName,
                            std::optional<int> juz) {
    if (!hasLastPage)
        return {QCoreApplication::translate("QuranHub", "ابدأ القراءة"),
                QCoreApplication::translate("QuranHub", "اضغط للبدء")};
    HubBannerText text;
    // An empty name counts as no name, so the title never ends in a bare placeholder.
    text.title = surahName && !surahName->isEmpty() ? QCoreApplication::translate("QuranHub", "سورة %1").arg(*surahName)
                                                    : QCoreApplication::translate("QuranHub", "آخر موضع");
    text.subtitle = QCoreApplication::translate("QuranHub", "صفحة %1").arg(formatNumerals(QString::number(page)));
    if (juz)
        text.subtitle += QStringLiteral("  ·  ") +
                         QCoreApplication::translate("QuranHub", "جزء %1").arg(formatNumerals(QString::number(*juz)));
    return text;
}

qreal hubSideInset(qreal laneWidth, qreal leftInset, qreal rightInset) {
    const qreal lane = laneWidth - leftInset - rightInset;
    // A lane of 1000 gives (1000 - 760) / 2 + 24 = 144 a side; one of 760 or less gives 16. The
    // larger safe-area inset is then added to both sides, which keeps the column centred.
    const qreal inset = lane > kColumnWidth ? (lane - kColumnWidth) / 2 + 24 : 16;
    return inset + std::max(leftInset, rightInset);
}

// Block 1 starts at 0.23 and block 3 at 0.41; block 7 would start at 0.77 and is held at 0.74, so
// it keeps at least 0.26 of the entrance to appear in.
qreal hubStaggerStart(int index) { return std::clamp(0.14 + 0.09 * index, 0.0, 0.74); }

qreal hubStaggerProgress(int index, qreal t) {
    const qreal start = hubStaggerStart(index);
    if (t <= start) return 0;
    if (t >= 1) return 1;
    // The rest of the entrance is stretched to 0..1 and eased again: block 1 at t = 0.615 is
    // halfway, which OutCubic turns into 0.875. The divisor cannot be zero, as the start never
    // exceeds 0.74.
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress((t - start) / (1 - start));
}

// Qt counts Monday as 1 and Sunday as 7, so a Wednesday goes back 2 days, a Sunday 6 and a Monday
// none.
QDate hubWeekStart(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

QString hubStreakText(int streak) { return streak < 1 ? QStringLiteral("—") : formatNumerals(QString::number(streak)); }
