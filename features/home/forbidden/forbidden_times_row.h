#pragma once

#include "core/prayer/forbidden_prayer_times.h"
#include "core/prayer/prayer_time_model.h"
#include "platform/base/observable.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

// What one cell of the forbidden-times line shows.
struct ForbiddenTimesCell {
    ForbiddenPeriodKind kind;
    QString label;
    QString value;
    bool current = false;

    bool operator==(const ForbiddenTimesCell&) const = default;
};

using ClockFormat = std::function<QString(const QDateTime&)>;

// The cells of the three periods; a cell is current when `live` and now lies
// in [start, end).
QList<ForbiddenTimesCell> forbiddenTimesCells(const QList<ForbiddenPeriod>& periods, const QDateTime& now, bool live,
                                              const ClockFormat& format);

// The last line of the prayer grid: the three periods of the viewed day in
// which voluntary prayer is disliked, the current one in gold while the
// viewed day is today (checked at every countdown tick). A tap opens the
// explanation sheet.
class ForbiddenTimesRow : public QWidget {
    Q_OBJECT

public:
    ForbiddenTimesRow(const PrayerTimeModel& times, QColor dividerColor, const QDate& date, bool live,
                      ClockFormat format, QWidget* parent = nullptr);

    const QList<ForbiddenTimesCell>& cells() const { return m_cells; }
    // Takes a fresh now and re-marks the current cell.
    void refreshCells();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void applyCells();

    QList<ForbiddenPeriod> m_periods;
    QColor m_divider;
    bool m_live;
    ClockFormat m_format;
    QList<ForbiddenTimesCell> m_cells;
    QList<QLabel*> m_labels;
    QList<QLabel*> m_values;
    Subscription m_tick;
};
