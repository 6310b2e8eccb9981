/*
 * Shows reading statistics: a pager of week cards, each with an average, a bar chart and a
 * summary, over a card of all-time figures. The screen opens on a spinner; load() reads the week
 * starts and totals, and showBody() then turns to the pager or, with no weeks, to the empty page.
 * Binding a leaf to a week asks weekData() for that week and for the next index, taken as the week
 * before it, and ReadingWeekFigures::of() reduces both to the numbers painted. Reads can outlast
 * the widgets, so the coroutines check m_alive or a QPointer after waiting.
 */
#include "features/quran/reader/reading_stats_screen.h"

#include "core/startup/detached_task.h"
#include "core/l10n/calendar_names.h"
#include "platform/base/clock.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/snapping_pager.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Green marks pages read and a change of zero or more, red a fall against the week before, amber
// the flame of a streak.
const QColor kGreenColour(0x2E8B6E);
const QColor kRed(0xD94040);
const QColor kAmber(0xE8A838);

constexpr FaGlyph kChartGlyph = faSolid(0xE0E3);
constexpr FaGlyph kBookGlyph = faSolid(0xF518);
constexpr FaGlyph kCalendarGlyph = faRegular(0xF133);
constexpr FaGlyph kFireGlyph = faSolid(0xF06D);
constexpr FaGlyph kTrophyGlyph = faSolid(0xF091);

// Only the text form of a streak uses this, with its leading space; the painted cards draw
// kFireGlyph instead.
const QString kFlame = QStringLiteral(" 🔥");

// The colours that differ between the light and dark themes. The cards look them up on each paint
// and keep no copy, so a repaint is enough for them to follow a change of theme.
struct StatsColours {
    bool dark = false;
    QColor background;
    QColor title;
    QColor muted;

    static StatsColours of(const QWidget* w) {
        const AppTheme& theme = AppTheme::of(w);
        StatsColours c;
        c.dark = theme.dark;
        if (theme.dark) {
            // Either the widget's theme or the AppColors setting can ask for pure black. Both
            // count only in the dark theme.
            c.background = (theme.trueBlack || AppColors::trueBlack()) ? QColor(Qt::black) : QColor(0x121212);
            c.title = QColor(0xF0EDE6);
            c.muted = QColor(0x9E9A90);
        } else {
            c.background = QColor(0xF7F5F0);
            c.title = QColor(0x1A2C2E);
            c.muted = QColor(0x6B7B7D);
        }
        return c;
    }
};

QFont uiFont(qreal size, int weight, qreal spacing = 0) {
    AppTextStyle style;
    style.families = {AppFonts::interface};
    style.size = size;
    style.weight = weight;
    style.letterSpacing = spacing;
    return style.font();
}

// Numbers on this screen keep Western digits.
QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

// Draws one line in right-to-left order while `align` stays physical. Without AlignAbsolute a
// right-to-left option swaps left and right, and the average, given AlignRight, would land at the
// left of its box. NoWrap keeps a text wider than its box on one line.
void drawText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
              Qt::Alignment align) {
    p.setFont(font);
    p.setPen(colour);
    QTextOption option(align | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::RightToLeft);
    p.drawText(box, text, option);
}

// The bottom corners stay square so that a bar stands flat on the baseline. The radius gives way
// to half the shorter side, which keeps the outline valid for low bars: one 4 high gets corners of
// 2 where 5 was asked.
QPainterPath topRounded(const QRectF& r, qreal radius) {
    QPainterPath path;
    const qreal rr = std::min(radius, std::min(r.width(), r.height()) / 2);
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + rr);
    path.quadTo(r.left(), r.top(), r.left() + rr, r.top());
    path.lineTo(r.right() - rr, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + rr);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

// Leaves the painter without a pen and with the panel's brush, so what is drawn next has to set
// its own.
void fillPanel(QPainter& p, const QRectF& r, bool dark) {
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor::fromRgbF(1, 1, 1, 0.05) : QColor::fromRgbF(1, 1, 1, 0.75));
    p.drawRoundedRect(r, 12, 12);
}

// The column the cards stand in: the width less 16 a side, at most 560
// wide and centred in a wide window.
std::pair<qreal, qreal> lane(qreal width) {
    // A width of 360 gives a lane of 328 starting at 16; a width of 1000 gives 560 starting at
    // 220.
    const qreal w = std::min<qreal>(560, width - 32);
    return {(width - w) / 2, w};
}

// Built on each call, so the names follow the interface's language.
std::array<QString, 7> dayLabels() {
    // Entry 0 is Saturday and entry 6 Friday. paintChart() takes the label by the same index as
    // the day's pages, so the order here has to match that of the week's days.
    const std::array<QString, 7> labels{QCoreApplication::translate("ReadingStatsScreen", "سبت"),
                                        QCoreApplication::translate("ReadingStatsScreen", "أحد"),
                                        QCoreApplication::translate("ReadingStatsScreen", "اثنين"),
                                        QCoreApplication::translate("ReadingStatsScreen", "ثلاثاء"),
                                        QCoreApplication::translate("ReadingStatsScreen", "أربعاء"),
                                        QCoreApplication::translate("ReadingStatsScreen", "خميس"),
                                        QCoreApplication::translate("ReadingStatsScreen", "جمعة")};
    return labels;
}

// One week: the page dots, the card with the average and the chart, and the
// week's summary, painted in one piece inside a vertical scroll.
class WeekCardContent : public QWidget {
public:
    static constexpr qreal kDots = 22;
    // 284 in all. paintEvent() lays its rows out with numbers of its own: the chart starts 82 down
    // and ends at 272, leaving 12 to the edge. A change to a row's height has to be made in both
    // places.
    static constexpr qreal kCardHeight = 16 + 18 + 44 + 190 + 16;
    static constexpr qreal kSummary = 76;

    explicit WeekCardContent(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("readingWeekCard"));
        m_anim.setDuration(300);
        m_anim.setEasingCurve(QEasingCurve::Linear);
        m_anim.setStartValue(0.0);
        m_anim.setEndValue(1.0);
        // The animated value is the fraction of the way from m_from to m_to, so one animation
        // moves all seven bars. A bar going from 2 to 10 pages stands at 6 halfway.
        QObject::connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            for (int i = 0; i < 7; ++i) m_shown[i] = m_from[i] + (m_to[i] - m_from[i]) * t;
            update();
        });
        m_spinner = new BrowseSpinner(20, kGreenColour, this);
        m_spinner->hide();
    }

    // Turns the card to another week before its data is there. The old days go, so paintEvent()
    // stops at the bare panel, and the spinner stays until setDays(). m_shown is left alone: the
    // next animation sets out from the heights drawn last.
    void setWeek(int index, int count, QDate start) {
        m_index = index;
        m_count = count;
        m_start = start;
        m_days.reset();
        m_spinner->show();
        // The count decides whether the strip of dots is there, and with it how far down the
        // middle of the card lies.
        placeSpinner();
        update();
    }

    void setDays(QList<DayReading> days, std::optional<QList<DayReading>> previous) {
        // Must come before the move on the next line, which empties `days`.
        m_figures = ReadingWeekFigures::of(days, previous, Clock::get().localToday());
        m_days = std::move(days);
        m_spinner->hide();
        for (int i = 0; i < 7; ++i) {
            // Starting from what is drawn now, not from zero, lets new days take over in the
            // middle of a running animation without a jump. Days missing from a short list go to
            // 0.
            m_from[i] = m_shown[i];
            m_to[i] = i < m_days->size() ? (*m_days)[i].pagesRead : 0;
        }
        m_anim.stop();
        m_anim.start();
        update();
    }

    int index() const { return m_index; }
    bool loaded() const { return m_days.has_value(); }

    // With several weeks this is 22 + 284 + 12 + 76 + 16 = 410, with one 392. The same height is
    // the minimum, so a lower leaf scrolls instead of squeezing the card.
    QSize sizeHint() const override { return QSize(360, int(top() + kCardHeight + 12 + kSummary + 16)); }
    QSize minimumSizeHint() const override { return QSize(200, sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent*) override { placeSpinner(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StatsColours c = StatsColours::of(this);
        const qreal w = width();
        const auto [x0, cw] = lane(w);
        if (m_count > 1) paintDots(p, c, w);
        const QRectF card(x0, top(), cw, kCardHeight);
        fillPanel(p, card, c.dark);
        // m_figures can still hold the numbers of the week shown before, so nothing that reads
        // them may be painted until setDays() has run.
        if (!m_days) return;
        const ReadingWeekFigures& f = m_figures;
        // The range at the start (right), the change at the end (left).
        const QRectF head(card.left() + 16, card.top() + 16, card.width() - 32, 18);
        drawText(p, head, readingWeekRange(m_start), uiFont(11, 500), c.muted, Qt::AlignRight | Qt::AlignVCenter);
        // A change under 0.05 would print as 0.0, so it gets no badge. A single page more in the
        // week makes 1/7, about 0.14, and does show.
        if (f.change && std::abs(*f.change) >= 0.05) paintBadge(p, head, *f.change);
        const QRectF avgRow(card.left() + 16, head.bottom() + 4, card.width() - 32, 40);
        const QString avg = oneDecimal(f.average);
        const QFont big = uiFont(28, 900);
        // Measured first because the unit is placed from it: its box ends 8 to the left of the
        // number and sits 6 lower, nearer the foot of the large digits.
        const qreal avgWidth = QFontMetricsF(big).horizontalAdvance(avg);
        drawText(p, QRectF(avgRow.right() - avgWidth, avgRow.top(), avgWidth, avgRow.height()), avg, big, kGreenColour,
                 Qt::AlignRight | Qt::AlignVCenter);
        drawText(p, QRectF(avgRow.left(), avgRow.top() + 6, avgRow.width() - avgWidth - 8, avgRow.height()),
                 QCoreApplication::translate("ReadingStatsScreen", "صفحة / يوم"), uiFont(12, 700), c.muted,
                 Qt::AlignRight | Qt::AlignVCenter);
        // The left margin is only 10, as the chart keeps a column for its scale numbers there. The
        // right one is the 16 of the other rows, hence 26 off the width.
        paintChart(p, c, QRectF(card.left() + 10, avgRow.bottom() + 4, card.width() - 26, 190));
        paintSummary(p, c, QRectF(x0, card.bottom() + 12, cw, kSummary));
    }

private:
    // Height of the strip over the card. Painting, size hint and spinner all start from it, so
    // they agree on where the card begins.
    qreal top() const { return m_count > 1 ? kDots : 4; }

    // 10 is half the spinner's size of 20.
    void placeSpinner() { m_spinner->move(int(width() / 2 - 10), int(top() + kCardHeight / 2 - 10)); }

    void paintDots(QPainter& p, const StatsColours& c, qreal w) const {
        const int dots = std::min(m_count, 7);
        const qreal gap = 6;
        // The whole row is measured so that it can be centred. Three weeks take 16 + 6 + 6 and two
        // gaps of 6, 40 in all; in a width of 360 the first dot's right edge is at 200, and x
        // moves left from there.
        qreal total = 0;
        for (int i = 0; i < dots; ++i) total += (i == m_index ? 16 : 6) + (i ? gap : 0);
        // Week 0 at the right, as the pager reads.
        qreal x = (w + total) / 2;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < dots; ++i) {
            const qreal dw = i == m_index ? 16 : 6;
            p.setBrush(i == m_index ? kGreenColour : withOpacity(c.muted, 0.3));
            p.drawRoundedRect(QRectF(x - dw, 6, dw, 6), 3, 3);
            x -= dw + gap;
        }
    }

    void paintBadge(QPainter& p, const QRectF& head, double change) const {
        const QColor colour = change >= 0 ? kGreenColour : kRed;
        // Only the plus has to be added, as a negative number prints its own minus.
        const QString text = change >= 0 ? QStringLiteral("+") + oneDecimal(change) : oneDecimal(change);
        const QFont font = uiFont(11, 800);
        const qreal tw = QFontMetricsF(font).horizontalAdvance(text) + 16;
        const QRectF pill(head.left(), head.center().y() - 11, tw, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(colour, 0.12));
        p.drawRoundedRect(pill, 11, 11);
        p.setFont(font);
        p.setPen(colour);
        // A signed number reads left to right.
        p.drawText(pill, Qt::AlignCenter, QStringLiteral("\u2066") + text + QStringLiteral("\u2069"));
    }

    void paintChart(QPainter& p, const StatsColours& c, const QRectF& box) const {
        const ReadingWeekFigures& f = m_figures;
        const qreal labelW = 22;
        const qreal bottomLabels = 18;
        const qreal countRoom = 16;
        // The room on top holds the count over a bar that reaches the full height, as the best
        // day's does when it sets the scale. Of a box 190 high, 190 - 16 - 18 = 156 is left for
        // the bars.
        const QRectF plot(box.left() + labelW, box.top() + countRoom, box.width() - labelW,
                          box.height() - bottomLabels - countRoom);
        const double max = f.chartMax;
        // chartMax is at least 1, so the division holds for a week without pages. On a scale of
        // 14, a day of 10 pages stands about 111 of the 156 high.
        auto yOf = [&](double v) { return plot.bottom() - plot.height() * std::clamp(v / max, 0.0, 1.0); };
        const int step = readingChartStep(max);
        QPen grid(withOpacity(c.muted, 0.15), 1);
        grid.setDashPattern({4, 4});
        // The small allowance keeps the topmost line when max, a product of the average, comes out
        // a hair below a whole number.
        for (int v = 0; v <= max + 1e-9; v += step) {
            const qreal y = yOf(v);
            p.setPen(grid);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setFont(uiFont(9, 500));
            p.setPen(c.muted);
            p.drawText(QRectF(box.left(), y - 8, labelW - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(v));
        }
        const qreal slot = plot.width() / 7;
        for (int col = 0; col < 7; ++col) {
            // Friday at the left, Saturday at the right.
            const int day = 6 - col;
            const qreal cx = plot.left() + slot * (col + 0.5);
            // The height follows the animation, while `pages` is the true count: the number over a
            // bar is final from the first frame, and the choice between bar and stub does not wait
            // for the movement either.
            const double value = m_shown[day];
            const int pages = m_days && day < m_days->size() ? (*m_days)[day].pagesRead : 0;
            if (pages > 0) {
                const QRectF bar(cx - 9, yOf(value), 18, plot.bottom() - yOf(value));
                p.setPen(Qt::NoPen);
                p.setBrush(kGreenColour);
                p.drawPath(topRounded(bar, 5));
                p.setFont(uiFont(9.5, 700));
                p.setPen(c.title);
                p.drawText(QRectF(cx - 20, bar.top() - 15, 40, 14), Qt::AlignHCenter | Qt::AlignBottom,
                           QString::number(pages));
            } else {
                // A day without pages still gets a faint mark, worth 0.05 of a page on the chart's
                // scale but at least 1.5 high. On a scale of 1 that is 7.8 of 156; on a scale of
                // 14 it would be 0.56, so 1.5 is used.
                const qreal stub = std::max(1.5, plot.height() * std::min(0.05 / max, 1.0));
                p.setPen(Qt::NoPen);
                p.setBrush(withOpacity(kGreenColour, 0.15));
                p.drawPath(topRounded(QRectF(cx - 9, plot.bottom() - stub, 18, stub), 5));
            }
            p.setFont(uiFont(8.5, 500));
            p.setPen(c.muted);
            p.drawText(QRectF(cx - slot / 2, plot.bottom() + 3, slot, bottomLabels - 3),
                       Qt::AlignHCenter | Qt::AlignTop, dayLabels()[day]);
        }
        // Drawn after the bars so that it runs across them. At 0 it would lie on the baseline, so
        // it is left out.
        if (f.average > 0) {
            const qreal y = yOf(f.average);
            QPen line(withOpacity(kGreenColour, 0.8), 1.5);
            // Qt counts dashes in pen widths; dividing by the width of 1.5 gives dashes of 6 and
            // gaps of 4.
            line.setDashPattern({6 / 1.5, 4 / 1.5});
            p.setPen(line);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setFont(uiFont(9, 700));
            p.setPen(kGreenColour);
            p.drawText(QRectF(plot.left() + 2, y - 15, 60, 14), Qt::AlignLeft | Qt::AlignBottom,
                       QCoreApplication::translate("ReadingStatsScreen", "معدل"));
        }
    }

    void paintSummary(QPainter& p, const StatsColours& c, const QRectF& box) const {
        fillPanel(p, box, c.dark);
        const ReadingWeekFigures& f = m_figures;
        struct Cell {
            QString value;
            QString label;
        };
        const std::array<Cell, 4> cells{
            Cell{QString::number(f.total), QCoreApplication::translate("ReadingStatsScreen", "صفحات")},
            Cell{QString::number(f.activeDays), QCoreApplication::translate("ReadingStatsScreen", "أيام نشطة")},
            Cell{QString::number(f.bestDay), QCoreApplication::translate("ReadingStatsScreen", "أفضل يوم")},
            Cell{QString::number(f.streak), QCoreApplication::translate("ReadingStatsScreen", "تتابع")}};
        const qreal cellW = box.width() / 4;
        for (int i = 0; i < 4; ++i) {
            // Reading order runs from the right.
            const QRectF cell(box.right() - cellW * (i + 1), box.top(), cellW, box.height());
            // The divider stands on a cell's right edge, between it and the cell before; the first
            // cell has none before it.
            if (i > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(withOpacity(c.muted, 0.12));
                p.drawRect(QRectF(cell.right() - 0.5, cell.center().y() - 18, 1, 36));
            }
            const QRectF valueBox(cell.left(), cell.top() + 12, cell.width(), 28);
            const QFont valueFont = uiFont(20, 800);
            // Number and flame are centred as one group, the 22 being a gap of 4 and an icon box
            // of 18. Without a streak the cell falls back to a plain 0.
            if (i == 3 && f.streak >= 1) {
                const QString n = QString::number(f.streak);
                const QFontMetricsF m(valueFont);
                const qreal nw = m.horizontalAdvance(n);
                // The flame is the icon font's: the interface face has no emoji.
                const qreal fw = 22;
                const qreal left = cell.center().x() - (nw + fw) / 2;
                p.setFont(valueFont);
                p.setPen(kGreenColour);
                p.drawText(QRectF(left, valueBox.top(), nw, valueBox.height()), Qt::AlignCenter, n);
                FaIcon::paint(p, QRectF(left + nw + 4, valueBox.top(), fw - 4, valueBox.height()), kFireGlyph, 15,
                              kAmber);
            } else {
                drawText(p, valueBox, i == 3 ? QStringLiteral("0") : cells[i].value, valueFont, kGreenColour,
                         Qt::AlignCenter);
            }
            drawText(p, QRectF(cell.left(), valueBox.bottom() + 4, cell.width(), 18), cells[i].label, uiFont(10.5, 500),
                     c.muted, Qt::AlignCenter);
        }
    }

    // The week this card is bound to, -1 before the first setWeek(). The screen compares it after
    // a read to tell whether the card still wants that data.
    int m_index = -1;
    int m_count = 0;
    QDate m_start;
    // Empty from setWeek() until setDays(), which is what loaded() reports.
    std::optional<QList<DayReading>> m_days;
    ReadingWeekFigures m_figures;
    // Bar heights in pages by day index: where the animation starts, where it ends and what is
    // drawn now.
    std::array<double, 7> m_from{};
    std::array<double, 7> m_to{};
    std::array<double, 7> m_shown{};
    QVariantAnimation m_anim;
    BrowseSpinner* m_spinner = nullptr;
};

// A leaf of the pager: the week card in a vertical scroll of its own.
class WeekLeaf : public QScrollArea {
public:
    explicit WeekLeaf(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        // Lets the content take the leaf's width and grow with it, but not shrink below its
        // minimum height; past that the leaf scrolls.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Viewport and scroll area stay transparent so that the screen's ground shows around the
        // panels.
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        // Made without a parent, as setWidget() takes ownership.
        m_content = new WeekCardContent(nullptr);
        setWidget(m_content);
    }
    WeekCardContent* content() const { return m_content; }

private:
    WeekCardContent* m_content;
};

// The all-time figures under the pager.
class AllTimeCard : public QWidget {
public:
    // The figures are fixed once the card is made. `weeks` is the number of weeks with data,
    // `best` the pages of the best day.
    AllTimeCard(int pages, int weeks, int streak, int best, QWidget* parent)
        : QWidget(parent), m_pages(pages), m_weeks(weeks), m_streak(streak), m_best(best) {
        setObjectName(QStringLiteral("readingAllTimeCard"));
        setFixedHeight(96);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StatsColours c = StatsColours::of(this);
        const auto [left, laneWidth] = lane(width());
        // The last 12 of the height stay empty below the panel. The half pixels put the outline, 1
        // wide, on whole pixels so that it draws sharp.
        const QRectF box = QRectF(left, 0, laneWidth, height()).adjusted(0.5, 0.5, -0.5, -12.5);
        const QColor base = c.dark ? Qt::white : Qt::black;
        p.setPen(QPen(withOpacity(base, 0.06), 1));
        p.setBrush(withOpacity(base, 0.04));
        p.drawRoundedRect(box, 12, 12);
        drawText(p, QRectF(box.left(), box.top() + 8, box.width(), 14),
                 QCoreApplication::translate("ReadingStatsScreen", "إجمالي القراءة"), uiFont(9, 700, 0.4), c.muted,
                 Qt::AlignCenter);
        struct Cell {
            FaGlyph icon;
            int value;
            bool streak;
            QString label;
        };
        const std::array<Cell, 4> cells{
            Cell{kBookGlyph, m_pages, false, QCoreApplication::translate("ReadingStatsScreen", "إجمالي الصفحات")},
            Cell{kCalendarGlyph, m_weeks, false, QCoreApplication::translate("ReadingStatsScreen", "أسبوع")},
            Cell{kFireGlyph, m_streak, true, QCoreApplication::translate("ReadingStatsScreen", "السلسلة الحالية")},
            Cell{kTrophyGlyph, m_best, false, QCoreApplication::translate("ReadingStatsScreen", "أفضل يوم")}};
        const qreal cellW = box.width() / 4;
        const qreal top = box.top() + 26;
        for (int i = 0; i < 4; ++i) {
            const QRectF cell(box.right() - cellW * (i + 1), top, cellW, box.bottom() - top - 6);
            if (i > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(withOpacity(c.muted, 0.12));
                p.drawRect(QRectF(cell.right() - 0.5, cell.center().y() - 14, 1, 28));
            }
            const Cell& e = cells[i];
            const QString number = QString::number(e.value);
            const bool flame = e.streak && e.value >= 1;
            const QFont font = uiFont(16, 800);
            const qreal tw = QFontMetricsF(font).horizontalAdvance(number);
            const qreal iconW = 13;
            // Number, gap of 4 and icon of 13 are centred together. The flame is not counted: it
            // hangs 16 to the left, so the number keeps its place with or without it.
            const qreal left = cell.center().x() - (tw + iconW + 4) / 2;
            // The icon leads the value in reading order: at its right.
            FaIcon::paint(p, QRectF(left + tw + 4, cell.top() + 4, iconW, 20), e.icon, 9,
                          withOpacity(kGreenColour, 0.7));
            p.setFont(font);
            p.setPen(kGreenColour);
            p.drawText(QRectF(left, cell.top(), tw + 1, 28), Qt::AlignCenter, number);
            if (flame) FaIcon::paint(p, QRectF(left - 16, cell.top(), 14, 28), kFireGlyph, 11, kAmber);
            drawText(p, QRectF(cell.left(), cell.top() + 28, cell.width(), 16), e.label, uiFont(9.5, 500), c.muted,
                     Qt::AlignCenter);
        }
    }

private:
    int m_pages, m_weeks, m_streak, m_best;
};

// The chart tile of the header: the icon on its own green.
class StatsTile : public QWidget {
public:
    explicit StatsTile(QWidget* parent) : QWidget(parent) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(kGreenColour, 0.12));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        FaIcon::paint(p, QRectF(rect()), kChartGlyph, 15, kGreenColour);
    }
};

// Stands in for the pager when there is no week to show.
class EmptyStats : public QWidget {
public:
    explicit EmptyStats(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("readingStatsEmpty")); }
    static QString text() {
        return QCoreApplication::translate("ReadingStatsScreen",
                                           "لا توجد بيانات قراءة بعد\nابدأ القراءة لتظهر إحصائياتك");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StatsColours c = StatsColours::of(this);
        const qreal cy = height() / 2.0;
        FaIcon::paint(p, QRectF(0, cy - 60, width(), 36), kChartGlyph, 28, withOpacity(c.muted, 0.4));
        p.setFont(uiFont(14, 500));
        p.setPen(c.muted);
        // No word wrap is asked for, so the text breaks only at its own newline.
        p.drawText(QRectF(16, cy - 16, width() - 32, 60), Qt::AlignHCenter | Qt::AlignTop, text());
    }
};

}  // namespace

// Reduces a week to what its card shows. `previous` serves only the change, and `today` only the
// streak.
ReadingWeekFigures ReadingWeekFigures::of(const QList<DayReading>& days,
                                          const std::optional<QList<DayReading>>& previous, QDate today) {
    ReadingWeekFigures f;
    for (const DayReading& d : days) {
        f.total += d.pagesRead;
        if (d.pagesRead >= 1) ++f.activeDays;
        f.bestDay = std::max(f.bestDay, d.pagesRead);
    }
    // The average runs over all seven days, idle ones included: 21 pages read on three days give
    // 3.0, not 7.0.
    f.average = f.activeDays > 0 ? f.total / 7.0 : 0;
    // Without a week before, `change` stays unset, which is not the same as a change of 0. A week
    // of 21 pages after one of 28 gives 3.0 - 4.0 = -1.0.
    if (previous) {
        int before = 0;
        for (const DayReading& d : *previous) before += d.pagesRead;
        f.change = f.average - before / 7.0;
    }
    // Leaves room above the average line and keeps the scale off zero. Seven days of 10 pages give
    // max(10, 14, 1) = 14; a single day of 21 has an average of 3.0, so 4.2 loses to the best day
    // and the scale is 21.
    f.chartMax = std::max({double(f.bestDay), f.average * 1.4, 1.0});
    f.streak = readingWeekStreak(days, today);
    return f;
}

// Counts reading days backwards from the end of the list, so `days` must run from oldest to
// newest. Days after `today` are passed over, or a week under way would end in zeros and have no
// streak. With 2, 0, 3, 4, 1, 0, 0 and the last two still to come, it counts 1, 4 and 3, stops at
// the 0 and returns 3.
int readingWeekStreak(const QList<DayReading>& days, QDate today) {
    int streak = 0;
    for (auto it = days.crbegin(); it != days.crend(); ++it) {
        const QDate date = it->dateTime();
        // A reading without a valid date cannot be placed after today, so it is judged by its
        // pages like the others.
        if (date.isValid() && date > today) continue;
        if (it->pagesRead < 1) break;
        ++streak;
    }
    return streak;
}

// Names the month once when the week lies inside it, as in 3 - 9 and the month, and twice when it
// crosses into the next, as from the 28th to the 4th. The end is the seventh day, hence 6 days on.
QString readingWeekRange(QDate start) {
    const QDate end = start.addDays(6);
    const QString first = CalendarNames::gregorianMonthArabic(start.month());
    const QString last = CalendarNames::gregorianMonthArabic(end.month());
    if (start.month() == end.month())
        return QString::number(start.day()) + QStringLiteral(" - ") + QString::number(end.day()) + u' ' + last;
    return QString::number(start.day()) + u' ' + first + QStringLiteral(" - ") + QString::number(end.day()) + u' ' +
           last;
}

// Picks whole steps that give about four intervals at most: 14 / 4 = 3.5 becomes 4, with lines at
// 0, 4, 8 and 12. Up to 4 the step is 1, so it cannot reach 0, which would keep the chart's grid
// loop from ending.
int readingChartStep(double chartMax) { return chartMax > 4 ? int(std::ceil(chartMax / 4)) : 1; }

QString readingStreakText(int streak) { return streak < 1 ? QStringLiteral("0") : QString::number(streak) + kFlame; }

// Builds the header and a body that opens on the loading page. A null repository means the shared
// instance; one passed in is only pointed to and has to outlive the screen's reads.
ReadingStatsScreen::ReadingStatsScreen(ReadingStatsRepository* repository, QWidget* parent)
    : QWidget(parent), m_repository(repository ? repository : &ReadingStatsRepository::instance()) {
    setObjectName(QStringLiteral("readingStatsScreen"));
    setLayoutDirection(Qt::RightToLeft);
    const StatsColours c = StatsColours::of(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    // The screen runs right to left, so what is added first, the back button, stands at the right.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(10);
    header->addWidget(new GlassBackButton({}, 36, this));
    header->addWidget(new StatsTile(this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(QCoreApplication::translate("ReadingStatsScreen", "إحصائيات القراءة"), this);
    title->setObjectName(QStringLiteral("readingStatsTitle"));
    title->setFont(uiFont(18, 800));
    auto* subtitle =
        new QLabel(QCoreApplication::translate("ReadingStatsScreen", "تتبع صفحاتك المقروءة أسبوعيًا"), this);
    subtitle->setFont(uiFont(11, 600));
    setTextColour(title, c.title);
    setTextColour(subtitle, c.muted);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    auto* bodyHost = new QWidget;
    m_body = new QStackedLayout(bodyHost);
    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new BrowseSpinner(22, kGreenColour, loadingPage), 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);
    column->addWidget(new TopEdgeFade(bodyHost, c.background, 18), 1);

    // Comes last because a QCoro task starts running at once: if the reads were ready without
    // waiting, showBody() would need m_body already here.
    startDetached(load());
}

// Tells the coroutines still waiting that the screen is gone. They hold the flag by a shared
// pointer of their own, so it can be read after this.
ReadingStatsScreen::~ReadingStatsScreen() { *m_alive = false; }

// Reads everything into locals and copies it to the members only once the screen is known to be
// alive. The flag and the repository are copied first, since `this` may not be touched after a
// wait until the flag has been checked.
QCoro::Task<void> ReadingStatsScreen::load() {
    std::shared_ptr<bool> alive = m_alive;
    ReadingStatsRepository* repository = m_repository;
    QList<QDate> weeks;
    int pages = 0;
    int streak = 0;
    std::optional<DayReading> best;
    bool ok = true;
    try {
        // Started together; each is awaited in turn.
        QCoro::Task<QList<QDate>> weeksTask = repository->getWeeksWithData();
        QCoro::Task<int> pagesTask = repository->getAllTimeTotalPages();
        QCoro::Task<int> streakTask = repository->getCurrentStreak();
        QCoro::Task<std::optional<DayReading>> bestTask = repository->getBestDay();
        weeks = co_await weeksTask;
        pages = co_await pagesTask;
        streak = co_await streakTask;
        best = co_await bestTask;
    } catch (const std::exception& e) {
        qDebug() << "reading statistics could not be read:" << e.what();
        // One failed read drops all four results, so the screen does not mix fresh figures with
        // missing ones. showBody() still runs and takes the spinner away.
        ok = false;
    }
    if (!*alive) co_return;
    if (ok) {
        m_weekStarts = weeks;
        m_allTime = pages;
        m_streak = streak;
        m_bestDay = best ? best->pagesRead : 0;
    }
    m_loading = false;
    showBody();
}

// Gives a week's days from m_weeks, or reads them and keeps them there. Neighbouring cards share
// weeks, as each also wants the one before it, so the cache saves the second read. An index out of
// range gives an empty list, and so does a failed read, which the chart draws as days without
// pages.
QCoro::Task<QList<DayReading>> ReadingStatsScreen::weekData(int index) {
    if (m_weeks.contains(index)) co_return m_weeks.value(index);
    if (index < 0 || index >= m_weekStarts.size()) co_return {};
    std::shared_ptr<bool> alive = m_alive;
    ReadingStatsRepository* repository = m_repository;
    const QDate start = m_weekStarts[index];
    QList<DayReading> days;
    try {
        QCoro::Task<QList<DayReading>> reading = repository->getWeekData(start);
        days = co_await reading;
    } catch (const std::exception& e) {
        qDebug() << "reading statistics could not read a week:" << e.what();
    }
    // Only the cache needs the screen; the days are returned either way, and the caller makes its
    // own check.
    if (*alive) m_weeks.insert(index, days);
    co_return days;
}

// Runs once load() is done. The loading page stays in the stack, and the page just added, the last
// one, is brought forward.
void ReadingStatsScreen::showBody() {
    if (m_weekStarts.isEmpty()) {
        m_body->addWidget(new EmptyStats(nullptr));
        m_body->setCurrentIndex(m_body->count() - 1);
        return;
    }
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const int count = int(m_weekStarts.size());
    // The pager's callbacks and the reads they start hold the screen through this, so it turns
    // null when the screen goes.
    QPointer<ReadingStatsScreen> self(this);
    SnappingPager::Leaves leaves;
    leaves.create = [](QWidget* parent) -> QWidget* { return new WeekLeaf(parent); };
    // Sets a leaf up for a week: the card is emptied and scrolled to the top at once, and its days
    // follow when they have been read.
    leaves.bind = [self, count](QWidget* leaf, int index) {
        auto* week = static_cast<WeekLeaf*>(leaf);
        if (!self || index < 0 || index >= count) return;
        week->content()->setWeek(index, count, self->m_weekStarts[index]);
        week->verticalScrollBar()->setValue(0);
        QPointer<WeekLeaf> guard(week);
        // Takes all it needs as parameters and captures nothing. Parameters are copied into the
        // coroutine's frame, while captures would live in the lambda object, which is gone when
        // bind returns.
        auto fill = [](QPointer<ReadingStatsScreen> screen, QPointer<WeekLeaf> target, int i,
                       int weeks) -> QCoro::Task<void> {
            if (!screen) co_return;
            QCoro::Task<QList<DayReading>> thisWeek = screen->weekData(i);
            QList<DayReading> days = co_await thisWeek;
            // During the wait the screen or the leaf may have gone, or the leaf may have been
            // bound to another week, whose card must not get these days.
            if (!screen || !target || target->content()->index() != i) co_return;
            std::optional<QList<DayReading>> previous;
            // The last index is the oldest week. It has nothing to be compared with, so `previous`
            // stays unset and the card shows no badge.
            if (i + 1 < weeks) {
                QCoro::Task<QList<DayReading>> older = screen->weekData(i + 1);
                previous = co_await older;
                // The second read is another wait, so the same three checks are needed again.
                if (!screen || !target || target->content()->index() != i) co_return;
            }
            target->content()->setDays(std::move(days), std::move(previous));
        };
        startDetached(fill(self, guard, index, count));
    };
    m_pager = new SnappingPager(count, 1.0, std::move(leaves), 0, m_content);
    m_pager->setObjectName(QStringLiteral("readingStatsPager"));
    column->addWidget(m_pager, 1);
    column->addWidget(new AllTimeCard(m_allTime, count, m_streak, m_bestDay, m_content));
    m_body->addWidget(m_content);
    m_body->setCurrentIndex(m_body->count() - 1);
}

void ReadingStatsScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), StatsColours::of(this).background);
}

void ReadingStatsScreen::changeEvent(QEvent* e) {
    // The ground's colour is looked up in paintEvent(), so a repaint is all it needs to follow the
    // new palette.
    if (e->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(e);
}
