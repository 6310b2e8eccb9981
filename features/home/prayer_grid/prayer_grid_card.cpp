/*
 * Shows the viewed day's prayer times as a card and turns presses on it into a month view or an
 * offset sheet. Changes in the controller or in the number and clock settings lead to rebuild(),
 * which throws away the content and builds it again from current values, so cells keep no state of
 * their own. The exception is the first-fajr progress, which normally goes straight to the
 * existing thread. The rules for highlighting and naming prayers sit in prayerGridMarks(), which
 * depends only on its arguments. Cells, labels and the night row carry object names, and both the
 * hit test and the text getters find them by those names. An event filter on the card times long
 * presses and keeps the release that ends one from also counting as a tap.
 */
#include "features/home/prayer_grid/prayer_grid_card.h"

#include "core/l10n/numerals.h"
#include "core/prayer/city_clock.h"
#include "core/prayer/islamic_night_times.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/first_fajr/first_fajr_thread.h"
#include "features/home/forbidden/forbidden_times_row.h"
#include "features/home/prayer_grid/prayer_icon.h"
#include "features/home/screen/home_clock_format.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "ui/widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The label is created without a parent; the layout it is added to gives it one. The optional name
// is what cellText(), nightTexts() and deviceClockNote() search for, so renaming a label here
// means changing those too.
QLabel* label(const QString& text, int size, QFont::Weight weight, const QColor& color, const QString& name = {}) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setPixelSize(size);
    f.setWeight(weight);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    setTextColour(l, color);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// The "cell." prefix is also how prayerAt() recognises a cell while climbing from the widget under
// a point.
QString cellName(PrayerName prayer) { return QStringLiteral("cell.") + prayerNameKey(prayer); }

// A gold dot 5 across under the next prayer.
class NextDot : public QWidget {
public:
    NextDot() { setFixedSize(5, 5); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(AppColors::kAccentGold));
        p.drawEllipse(QRectF(rect()));
    }
};

// The night row: a top border and a vertical rule between its two halves.
class NightRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(HomeCard::borderColor(this), 0.5));
        // A pen 0.5 wide centred on y = 0.25 covers 0 to 0.5, so the line stays wholly inside the
        // widget instead of being half cut off at the top edge.
        p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
    }
};

// The rule between the halves is a widget of its own, so the row's layout places it between the
// two texts whatever their width.
class VerticalRule : public QWidget {
public:
    VerticalRule() { setFixedSize(1, 14); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), HomeCard::borderColor(this));
    }
};

}  // namespace

PrayerGridMarks prayerGridMarks(const PrayerTimeModel& day, const QDate& viewedDate, bool viewedIsToday,
                                std::optional<PrayerName> nextPrayer, const std::optional<QDateTime>& nextPrayerTime,
                                std::optional<double> firstFajrProgress) {
    PrayerGridMarks marks;
    // On any other day nothing is marked as next, even though the controller still has a next
    // prayer.
    marks.next = viewedIsToday ? nextPrayer : std::nullopt;
    // The comparison is strict: while isha itself is next, both instants are equal and the names
    // stay on the viewed day. Once isha has passed, say on a Thursday, the next time is Friday's
    // fajr, which is later, so every label takes Friday's date. Without a next time the names are
    // left alone.
    const bool afterLastPrayer =
        viewedIsToday && nextPrayerTime && *nextPrayerTime > day.timeForPrayer(PrayerName::isha, viewedDate);
    for (PrayerName prayer : kAllPrayerNames) {
        const QDate on = day.timeForPrayer(prayer, viewedDate).date();
        marks.labelDates.insert(prayer, afterLastPrayer ? nextPrayerTime->date() : on);
        // Counted from the prayer's own instant, even when the label has moved on to the next day.
        // With the 10th viewed, a time at 00:30 on the 11th gives 1 and one at 23:50 on the 9th
        // gives -1.
        marks.dayShifts.insert(prayer, static_cast<int>(viewedDate.daysTo(on)));
    }
    if (viewedIsToday) marks.firstFajrProgress = firstFajrProgress;
    return marks;
}

// Only the sign of the shift matters; zero gives an empty string, for which buildCell() adds no
// label.
QString prayerDayMark(int dayShift, bool viewedIsToday) {
    if (dayShift > 0) return viewedIsToday ? HomeText::tr("غدًا") : HomeText::tr("اليوم التالي");
    if (dayShift < 0) return viewedIsToday ? HomeText::tr("أمس") : HomeText::tr("اليوم السابق");
    return {};
}

PrayerGridCard::PrayerGridCard(PrayerTimesController& controller, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_hooks(std::move(hooks)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The month is read when the tap happens, so it follows the date viewed at that moment. Hooks
    // may be left empty, hence the check before each call.
    m_card = new HomeCard(m_content, false, 0, [this] {
        if (m_hooks.openMonthlySheet) m_hooks.openMonthlySheet(this, m_controller.selectedDate.value().date().month());
    });
    m_card->setAccessibleDescription(HomeText::tr("عرض مواقيت الشهر"));
    // The filter sees the card's mouse events before the card does, which is what lets it hold
    // back a release after a long press.
    m_card->installEventFilter(this);
    outer->addWidget(m_card);

    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    // Uses the prayer remembered at the press instead of looking under the pointer again when the
    // timer fires.
    connect(&m_longPress, &QTimer::timeout, this, [this] { longPressOn(m_pressedPrayer); });

    // The new value is ignored because rebuild() reads everything it needs from the controller;
    // one handler can therefore serve observables of different types.
    const auto again = [this](const auto&) { rebuild(); };
    m_subscriptions.push_back(m_controller.selectedDayPrayers.subscribe(again));
    m_subscriptions.push_back(m_controller.selectedDate.subscribe(again));
    m_subscriptions.push_back(m_controller.selectedCity.subscribe(again));
    m_subscriptions.push_back(m_controller.nextPrayer.subscribe(again));
    m_subscriptions.push_back(m_controller.nextPrayerTime.subscribe(again));
    m_subscriptions.push_back(m_controller.firstFajrProgress.subscribe([this](const std::optional<double>&) {
        // The marker moves every second: only the thread repaints.
        const auto& day = m_controller.selectedDayPrayers.value();
        if (!day) return;
        const auto marks = prayerGridMarks(*day, m_controller.selectedDate.value().date(), m_controller.isToday(),
                                           m_controller.nextPrayer.value(), m_controller.nextPrayerTime.value(),
                                           m_controller.firstFajrProgress.value());
        // The existing thread is updated only while it and the new marks agree on whether there is
        // a progress at all. When the progress appears or disappears, or there is no thread, the
        // grid is built again.
        if (m_thread && (m_thread->progress().has_value() == marks.firstFajrProgress.has_value())) {
            m_thread->setProgress(marks.firstFajrProgress);
        } else {
            rebuild();
        }
    }));
    // The settings are optional: without them registered the card still works, but no format
    // change triggers a rebuild.
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) {
        m_subscriptions.push_back(settings->use24HourFormat.subscribe(again));
        m_subscriptions.push_back(settings->useEasternNumerals.subscribe(again));
    }
    // Fills the card at once instead of waiting for a first change.
    rebuild();
}

// Asks for the card's own hidden flag, so the answer does not depend on whether the window around
// it is on screen.
bool PrayerGridCard::isShown() const { return !m_card->isHidden(); }

// Replaces the whole content in one go. Pointers to cells or labels must not be kept across a
// call, since all of them are deleted here.
void PrayerGridCard::rebuild() {
    auto* column = static_cast<QVBoxLayout*>(m_content->layout());
    // Cleared before the old widgets go, because the thread is one of them and the progress
    // handler would otherwise use a dangling pointer. buildCell() sets it again if fajr gets a
    // thread.
    m_thread = nullptr;
    while (QLayoutItem* item = column->takeAt(0)) {
        // Deleted immediately, not later, so that a search by object name can find only the new
        // cells. Taking an item out of a layout does not delete its widget, so both are deleted
        // here.
        delete item->widget();
        delete item;
    }

    const auto& dayValue = m_controller.selectedDayPrayers.value();
    // Without a day the card is hidden and its column stays empty, which is why the text getters
    // must cope with absent widgets.
    m_card->setVisible(dayValue.has_value());
    if (!dayValue) return;
    const PrayerTimeModel day = *dayValue;
    const QDate date = m_controller.selectedDate.value().date();
    const bool today = m_controller.isToday();
    const PrayerGridMarks marks =
        prayerGridMarks(day, date, today, m_controller.nextPrayer.value(), m_controller.nextPrayerTime.value(),
                        m_controller.firstFajrProgress.value());
    const std::optional<QDateTime> firstFajr = m_controller.firstFajrFor(day, date);

    const auto gridRow = [&](std::initializer_list<PrayerName> prayers, bool withFirstFajr) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 12, 8, 12);
        h->setSpacing(0);
        for (PrayerName prayer : prayers) {
            // Equal stretch gives the three cells the same width, and top alignment keeps icons
            // and names level when one cell is taller because of a thread or a day mark.
            h->addWidget(buildCell(day, prayer, marks, withFirstFajr ? firstFajr : std::nullopt), 1, Qt::AlignTop);
        }
        return row;
    };
    column->addWidget(gridRow({PrayerName::fajr, PrayerName::shurouq, PrayerName::dhuhr}, true));
    column->addWidget(new HomeDivider);
    column->addWidget(gridRow({PrayerName::asr, PrayerName::maghrib, PrayerName::isha}, false));
    if (QWidget* night = buildNightRow(day, date)) column->addWidget(night);
    column->addWidget(new ForbiddenTimesRow(day, HomeCard::borderColor(this), date, today, fmtHHMM));
    // The times are this computer's clock: said once, where the city keeps
    // another, so that none is read as the city's own.
    const auto& city = m_controller.selectedCity.value();
    // Compared at noon of the viewed date and not at the present moment, since the difference
    // between two zones can change over the year.
    if (city && CityClock::differsFromComputer(*city, QDateTime(date, QTime(12, 0)))) {
        auto* note = label(HomeText::tr("المواقيت بتوقيت جهازك"), 12, QFont::Normal, AppColors::mutedText(this),
                           QStringLiteral("deviceClockNote"));
        note->setAlignment(Qt::AlignCenter);
        note->setContentsMargins(16, 4, 16, 12);
        column->addWidget(note);
    }
}

// Visibility is tested relative to the content, so the note can be read before the card is on
// screen.
QString PrayerGridCard::deviceClockNote() const {
    auto* note = m_content->findChild<QLabel*>(QStringLiteral("deviceClockNote"));
    return note && note->isVisibleTo(m_content) ? note->text() : QString();
}

// Builds one cell from top to bottom: icon, name, time, an optional day mark, then the thread, the
// dot or plain space. It also sets m_thread as a side effect when it creates the thread for fajr.
QWidget* PrayerGridCard::buildCell(const PrayerTimeModel& day, PrayerName prayer, const PrayerGridMarks& marks,
                                   const std::optional<QDateTime>& firstFajr) {
    // An empty optional equals no prayer, so no cell is highlighted when there is no next one.
    const bool next = marks.next == prayer;
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    const QColor muted = AppColors::mutedText(this);
    const QColor text = AppTheme::of(this).onSurface;

    auto* cell = new QWidget;
    cell->setObjectName(cellName(prayer));
    // Stored on the widget so that cellText() can report the highlight without working the marks
    // out again.
    cell->setProperty("next", next);
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new PrayerIcon(prayer, PrayerIcon::kDrawnSize, next ? gold : muted), 0, Qt::AlignHCenter);
    v->addSpacing(6);
    // The date decides the name, as dhuhr is called differently on a Friday; it comes from the
    // marks because it may be the following day's.
    v->addWidget(label(homePrayerName(prayer, marks.labelDates.value(prayer)), 13, next ? QFont::Bold : QFont::DemiBold,
                       next ? gold : muted, QStringLiteral("name")));
    v->addSpacing(4);
    v->addWidget(label(formatNumerals(day.displayTime(prayer, homeUses24HourDial())), 16,
                       next ? QFont::Bold : QFont::DemiBold, next ? gold : text, QStringLiteral("time")));
    const QString dayMark = prayerDayMark(marks.dayShifts.value(prayer), m_controller.isToday());
    if (!dayMark.isEmpty()) v->addWidget(label(dayMark, 11, QFont::Normal, muted, QStringLiteral("dayMark")));
    if (prayer == PrayerName::fajr && firstFajr) {
        m_thread = new FirstFajrThread(fmtClockShort(*firstFajr), marks.firstFajrProgress);
        v->addWidget(m_thread, 0, Qt::AlignHCenter);
    }
    // A fajr cell with a thread gets no dot even when fajr is next. The dot takes 6 + 5 = 11
    // pixels with its gap, and cells without it get 10, so a change of the next prayer hardly
    // alters the height of a row.
    if (next && !(prayer == PrayerName::fajr && firstFajr)) {
        v->addSpacing(6);
        auto* dot = new NextDot;
        dot->setObjectName(QStringLiteral("dot"));
        v->addWidget(dot, 0, Qt::AlignHCenter);
    } else {
        v->addSpacing(10);
    }
    return cell;
}

QWidget* PrayerGridCard::buildNightRow(const PrayerTimeModel& day, const QDate& date) {
    const auto midnight = IslamicNightTimes::islamicMidnight(day, date);
    const auto lastThird = IslamicNightTimes::lastThirdStart(day, date);
    // Both times are needed; if either cannot be given, the null result makes rebuild() leave the
    // row out.
    if (!midnight || !lastThird) return nullptr;
    const QColor muted = AppColors::mutedText(this);
    const QColor text = AppTheme::of(this).onSurface;
    auto* row = new NightRow;
    row->setObjectName(QStringLiteral("nightRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(0);
    // This stretch and the one at the end keep the texts centred as a group.
    h->addStretch();
    // The two captions and two times share one object name, so nightTexts() gathers them with a
    // single search: caption, time, caption, time.
    h->addWidget(label(HomeText::tr("منتصف الليل"), 13, QFont::Normal, muted, QStringLiteral("night")));
    h->addSpacing(6);
    h->addWidget(label(fmtHHMM(*midnight), 14, QFont::Bold, text, QStringLiteral("night")));
    h->addSpacing(12);
    h->addWidget(new VerticalRule);
    h->addSpacing(12);
    h->addWidget(label(HomeText::tr("الثلث الأخير"), 13, QFont::Normal, muted, QStringLiteral("night")));
    h->addSpacing(6);
    h->addWidget(label(fmtHHMM(*lastThird), 14, QFont::Bold, text, QStringLiteral("night")));
    h->addStretch();
    return row;
}

// Reads the built widgets instead of the controller, so it reports what the card really shows.
// There is no value when the cell does not exist, as when no day is loaded.
std::optional<PrayerGridCard::CellText> PrayerGridCard::cellText(PrayerName prayer) const {
    auto* cell = m_content->findChild<QWidget*>(cellName(prayer));
    if (!cell || !cell->isVisibleTo(m_content)) return std::nullopt;
    CellText out;
    // Used without a null check because buildCell() puts a name and a time into every cell.
    out.name = cell->findChild<QLabel*>(QStringLiteral("name"))->text();
    out.time = cell->findChild<QLabel*>(QStringLiteral("time"))->text();
    out.next = cell->property("next").toBool();
    out.hasThread = cell->findChild<FirstFajrThread*>() != nullptr;
    out.hasDot = cell->findChild<QWidget*>(QStringLiteral("dot")) != nullptr;
    return out;
}

QStringList PrayerGridCard::nightTexts() const {
    QStringList out;
    auto* row = m_content->findChild<QWidget*>(QStringLiteral("nightRow"));
    if (!row || !row->isVisibleTo(m_content)) return out;
    for (auto* l : row->findChildren<QLabel*>(QStringLiteral("night"))) out.append(l->text());
    return out;
}

// The widget found is usually the innermost one, such as the time label, so the search climbs its
// parents until it meets a cell. Reaching the card itself, or finding no child at all, means the
// point is outside the cells, for example on the night row.
std::optional<PrayerName> PrayerGridCard::prayerAt(const QPoint& cardPoint) const {
    QWidget* hit = m_card->childAt(cardPoint);
    while (hit && hit != m_card && !hit->objectName().startsWith(QStringLiteral("cell."))) hit = hit->parentWidget();
    if (!hit || hit == m_card) return std::nullopt;
    for (PrayerName prayer : kAllPrayerNames)
        if (hit->objectName() == cellName(prayer)) return prayer;
    return std::nullopt;
}

void PrayerGridCard::longPressAt(const QPoint& cardPoint) { longPressOn(prayerAt(cardPoint)); }

// Shared by the timer and longPressAt(). Without a prayer it changes nothing, so holding the
// pointer outside the cells still ends as an ordinary release.
void PrayerGridCard::longPressOn(std::optional<PrayerName> prayer) {
    if (!prayer) return;
    // Set before the hook runs, so that the release to come is already known to belong to a long
    // press.
    m_longPressed = true;
    m_card->cancelPress();
    if (m_hooks.openPrayerOffsetSheet) m_hooks.openPrayerOffsetSheet(this, *prayer);
}

bool PrayerGridCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_card) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Reset on every press, so that a long press whose release never arrived cannot swallow
        // the next tap.
        m_longPressed = false;
        if (e->button() == Qt::LeftButton) {
            m_pressAt = e->position().toPoint();
            // The prayer under the finger now: the grid is built again
            // whenever the next prayer or the day changes, also while the
            // press is held, and its new cells are not laid out at once.
            m_pressedPrayer = prayerAt(m_pressAt);
            // Started even when no prayer was hit; longPressOn() then does nothing when the time
            // is up.
            m_longPress.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Small movements of a resting finger are tolerated: an offset of (5, 3) sums to 8 and
        // keeps the timer, (5, 4) sums to 9 and stops it. Once stopped, it starts again only with
        // a new press.
        if ((e->position().toPoint() - m_pressAt).manhattanLength() > 8) m_longPress.stop();
        break;
    }
    case QEvent::MouseButtonRelease:
        // A release before the 500 ms are over ends the wait, and the event goes on to the card as
        // usual.
        m_longPress.stop();
        if (m_longPressed) {
            m_longPressed = false;
            return true;  // the long press took the gesture: no tap
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
