/*
 * Shows the calendar as a header, a three-way segmented control and a stack of three pages:
 * occasions, Hijri month and Gregorian month. The header's arrows only call the controller; its
 * observables then call back here to refresh the header or rebuild one page. Rows and cards paint
 * themselves from their own copy of the data and read the theme at paint time. A rebuild discards
 * the page's widgets, so the scroll offset and the cards' opacities are read off the old ones
 * first. Segments, stack pages and page hosts share one index, the Tab value, and must stay in the
 * same order.
 */
#include "features/calendar/calendar_screen.h"

#include "ui/layout/simple_boxes.h"
#include "core/l10n/calendar_names.h"
#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/elided_line.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/widgets/settings/settings_page.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <optional>

namespace {

const QColor kTodayTeal = QColor::fromRgba(0xFF0D4F5C);
const QColor kTodayGreen = QColor::fromRgba(0xFF3D9970);
// QDate::dayOfWeek counts from Monday as 1, which makes Friday 5.
constexpr int kFriday = 5;

QColor todayFill(const AppTheme& theme) {
    if (!theme.dark) return kTodayTeal;
    // The gold at 20 % over the dark surface, as one opaque colour.
    const QColor s = theme.surface;
    // Works on one channel at a time: a surface value of 20 and a gold value of 200 give 16 + 40 =
    // 56.
    const auto mix = [](int a, int b) { return qRound(a * 0.8 + b * 0.2); };
    return QColor(mix(s.red(), AppColors::gold().red()), mix(s.green(), AppColors::gold().green()),
                  mix(s.blue(), AppColors::gold().blue()));
}

// Builds a QLabel, or another class with the same constructor arguments such as ElidedLine. The
// size is in pixels and the weight on Qt's numeric scale, where 800 is extra bold. The colour is
// fixed here, so a label whose colour depends on the theme must be given it again when the theme
// changes.
template <typename Label = QLabel>
Label* label(const QString& content, qreal size, int weight, const QColor& colour, QWidget* parent = nullptr) {
    auto* l = new Label(content, parent);
    QFont f = l->font();
    f.setPixelSize(qRound(size));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    setTextColour(l, colour);
    return l;
}

// A widget its owner paints, with the theme in force at paint time.
class Panel : public QWidget {
public:
    // May be left empty, in which case the widget draws nothing.
    std::function<void(QPainter&, const AppTheme&)> paint;
    explicit Panel(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (paint) paint(p, AppTheme::of(this));
    }
};

// A pen stroke is centred on its path, so the path is drawn in by half the pen width. At width 1
// that is half a pixel a side, which keeps the whole border inside `r`.
void roundedCard(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border,
                 qreal width = 1) {
    QPainterPath path;
    path.addRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
    p.fillPath(path, fill);
    p.setPen(QPen(border, width));
    p.drawPath(path);
}

// Asks the clock at each call, so a row repainted after midnight gains or loses its highlight
// without a rebuild.
bool isToday(const QDateTime& date) { return date.date() == Clock::get().today(); }

// One day of the month table.
class DayRow : public QWidget {
public:
    DayRow(const CalendarDayData& day, bool gregorian, bool odd) : m_day(day), m_gregorian(gregorian), m_odd(odd) {
        setObjectName(QStringLiteral("calendarDay"));
        // todayOffset turns a day's index into pixels with this same constant, so rows must keep
        // exactly this height.
        setFixedHeight(CalendarScreen::kRowHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        const bool today = isToday(m_day.date);
        const bool friday = m_day.date.date().dayOfWeek() == kFriday;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Today's fill takes the place of the stripe, so the two are never laid over each other.
        if (today)
            p.fillRect(rect(), todayFill(theme));
        else if (m_odd)
            p.fillRect(rect(), withOpacity(theme.onSurface, 0.025));
        const QColor text = today ? QColor(Qt::white) : theme.onSurface;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Cells from the reading start: 96, 44, 8 + 132, then six equal.
        qreal x = 0;
        // Returns the next column and moves `x` past it, so columns must be taken in order and
        // once each. Right to left in a row 800 wide, the first cell spans 704 to 800 and the
        // second 660 to 704.
        const auto cell = [&](qreal width) {
            const QRectF r = rtl ? QRectF(width_() - x - width, 0, width, height()) : QRectF(x, 0, width, height());
            x += width;
            return r;
        };
        QFont f = font();
        f.setPixelSize(13);
        const QRectF weekday = cell(96);
        if (today) {
            f.setWeight(QFont::ExtraBold);
            p.setFont(f);
            const QString t = QCoreApplication::translate("CalendarScreen", "اليوم");
            // The 20 added leaves 10 pixels on each side of the text. The corner radius of 13 is
            // half the height of 26, which makes the ends round.
            const qreal w = QFontMetricsF(f).horizontalAdvance(t) + 20;
            const QRectF pill(weekday.center().x() - w / 2, weekday.center().y() - 13, w, 26);
            QPainterPath path;
            path.addRoundedRect(pill, 13, 13);
            p.fillPath(path, withOpacity(Qt::white, 0.12));
            p.setPen(withOpacity(Qt::white, 0.9));
            p.drawText(pill, Qt::AlignCenter, t);
        } else {
            f.setWeight(QFont::Bold);
            p.setFont(f);
            // Friday's name is gold only here, in the branch for other days; today's row keeps its
            // white pill.
            p.setPen(friday ? AppColors::gold() : text);
            p.drawText(weekday, Qt::AlignCenter, CalendarNames::weekdayArabic(m_day.date.date().dayOfWeek()));
        }
        f.setWeight(QFont::ExtraBold);
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(text);
        // The large number belongs to the calendar being browsed, and the smaller text beside it
        // gives the same day in the other calendar.
        const int own = m_gregorian ? m_day.date.date().day() : m_day.hijri.day;
        p.drawText(cell(44), Qt::AlignCenter, formatNumerals(QString::number(own)));
        // Only the step forward matters: this leaves an 8 pixel gap before the next text.
        cell(8);
        f.setWeight(QFont::Normal);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(today ? withOpacity(Qt::white, 0.78) : withOpacity(theme.onSurface, 0.6));
        const QString other =
            m_gregorian ? QString::number(m_day.hijri.day) + QLatin1Char(' ') +
                              CalendarNames::hijriMonthArabic(m_day.hijri.month, CalendarNames::HijriArabic::rabiThani)
                        : QString::number(m_day.date.date().day()) + QLatin1Char(' ') +
                              CalendarNames::gregorianMonthArabic(m_day.date.date().month());
        const QRectF otherCell = cell(132);
        // Day before month name in the screen's right-to-left order, in
        // either interface language, set against the day number: a
        // right-to-left text option would otherwise mirror the alignment
        // and push it to the far side of its cell.
        QTextOption rtlText(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        rtlText.setTextDirection(Qt::RightToLeft);
        rtlText.setWrapMode(QTextOption::NoWrap);
        // Wrapping is off, so a long month name is shortened to the cell first; otherwise it would
        // run into the prayer columns.
        p.drawText(otherCell, QFontMetricsF(f).elidedText(formatNumerals(other), Qt::ElideRight, otherCell.width()),
                   rtlText);
        // The cells taken so far add up to 280, so a row 880 wide leaves 100 for each prayer.
        const qreal each = (width_() - x) / 6;
        // Must stay in the order of the column names painted by the table head in
        // rebuildPrayerTab, since nothing else ties a time to its heading.
        const PrayerName order[] = {PrayerName::fajr, PrayerName::shurouq, PrayerName::dhuhr,
                                    PrayerName::asr,  PrayerName::maghrib, PrayerName::isha};
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const bool h24 = clockUses24Hour();
        for (PrayerName prayer : order) {
            // Friday's noon prayer is picked out in gold, except in today's row, where all the
            // times stay white.
            p.setPen(prayer == PrayerName::dhuhr && friday && !today ? AppColors::gold() : text);
            p.drawText(cell(each), Qt::AlignCenter, formatNumerals(m_day.prayer.displayTime(prayer, h24)));
        }
    }

private:
    qreal width_() const { return width(); }
    // A copy, so the row can still paint after the controller has replaced its list.
    CalendarDayData m_day;
    bool m_gregorian, m_odd;
};

constexpr qreal kPastOpacity = 0.7;

// One occasion of the year. Past ones are shown at 70 %. A card that takes
// the place of one shown at another opacity (another year was chosen)
// fades from it over 180 ms rather than jumping; the opacity in force is
// its "fade" property.
class OccasionCard : public QWidget {
public:
    // `shownBefore` is the opacity of the card that held this position before the rebuild, or
    // empty if there was none, in which case the card appears at its final opacity.
    OccasionCard(const OccasionData& o, std::optional<qreal> shownBefore) : m_o(o) {
        setMinimumHeight(84);
        const qreal target = o.daysLeft < 0 ? kPastOpacity : 1.0;
        setProperty("fade", target);
        // With equal opacities, say two past occasions, there is nothing to animate.
        if (!shownBefore || qFuzzyCompare(*shownBefore, target)) return;
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(*shownBefore);
        fade->setEndValue(target);
        fade->setDuration(180);
        // Goes back to the old opacity before the first paint; otherwise the card would flash at
        // its target value and then jump back to start the fade.
        setProperty("fade", *shownBefore);
        // The animation is a child of the card, so a card removed in mid-fade takes it along and
        // no update reaches a deleted widget.
        QObject::connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            setProperty("fade", v);
            update();
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        const bool past = m_o.daysLeft < 0, today = m_o.daysLeft == 0;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Applies to everything painted after it, so background, text and badge fade as one.
        p.setOpacity(property("fade").toReal());
        roundedCard(p, rect(), 16, theme.cardFill,
                    today ? withOpacity(AppColors::gold(), 0.36) : withOpacity(theme.onSurface, 0.055));
        const QRectF inner = QRectF(rect()).adjusted(16, 14, -16, -14);
        const Qt::Alignment start = Qt::AlignLeading | Qt::AlignTop, end = Qt::AlignTrailing | Qt::AlignTop;
        QFont f = font();
        f.setPixelSize(17);
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        p.setPen(past ? withOpacity(theme.onSurface, 0.4) : theme.onSurface);
        p.drawText(inner, start, m_o.title);
        const QColor lines = withOpacity(theme.onSurface, past ? 0.24 : 0.6);
        f.setPixelSize(12);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(lines);
        const QString hijri =
            CalendarNames::weekdayArabic(m_o.date.dayOfWeek()) + QLatin1Char(' ') + QString::number(m_o.hijriDay) +
            QLatin1Char(' ') + CalendarNames::hijriMonthArabic(m_o.hijriMonth, CalendarNames::HijriArabic::rabiThani) +
            QStringLiteral(" (") + twoDigits(m_o.hijriMonth) + QStringLiteral(") ") + QString::number(m_o.hijriYear);
        const QString greg = QString::number(m_o.date.day()) + QLatin1Char(' ') +
                             CalendarNames::gregorianMonthArabic(m_o.date.month()) + QStringLiteral(" (") +
                             twoDigits(m_o.date.month()) + QStringLiteral(") ") + QString::number(m_o.date.year());
        p.drawText(inner, Qt::AlignLeading | Qt::AlignBottom, formatNumerals(hijri));
        p.drawText(inner, Qt::AlignTrailing | Qt::AlignBottom, formatNumerals(greg));
        // The badge.
        f.setPixelSize(12);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        const QString badge = CalendarScreen::badgeText(m_o.daysLeft);
        const qreal w = QFontMetricsF(f).horizontalAdvance(badge) + 20;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Qt mirrors leading and trailing text alignment by itself but not a plain rectangle, so
        // the badge's corner is chosen by hand: the left one in a right-to-left layout.
        const QRectF pill(rtl ? inner.left() : inner.right() - w, inner.top(), w, 24);
        // Today is tested first, then past; what remains is still to come and gets gold. The
        // background below follows the same three cases.
        const QColor ink = today ? kTodayGreen : past ? withOpacity(theme.onSurface, 0.48) : AppColors::gold();
        const QColor back = today  ? withOpacity(kTodayGreen, 0.11)
                            : past ? withOpacity(theme.onSurface, 0.045)
                                   : withOpacity(AppColors::gold(), 0.11);
        QPainterPath path;
        path.addRoundedRect(pill, 12, 12);
        p.fillPath(path, back);
        p.setPen(ink);
        p.drawText(pill, Qt::AlignCenter, badge);
        Q_UNUSED(end);
    }

private:
    OccasionData m_o;
};

}  // namespace

// Gives the scroll offset that puts today in the third visible row. 10 March has index 9, so seven
// rows are scrolled away. A month without today, or with today among its first three rows, starts
// at the top.
int CalendarScreen::todayOffset(const QList<CalendarDayData>& days, const QDate& today, int viewport) {
    int index = -1;
    for (int i = 0; i < days.size(); ++i)
        if (days[i].date.date() == today) index = i;
    if (index < 3) return 0;
    // The furthest the table can scroll, or 0 when all rows fit; a negative limit would be an
    // invalid range for std::clamp. With 31 rows and room for 10, the last day asks for 28 rows
    // but gets 21.
    const int limit = std::max<int>(0, int(days.size()) * kRowHeight - viewport);
    return std::clamp((index - 2) * kRowHeight, 0, limit);
}

// Turns daysLeft into the badge's wording. Coming days are counted in days however far off they
// are, past ones in days up to 60 and in months after that.
QString CalendarScreen::badgeText(int n) {
    if (n == 0) return QCoreApplication::translate("CalendarScreen", "اليوم");
    // Counted phrases take the form the language's plural rules give:
    // «متبقي ٥١ يومًا», «مضى شهران».
    if (n >= 1) return formatNumerals(QCoreApplication::translate("CalendarScreen", "متبقي %n يوم", nullptr, n));
    const int a = -n;
    if (a <= 60) return formatNumerals(QCoreApplication::translate("CalendarScreen", "مضى %n يوم", nullptr, a));
    // Rounds to the nearest 30 days, halves upwards: 61 days give 2 months and 75 give 3. As 61 is
    // the smallest value to get here, the count is never below 2.
    const int months = static_cast<int>(std::lround(a / 30.0));
    return formatNumerals(QCoreApplication::translate("CalendarScreen", "مضى %n شهر", nullptr, months));
}

CalendarScreen::CalendarScreen(bool showBack, QWidget* parent)
    : QWidget(parent), m_controller(Registry::instance().find<CalendarController>()) {
    setObjectName(QStringLiteral("calendarScreen"));
    // Set on the whole screen whatever the interface language. The child widgets inherit it, and
    // the painting code reads it back through layoutDirection().
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(12);
    // Needs the column layout to be installed already, because it adds the header row to this
    // widget's layout. It comes before the tabs and pages so that the header ends up on top.
    buildHeader(showBack);

    AdaptiveSegmentedControl::Options o;
    // The order of these labels is the order of the Tab values, since onChanged passes the
    // segment's index straight to setTab.
    o.labels = {QCoreApplication::translate("CalendarScreen", "المناسبات"),
                QCoreApplication::translate("CalendarScreen", "الهجري"),
                QCoreApplication::translate("CalendarScreen", "الميلادي")};
    o.selectedIndex = m_tab;
    o.selectedFill = AppColors::gold();
    o.height = 44;
    o.onChanged = [this](int i) { setTab(i); };
    m_tabs = new AdaptiveSegmentedControl(o);
    m_tabs->setObjectName(QStringLiteral("calendarTabs"));
    m_tabs->setMaximumWidth(420);
    column->addWidget(m_tabs, 0, Qt::AlignHCenter);
    m_tabs->setMinimumWidth(320);

    m_pages = new QStackedWidget;
    // The three hosts last as long as the screen. Rebuilds only replace what is inside them, so
    // the stack's current page is not disturbed.
    for (int i = 0; i < 3; ++i) {
        m_pageHosts[i] = new QWidget;
        auto* l = new QVBoxLayout(m_pageHosts[i]);
        l->setContentsMargins(0, 0, 0, 0);
        m_pages->addWidget(m_pageHosts[i]);
    }
    column->addWidget(new TopEdgeFade(m_pages), 1);

    // A generic parameter, because the observables below carry numbers, flags and lists, and each
    // handler reads the current state from the controller instead of the value passed in.
    const auto header = [this](const auto&) { refreshHeader(); };
    // The month years are not watched, since the month labels show no year; only the occasions
    // subtitle does.
    for (Observable<int>* v : {&m_controller.gregMonth, &m_controller.hijriMonth, &m_controller.occasionYear})
        m_subscriptions.push_back(v->subscribe(header));
    const auto greg = [this](const auto&) { rebuildPrayerTab(gregorianTab); };
    const auto hijri = [this](const auto&) { rebuildPrayerTab(hijriTab); };
    m_subscriptions.push_back(m_controller.gregDays.subscribe(greg));
    // The flag is watched as well as the list, so the spinner appears when a load starts and goes
    // away even if a failed load leaves the list as it was.
    m_subscriptions.push_back(m_controller.gregLoading.subscribe(greg));
    m_subscriptions.push_back(m_controller.hijriDays.subscribe(hijri));
    m_subscriptions.push_back(m_controller.hijriLoading.subscribe(hijri));
    m_subscriptions.push_back(m_controller.occasions.subscribe([this](const auto&) { rebuildOccasions(); }));
    // The look-up above may return a controller that has already loaded, and changes made before
    // the subscriptions existed reach nobody, so each page is built once by hand.
    rebuildPrayerTab(gregorianTab);
    rebuildPrayerTab(hijriTab);
    rebuildOccasions();
    // Comes after the header, control and pages exist, because it touches all three. It also gives
    // the title and subtitle their first text.
    setTab(gregorianTab);
    if (showBack) EscapeGoesBack::install(this);
}

CalendarScreen::~CalendarScreen() = default;

void CalendarScreen::buildHeader(bool showBack) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Asks at once through the parent if there is one. If there is no way back yet, the question
    // is put again when the event loop next turns.
    if (showBack && RouteNavigator::canPop(parentWidget() ? parentWidget() : this)) {
        auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); });
        back->setObjectName(QStringLiteral("calendarBack"));
        h->addWidget(back);
    } else if (showBack) {
        // Placed once the screen is on the navigator: only when it can go back.
        QTimer::singleShot(0, row, [this, h] {
            if (!RouteNavigator::canPop(this)) return;
            auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); });
            back->setObjectName(QStringLiteral("calendarBack"));
            h->insertWidget(0, back);
        });
    }
    auto* titles = new QWidget;
    auto* v = new QVBoxLayout(titles);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Left empty until setTab runs at the end of the constructor. The colour follows the theme and
    // is set again in changeEvent.
    m_title = label<ElidedLine>(QString(), 26, 800, AppTheme::of(this).onSurface);
    m_title->setObjectName(QStringLiteral("calendarTitle"));
    m_subtitle = label<ElidedLine>(QString(), 14, 600, AppColors::gold());
    m_subtitle->setObjectName(QStringLiteral("calendarSubtitle"));
    v->addWidget(m_title);
    v->addWidget(m_subtitle);
    h->addWidget(titles, 1);
    // The handlers look at the current tab when pressed, so the same two buttons serve all three
    // pages and need no change when the tab does.
    QList<AdaptiveIconButtonGroupItem> items;
    items.push_back({.glyph = faSolid(0xF053),
                     .systemSymbol = QStringLiteral("chevron.left"),
                     .onPressed = [this] { previous(); },
                     .label = QCoreApplication::translate("CalendarScreen", "الشهر السابق")});
    items.push_back({.glyph = faSolid(0xF054),
                     .systemSymbol = QStringLiteral("chevron.right"),
                     .onPressed = [this] { next(); },
                     .label = QCoreApplication::translate("CalendarScreen", "الشهر التالي")});
    auto* pair = new AdaptiveSegmentedIconActionGroup(items, 96, 42, 16);
    pair->setObjectName(QStringLiteral("calendarPrevNext"));
    h->addWidget(pair);
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
}

// Used both by the segmented control and by the constructor, so it sets the control as well as the
// stack to keep them on the same tab. An index outside 0 to 2 is ignored.
void CalendarScreen::setTab(int index) {
    if (index < 0 || index > 2) return;
    m_tab = index;
    m_tabs->setSelectedIndex(index);
    m_pages->setCurrentIndex(index);
    refreshHeader();
}

QString CalendarScreen::title() const {
    return m_tab == occasionsTab ? QCoreApplication::translate("CalendarScreen", "المناسبات")
                                 : QCoreApplication::translate("CalendarScreen", "مواقيت الصلاة");
}

QString CalendarScreen::subtitle() const {
    if (m_tab == occasionsTab)
        return formatNumerals(QString::number(m_controller.occasionYear.value())) +
               QCoreApplication::translate("CalendarScreen", " هـ");
    return m_tab == hijriTab ? m_controller.hijriLabel() : m_controller.gregLabel();
}

void CalendarScreen::refreshHeader() {
    m_title->setText(title());
    m_subtitle->setText(subtitle());
}

// Only moves the controller. The header and the page follow through the subscriptions, so nothing
// is redrawn from here.
void CalendarScreen::previous() {
    if (m_tab == occasionsTab)
        m_controller.prevOccasionYear();
    else if (m_tab == hijriTab)
        m_controller.prevHijriMonth();
    else
        m_controller.prevGregorianMonth();
}

void CalendarScreen::next() {
    if (m_tab == occasionsTab)
        m_controller.nextOccasionYear();
    else if (m_tab == hijriTab)
        m_controller.nextHijriMonth();
    else
        m_controller.nextGregorianMonth();
}

// Finds the table by the object name given in rebuildPrayerTab, so the two strings must match. The
// result is null when the page has no table, as before its first build.
QScrollArea* CalendarScreen::monthTable(Tab tab) const {
    return m_pageHosts[tab]->findChild<QScrollArea*>(QStringLiteral("calendarMonthTable"));
}

// Rebuilds one month page from the controller's current state, ending in one of three forms: a
// spinner, a "no data" note or the table. It may run several times during one load, once for each
// change of the flag or list.
void CalendarScreen::rebuildPrayerTab(Tab tab) {
    const bool gregorian = tab == gregorianTab;
    const QList<CalendarDayData> days = gregorian ? m_controller.gregDays.value() : m_controller.hijriDays.value();
    const bool loading = gregorian ? m_controller.gregLoading.value() : m_controller.hijriLoading.value();
    QLayout* host = m_pageHosts[tab]->layout();
    // Keep the scroll position when the same month comes again.
    int keptOffset = -1;
    // Must be read before the layout is cleared. Without an old table, or with a different first
    // day, the offset stays at -1, which later means "go to today".
    if (QScrollArea* old = monthTable(tab); old && !days.isEmpty() && days.first().date.date() == m_tableFirstDay[tab])
        keptOffset = old->verticalScrollBar()->value();
    clearLayout(host);
    // Checked before the list, so during a load the spinner replaces even a list that still has
    // days.
    if (loading) {
        host->addWidget(centredInColumn(new GoldSpinner));
        return;
    }
    if (days.isEmpty()) {
        // A null date matches no real first day, so the next table starts from today's position
        // and not from an old offset.
        m_tableFirstDay[tab] = QDate();
        auto* none =
            label(QCoreApplication::translate("CalendarScreen", "لا توجد بيانات"), 15, 600, AppColors::mutedText(this));
        none->setObjectName(QStringLiteral("calendarNoData"));
        host->addWidget(centredInColumn(none));
        return;
    }
    auto* panel = new KitCard(QStringLiteral("calendarTable"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    auto* head = new Panel;
    head->setFixedHeight(40);
    // The function is stored in `head` itself, so the pointer it captures lives exactly as long as
    // the function.
    head->paint = [head](QPainter& p, const AppTheme& theme) {
        QPainterPath path;
        const QRectF r = head->rect();
        // Rounds only the top corners. The shape reaches 20 pixels below the 40 pixel head, to 60,
        // so with a radius of 19 its lower curves start at 41, and the clip cuts them off.
        path.addRoundedRect(r.adjusted(0, 0, 0, 20), 19, 19);
        p.setClipRect(r);
        p.fillPath(path, withOpacity(AppColors::gold(), theme.dark ? 0.10 : 0.07));
        QFont f = head->font();
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(theme.onSurface);
        const bool rtl = head->layoutDirection() == Qt::RightToLeft;
        const qreal dateWidth = 272;
        const QRectF date =
            rtl ? QRectF(r.width() - dateWidth, 0, dateWidth, r.height()) : QRectF(0, 0, dateWidth, r.height());
        p.drawText(date, Qt::AlignCenter, QCoreApplication::translate("CalendarScreen", "التاريخ"));
        const QStringList names{QCoreApplication::translate("CalendarScreen", "الفجر"),
                                QCoreApplication::translate("CalendarScreen", "الشروق"),
                                QCoreApplication::translate("CalendarScreen", "الظهر"),
                                QCoreApplication::translate("CalendarScreen", "العصر"),
                                QCoreApplication::translate("CalendarScreen", "المغرب"),
                                QCoreApplication::translate("CalendarScreen", "العشاء")};
        const qreal each = (r.width() - dateWidth) / 6;
        for (int i = 0; i < 6; ++i) {
            // Counted from the right, a column's left edge lies one full column further on, hence
            // i + 1: the first prayer touches the date block, and the last one ends at x = 0.
            const qreal x = rtl ? r.width() - dateWidth - (i + 1) * each : dateWidth + i * each;
            p.drawText(QRectF(x, 0, each, r.height()), Qt::AlignCenter, names[i]);
        }
    };
    v->addWidget(head);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    v->addWidget(divider);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("calendarMonthTable"));
    useThinScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < days.size(); ++i) rows->addWidget(new DayRow(days[i], gregorian, i % 2 == 1));
    // Takes up the spare height when the rows do not fill the viewport, so they stay together at
    // the top.
    rows->addStretch();
    scroll->setWidget(body);
    // Must follow setWidget, which switches background filling on for the widget it is given. With
    // both off, the card shows through behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    v->addWidget(scroll, 1);
    auto* lane = new QWidget;
    lane->setObjectName(QStringLiteral("calendarTableLane"));
    auto* laneLayout = new QHBoxLayout(lane);
    // tableSide takes off the 16 pixels the screen's own margin already provides and stops at 0.
    // resizeEvent finds this lane by its name and sets the same margins again when the width
    // changes.
    const int side = tableSide();
    laneLayout->setContentsMargins(side, 0, side, 16);
    laneLayout->addWidget(panel);
    host->addWidget(lane);
    // Lets the next rebuild see whether it shows the same period and may keep the scroll position.
    m_tableFirstDay[tab] = days.first().date.date();
    // The first layout decides the viewport; today then shows as the third row.
    QTimer::singleShot(0, scroll, [scroll, days, keptOffset] {
        // Gives the body its full height first: a scroll bar cuts any value to its range, so
        // setting the offset before the rows are measured could leave the table at the top.
        scroll->widget()->adjustSize();
        const int offset =
            keptOffset >= 0 ? keptOffset : todayOffset(days, Clock::get().today(), scroll->viewport()->height());
        scroll->verticalScrollBar()->setValue(offset);
    });
}

// Lays out the occasions again after a new list, or when a resize changes the number of columns.
// An empty list shows the spinner.
void CalendarScreen::rebuildOccasions() {
    QLayout* host = m_pageHosts[occasionsTab]->layout();
    QList<qreal> shownBefore;
    // Reads the opacities before the cards are cleared. A card caught in mid-fade gives the value
    // it has reached, say 0.85, and its successor carries on from there.
    for (const QPointer<QWidget>& card : std::as_const(m_occasionCards))
        if (card) shownBefore << card->property("fade").toReal();
    m_occasionCards.clear();
    clearLayout(host);
    const QList<OccasionData> list = m_controller.occasions.value();
    if (list.isEmpty()) {
        host->addWidget(centredInColumn(new GoldSpinner));
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("calendarOccasions"));
    useThinScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // During construction the width is not yet the final one; resizeEvent corrects the columns and
    // margins once the real size is known.
    const auto [lanes, m] = occasionLanes(width());
    column->setContentsMargins(m, 8, m, 16);
    column->setSpacing(8);
    // Takes one row of cards at a time. Seven occasions in two columns make four rows, the last
    // with one card and an empty widget that keeps the card at column width.
    for (int i = 0; i < list.size(); i += lanes) {
        QList<QWidget*> cards;
        for (int k = i; k < std::min<int>(i + lanes, list.size()); ++k) {
            // Cards are matched by position, not by occasion: the third card takes over from the
            // third card of the year shown before.
            auto* card =
                new OccasionCard(list[k], k < shownBefore.size() ? std::optional(shownBefore[k]) : std::nullopt);
            m_occasionCards << card;
            card->setObjectName(QStringLiteral("calendarOccasion"));
            cards.push_back(card);
        }
        while (cards.size() < lanes) cards.push_back(new QWidget);
        column->addWidget(new LaneGridRow(lanes, cards, 8));
    }
    auto* foot = label(QCoreApplication::translate("CalendarScreen", "التوقيت الدقيق يعتمد على تحري الهلال"), 12, 500,
                       AppColors::mutedText(this));
    foot->setAlignment(Qt::AlignCenter);
    column->addWidget(foot);
    column->addStretch();
    scroll->setWidget(body);
    body->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    host->addWidget(scroll);
    // Records the column count this layout was built with, so that resizeEvent can tell when it no
    // longer fits.
    m_occasionLanes = lanes;
}

// The occasions sit in a centred lane of at most 1000 px, in two columns
// where that lane holds two of 420 px, else in one narrower lane of 560.
std::pair<int, int> CalendarScreen::occasionLanes(int screenWidth) {
    // The 32 is the screen's left and right margin of 16 each. A screen 1000 wide leaves 968, and
    // below 352 the floor of 320 applies.
    const qreal laneWidth = std::max(screenWidth - 32, 320);
    qreal m = desktopLanePad(laneWidth, 1000);
    // Counted on the width left inside the 1000 pixel lane, so that padding has to be worked out
    // first; with a single column it is then worked out again for 560.
    const int lanes = laneCount(laneWidth - 2 * m, 420, 2);
    if (lanes == 1) m = desktopLanePad(laneWidth, 560);
    return {lanes, qRound(m)};
}

void CalendarScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The lanes follow the width: the occasions are laid out again when
    // their column count changes, otherwise only the margins move.
    const auto setSides = [](QLayout* layout, int side) {
        // Only the sides change; top and bottom differ between the two kinds of lane and are kept.
        const QMargins was = layout->contentsMargins();
        layout->setContentsMargins(side, was.top(), side, was.bottom());
    };
    const auto [lanes, m] = occasionLanes(width());
    auto* scroll = m_pageHosts[occasionsTab]->findChild<QScrollArea*>(QStringLiteral("calendarOccasions"));
    // A different column count needs new rows, because each row is built for a fixed number of
    // cards. With the same count the cards stay, and so does the scroll position.
    if (lanes != m_occasionLanes)
        rebuildOccasions();
    else if (QLayout* column = scroll && scroll->widget() ? scroll->widget()->layout() : nullptr)
        setSides(column, m);
    // A page showing the spinner or the "no data" note has no lane and is passed over; its next
    // table measures the width for itself.
    for (const Tab tab : {hijriTab, gregorianTab})
        if (auto* lane = m_pageHosts[tab]->findChild<QWidget*>(QStringLiteral("calendarTableLane")))
            setSides(lane->layout(), tableSide());
}

// The month table's panel sits in a centred lane of at most 1000 px.
int CalendarScreen::tableSide() const { return qRound(std::max<qreal>(0, desktopLanePad(this, 1000) - 16)); }

void CalendarScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The null test covers a palette change that arrives before the header is built. The subtitle
    // keeps its gold in either theme, and rows and cards read the theme whenever they paint, so
    // only the title is set again here.
    if (e->type() == QEvent::PaletteChange && m_title) {
        setTextColour(m_title, AppTheme::of(this).onSurface);
    }
}
