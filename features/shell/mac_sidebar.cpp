/*
 * Draws the right-to-left sidebar: painted rows, a scrolling part with the prayer card, and a
 * toggle row at the bottom. The sidebar's constructor picks the width and the children from its
 * collapsed flag. A tap travels from a row's mouse release through its stored callback to the
 * function the sidebar was given, so the rows decide nothing themselves. The prayer card takes the
 * other direction: it subscribes to the controller's values and copies them into labels it creates
 * once. Colours follow the dark flag handed down at construction.
 */
#include "features/shell/mac_sidebar.h"

#include "core/constants/prayer_name.h"
#include "core/services/registry.h"
#include "core/theme/app_colors.h"
#include "core/utils/observable.h"
#include "core/widgets/fa_icon.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace {

const QColor kGold(0xC5, 0xA0, 0x59);

QColor withAlpha(QColor c, qreal alpha) {
    c.setAlphaF(alpha);
    return c;
}

// Translucent white on dark and black on light, so the tint blends with whatever lies beneath. The
// dark alpha comes first.
QColor ink(bool dark, qreal darkAlpha, qreal lightAlpha) {
    return dark ? withAlpha(Qt::white, darkAlpha) : withAlpha(Qt::black, lightAlpha);
}

// The switch has no default, so compilers that check enum switches can warn about a new prayer; a
// value outside the enum yields an empty string.
QString arabicPrayerName(PrayerName prayer) {
    switch (prayer) {
    case PrayerName::fajr: return QStringLiteral("الفجر");
    case PrayerName::shurouq: return QStringLiteral("الشروق");
    case PrayerName::dhuhr: return QStringLiteral("الظهر");
    case PrayerName::asr: return QStringLiteral("العصر");
    case PrayerName::maghrib: return QStringLiteral("المغرب");
    case PrayerName::isha: return QStringLiteral("العشاء");
    }
    return {};
}

// WindowText is the palette role a QLabel draws its text with. The parent owns the label.
QLabel* textLabel(const QString& text, int size, int weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

QLabel* sectionHeader(const QString& title, bool dark, QWidget* parent) {
    auto* label = textLabel(title, 12, 700, AppColors::mutedTextFor(dark), parent);
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    label->setFont(f);
    label->setContentsMargins(18, 14, 18, 6);
    return label;
}

}  // namespace

// ----- MacSidebarRow

MacSidebarRow::MacSidebarRow(MacSidebarDestination destination, bool selected, bool collapsed, bool dark,
                             std::function<void()> onTap, int height, QWidget* parent)
    : QWidget(parent),
      m_destination(std::move(destination)),
      m_selected(selected),
      m_collapsed(collapsed),
      m_dark(dark),
      m_onTap(std::move(onTap)) {
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The label is painted, not held in a child widget, so assistive tools need the name set here.
    setAccessibleName(m_destination.label);
    // A collapsed row paints only its glyph, so the tooltip carries the label.
    if (m_collapsed) setToolTip(m_destination.label);
}

QColor MacSidebarRow::foreground() const { return m_selected ? kGold : ink(m_dark, 0.82, 0.72); }

void MacSidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Worked widths: the expanded row is 319 wide (320 less the 1 px margin), so the box is 303
    // wide and ends at 311. The collapsed row is 67 wide and its box is 51.
    const QRectF box = QRectF(rect()).adjusted(8, 1, -8, -1);
    // Stays invalid when the row is neither selected nor hovered, and then nothing is filled.
    // Selection wins over hover.
    QColor bg;
    if (m_selected) bg = withAlpha(kGold, m_dark ? 0.30 : 0.22);
    else if (m_hovered) bg = ink(m_dark, 0.07, 0.05);
    if (bg.isValid()) {
        QPainterPath path;
        path.addRoundedRect(box, 4.8, 4.8);
        p.fillPath(path, bg);
    }
    // Laid out in reading order from the right edge; at most 284 wide so the
    // content does not reflow while the width changes.
    const qreal start = m_collapsed ? 13.5 : 6;
    const qreal end = m_collapsed ? 0 : 10;
    const qreal right = box.right() - start;
    const qreal width = std::min<qreal>(284, box.width() - start - end);
    p.setClipRect(box);
    const QColor fg = foreground();
    FaIcon::paint(p, QRectF(right - 24, box.top(), 24, box.height()), m_destination.icon, 17, fg);
    if (m_collapsed) return;
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(fg);
    // The 34 subtracted is the 24 px glyph cell plus a 10 px gap. Expanded, right is 305 and width
    // is min(284, 287) = 284, so the text runs from 21 to 271 and the glyph starts at 281. The
    // shortcut shares this rectangle with the opposite alignment.
    const QRectF labelBox(right - width, box.top(), width - 34, box.height());
    p.drawText(labelBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_destination.label);
    if (m_destination.shortcut) {
        QFont s = font();
        s.setPixelSize(12);
        s.setWeight(QFont::Medium);
        p.setFont(s);
        p.setPen(ink(m_dark, 0.32, 0.30));
        p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *m_destination.shortcut);
    }
}

void MacSidebarRow::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press, even with the pointer elsewhere, so
    // the rect test lets the user cancel by dragging off the row. An empty callback is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

void MacSidebarRow::enterEvent(QEnterEvent*) {
    m_hovered = true;
    update();
}

void MacSidebarRow::leaveEvent(QEvent*) {
    m_hovered = false;
    update();
}

// ----- MacSidebarPrayers

struct MacSidebarPrayers::Subscriptions {
    // The callbacks capture the card, so their handles are kept with it.
    std::vector<Subscription> list;
};

// Defined after Subscriptions is complete, because unique_ptr needs the full type to delete it.
MacSidebarPrayers::~MacSidebarPrayers() = default;

MacSidebarPrayers::MacSidebarPrayers(PrayerTimesController* controller, bool dark, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_dark(dark), m_subscriptions(std::make_unique<Subscriptions>()) {
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(sectionHeader(QStringLiteral("الصلاة"), dark, this));
    auto* card = new QWidget(this);
    // The style rule selects by this name, which keeps it from cascading to the labels inside the
    // card.
    card->setObjectName(QStringLiteral("prayerCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha; the default colour name drops it and would give an opaque card.
    card->setStyleSheet(QStringLiteral("#prayerCard { background: %1; border-radius: 8px; }")
                            .arg(ink(dark, 0.05, 0.035).name(QColor::HexArgb)));
    auto* cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(card);
    outer->addLayout(cardRow);
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(12, 10, 12, 10);
    m_card->setSpacing(6);

    auto* next = new QHBoxLayout;
    m_nextLabel = textLabel({}, 14, 600, AppColors::mutedTextFor(dark), card);
    m_countdown = textLabel({}, 17, 700, kGold, card);
    next->addWidget(m_nextLabel, 1);
    next->addWidget(m_countdown);
    m_card->addLayout(next);
    // The labels are made once and refilled by rebuild(), whose prayer order must have as many
    // entries as there are rows here.
    for (int i = 0; i < 6; ++i) {
        auto* row = new QHBoxLayout;
        auto* name = textLabel({}, 14, 500, AppColors::mutedTextFor(dark), card);
        auto* time = textLabel({}, 14, 500, AppColors::mutedTextFor(dark), card);
        row->addWidget(name, 1);
        row->addWidget(time);
        m_card->addLayout(row);
        m_rows.append(qMakePair(name, time));
    }

    if (m_controller) {
        // Generic because the two observables carry different value types.
        const auto again = [this](const auto&) { rebuild(); };
        m_subscriptions->list.push_back(m_controller->todayPrayers.subscribe(again));
        m_subscriptions->list.push_back(m_controller->nextPrayer.subscribe(again));
        // A countdown change touches one label and avoids restyling all twelve row labels.
        m_subscriptions->list.push_back(m_controller->countdown.subscribe([this](const QString&) { updateCountdown(); }));
    }
    // Needed without a controller too: nothing is subscribed then, and this call hides the card.
    rebuild();
}

void MacSidebarPrayers::rebuild() {
    // The conditional yields a temporary optional, kept alive by the reference, so the whole pass
    // works on one snapshot.
    const auto& today = m_controller ? m_controller->todayPrayers.value() : std::nullopt;
    setVisible(today.has_value());
    // Past this point the controller is non-null, since today's times can only come from it.
    if (!today) return;
    const auto next = m_controller->nextPrayer.value();
    m_nextLabel->setVisible(next.has_value());
    m_countdown->setVisible(next.has_value());
    if (next) m_nextLabel->setText(QStringLiteral("بقي على ") + arabicPrayerName(*next));
    updateCountdown();
    static constexpr PrayerName kOrder[] = {PrayerName::fajr, PrayerName::shurouq, PrayerName::dhuhr,
                                            PrayerName::asr, PrayerName::maghrib, PrayerName::isha};
    for (int i = 0; i < 6; ++i) {
        // An empty optional equals no prayer, so no row is highlighted while the next one is
        // unknown.
        const bool isNext = next == kOrder[i];
        const QColor color = isNext ? kGold : AppColors::mutedTextFor(m_dark);
        for (QLabel* label : {m_rows[i].first, m_rows[i].second}) {
            QFont f = label->font();
            f.setWeight(isNext ? QFont::Bold : QFont::Medium);
            label->setFont(f);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, color);
            label->setPalette(p);
        }
        m_rows[i].first->setText(arabicPrayerName(kOrder[i]));
        m_rows[i].second->setText(today->displayTime(kOrder[i]));
        // Lets rowTexts() find the next prayer without inspecting fonts or colours.
        m_rows[i].first->setProperty("isNext", isNext);
    }
}

void MacSidebarPrayers::updateCountdown() {
    if (m_controller) m_countdown->setText(m_controller->countdown.value());
}

QString MacSidebarPrayers::countdownText() const {
    // isVisibleTo ignores whether the card itself is on screen, so this works before the window is
    // shown; isVisible would be false until then.
    return m_countdown->isVisibleTo(this) ? m_nextLabel->text() + u' ' + m_countdown->text() : QString();
}

QStringList MacSidebarPrayers::rowTexts() const {
    QStringList out;
    for (const auto& [name, time] : m_rows)
        out << name->text() + u' ' + time->text() + (name->property("isNext").toBool() ? QStringLiteral(" *") : QString());
    return out;
}

// ----- the browser

QWidget* createDesktopSidebarBrowser(bool dark, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("sidebarBrowser"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the column follow the viewport's width, which suits the disabled horizontal scroll
    // bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    auto& registry = Registry::instance();
    // Registration is tested before the lookup; without a controller the card is still built but
    // hides itself.
    PrayerTimesController* controller =
        registry.isRegistered<PrayerTimesController>() ? &registry.find<PrayerTimesController>() : nullptr;
    layout->addWidget(new MacSidebarPrayers(controller, dark, column));
    // The daily adhkar and the tools join here once their screens exist.
    layout->addStretch(1);
    // The scroll area takes ownership of the parentless column. Its layout has to be set before
    // this call, or the column would not show.
    scroll->setWidget(column);
    return scroll;
}

// ----- MacSidebar

MacSidebar::MacSidebar(QList<MacSidebarDestination> destinations, int selectedIndex, std::function<void(int)> onSelect,
                       bool dark, QColor background, bool collapsed, std::function<void()> onToggleCollapsed,
                       QWidget* parent)
    : QWidget(parent), m_dark(dark), m_background(std::move(background)), m_collapsed(collapsed) {
    setFixedWidth(collapsed ? kCollapsedWidth : kExpandedWidth);
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    // The 1 px left margin keeps the children off the edge line that paintEvent draws at x = 0.
    column->setContentsMargins(1, 10, 0, 10);
    column->setSpacing(0);
    for (int i = 0; i < destinations.size(); ++i) {
        // Each row's callback holds its own copy of onSelect and of the index, so both outlive
        // this constructor.
        auto* row = new MacSidebarRow(destinations[i], i == selectedIndex, collapsed, dark,
                                      [onSelect, i] { if (onSelect) onSelect(i); }, 38, this);
        m_rows.append(row);
        column->addWidget(row);
    }
    // Either the stretch or the browser takes the spare height, which pins the toggle row to the
    // bottom.
    if (collapsed) {
        column->addStretch(1);
    } else {
        m_browser = createDesktopSidebarBrowser(dark, this);
        column->addWidget(m_browser, 1);
    }
    // The label names what a tap will do, not the present state: a collapsed sidebar offers to
    // show the names.
    MacSidebarDestination toggle = collapsed
                                       ? MacSidebarDestination{faSolid(0xF100), QStringLiteral("إظهار الأسماء"), {}}
                                       : MacSidebarDestination{faSolid(0xF101), QStringLiteral("إخفاء الأسماء"), {}};
    m_toggle = new MacSidebarRow(toggle, false, collapsed, dark, std::move(onToggleCollapsed), 38, this);
    column->addWidget(m_toggle);
}

void MacSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Drawn after the background because the line is translucent and must blend with it.
    p.fillRect(QRect(0, 0, 1, height()), ink(m_dark, 0.10, 0.07));
}
