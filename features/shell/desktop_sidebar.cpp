/*
 * Builds and paints the desktop sidebar: destination rows at the top, a scrolling browser with
 * prayer times, daily adhkar and tools in the middle, and a collapse toggle at the bottom. The
 * browser's sections look up their services in the registry, subscribe to them, and push new
 * values into small painted text lines. Taps leave through callbacks; the selection and the
 * collapsed state change when the owner calls the setters. Collapsing animates the sidebar's width
 * and each row's own fade, and deletes the browser, which is made anew on expanding. Most geometry
 * is computed for right-to-left and mirrored just before it is used.
 */
#include "features/shell/desktop_sidebar.h"

#include "features/home/screen/home_clock_format.h"
#include "features/home/screen/home_text.h"
#include "core/l10n/app_language.h"
#include "core/l10n/city_name.h"
#include "core/calendar/hijri_days.h"
#include "core/constants/prayer_name.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "platform/base/clock.h"
#include "platform/base/observable.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/home/dates/home_date_insight_card.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/daily_adhkar_progress.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

// White at one strength on a dark theme, black at another on a light one, so a caller tunes the
// contrast of each theme separately.
QColor ink(bool dark, qreal darkAlpha, qreal lightAlpha) {
    return dark ? withOpacity(Qt::white, darkAlpha) : withOpacity(Qt::black, lightAlpha);
}

// The sidebar's lines are laid out from the reading start; these are written
// for the right-to-left interface and mirrored for a left-to-right one.
bool leftToRight(const QWidget* w) { return w->layoutDirection() == Qt::LeftToRight; }

// Mirrors a box inside the widget. In a left-to-right widget 300 wide, a box at x = 0 with width
// 50 moves to 300 - 0 - 50 = 250; in a right-to-left one it stays where it is.
QRectF fromStart(const QWidget* w, const QRectF& r) {
    return leftToRight(w) ? QRectF(w->width() - r.x() - r.width(), r.y(), r.width(), r.height()) : r;
}

// Text flags (alignment and text options) with left and right swapped.
int fromStart(const QWidget* w, int flags) {
    // Exactly one of the two horizontal flags must be set for a swap. Flags with neither or both
    // come back unchanged, and the vertical and single-line flags are kept in every case.
    if (!leftToRight(w)) return flags;
    const int horizontal = flags & (Qt::AlignLeft | Qt::AlignRight);
    if (horizontal == Qt::AlignLeft) return (flags & ~Qt::AlignLeft) | Qt::AlignRight;
    if (horizontal == Qt::AlignRight) return (flags & ~Qt::AlignRight) | Qt::AlignLeft;
    return flags;
}

// The size is in pixels, not points, and the family comes from the widget, so a caller changes
// just size and weight.
QFont fontAt(const QWidget* w, int size, int weight) {
    QFont f = w->font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Start and end get the same value, so the animation already has a current value at rest and the
// getters can read it before anything has run. Callers do this before connecting valueChanged, so
// no slot runs while the widget is still being built.
void setUpMotion(QVariantAnimation& anim, const QVariant& value) {
    anim.setDuration(DesktopSidebarMotion::kDurationMs);
    anim.setEasingCurve(QEasingCurve::OutCubic);
    anim.setStartValue(value);
    anim.setEndValue(value);
}

// Runs `anim` from where it stands to `target`.
void animateTo(QVariantAnimation& anim, const QVariant& target) {
    // Starting from the value reached so far avoids a jump when the direction changes midway. A
    // collapse turned back at 0.4 runs from 0.4 to 0, again over the full duration.
    const QVariant from = anim.currentValue().isValid() ? anim.currentValue() : anim.endValue();
    anim.stop();
    anim.setStartValue(from);
    anim.setEndValue(target);
    anim.start();
}

QLabel* sectionHeader(const QString& title, bool dark, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    QFont f = fontAt(label, 12, 700);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    label->setFont(f);
    setTextColour(label, AppColors::mutedTextFor(dark));
    label->setContentsMargins(18, 14, 18, 6);
    label->setObjectName(QStringLiteral("sectionHeader"));
    return label;
}

// Destination and section rows sit 8 in from the sidebar's sides.
QWidget* inset(QWidget* row, int vertical, QWidget* parent) {
    // Adding the row to the box's layout also makes the box its parent, so rows created without a
    // parent are owned from here on.
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(8, vertical, 8, vertical);
    l->addWidget(row);
    return box;
}

// The prayer's plain name (no Friday name) in the interface language.
QString sidebarPrayerName(PrayerName prayer) {
    return AppLanguage::isArabic() ? prayerArabicName(prayer)
                                   : AppLanguage::strings().notifPrayerName(prayerNameKey(prayer));
}

// Row i of the prayer card shows entry i. The loops that create and fill the rows count to 6, so
// the number of entries and those loops must change together.
constexpr PrayerName kOrder[] = {PrayerName::fajr, PrayerName::shurouq, PrayerName::dhuhr,
                                 PrayerName::asr,  PrayerName::maghrib, PrayerName::isha};

// Lets assistive tools see a row as a button with its label, selected or not.
class DesktopSidebarRowAccessible : public QAccessibleWidget {
public:
    // The casts to DesktopSidebarRow in this class hold because the factory below creates it for
    // that class name alone. Selection is read from the row at each query, so no copy can go
    // stale.
    explicit DesktopSidebarRowAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Button, static_cast<DesktopSidebarRow*>(w)->destination().label) {
        addControllingSignal(QStringLiteral("destroyed()"));
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<DesktopSidebarRow*>(widget())->isSelected();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Goes through tap(), as a click or the Enter key does, so assistive tools trigger the
        // same callback.
        if (name == pressAction()) static_cast<DesktopSidebarRow*>(widget())->tap();
    }
};

QAccessibleInterface* rowAccessibleFactory(const QString& className, QObject* object) {
    // Returning null for other classes lets Qt go on to its other factories and its built-in
    // interfaces.
    if (className == QLatin1String("DesktopSidebarRow") && object && object->isWidgetType())
        return new DesktopSidebarRowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

// ----- painted text lines

// One line of text in a font and colour, clipped with an ellipsis.
class SidebarTextLine : public QWidget {
public:
    SidebarTextLine(int size, int weight, QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
        setFont(fontAt(this, size, weight));
        // The width is ignored so that a long text cannot widen the sidebar; the line takes the
        // width it is given and shortens the text to fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // A repaint is enough here: the layout ignores the width hint, and the height depends on the
    // font alone.
    void setText(const QString& text) {
        m_text = text;
        update();
    }
    const QString& text() const { return m_text; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(m_color);
        // AlignAbsolute stops Qt from swapping left and right for a right-to-left widget by
        // itself. The swap is done once, by fromStart(), and without the flag the two would work
        // against each other.
        p.drawText(rect(), fromStart(this, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine),
                   fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QColor m_color;
    QString m_text;
};

// A prayer's name and its time. The time always gets its full width at the
// end; only the name gives way (with an ellipsis) when space is short.
class PrayerRowLine : public QWidget {
public:
    PrayerRowLine(bool dark, QWidget* parent) : QWidget(parent), m_dark(dark) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        set({}, {}, false);
    }
    // The constructor calls this with empty strings, so the font and the height hint are already
    // right before the first times arrive.
    void set(const QString& name, const QString& time, bool isNext) {
        m_name = name;
        m_time = time;
        m_isNext = isNext;
        setFont(fontAt(this, 14, isNext ? 700 : 500));
        // The next prayer is drawn in bold, which widens the time, so the minimum width can change
        // even when both texts stay the same.
        updateGeometry();
        update();
    }
    const QString& name() const { return m_name; }
    const QString& time() const { return m_time; }
    bool isNext() const { return m_isNext; }
    // Given in right-to-left coordinates, with the time at the left; paintEvent() mirrors it for
    // the other direction. The width is capped at the widget's own: a time needing 60 in a row 40
    // wide gets 40, and the name is left with no room.
    QRect timeRect() const {
        const int w = std::min(width(), fontMetrics().horizontalAdvance(m_time));
        return QRect(0, 0, w, height());
    }
    QSize sizeHint() const override {
        const QFontMetrics fm = fontMetrics();
        // The 12 is the gap between name and time, and paintEvent() subtracts the same number, so
        // both places must agree.
        return {fm.horizontalAdvance(m_name) + 12 + fm.horizontalAdvance(m_time), fm.height()};
    }
    // Asking for the time's width alone is what lets a layout squeeze the name first.
    QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(m_time), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(m_isNext ? AppColors::gold() : AppColors::mutedTextFor(m_dark));
        // The time is drawn between U+2066 and U+2069, a left-to-right isolate and its end mark,
        // so its parts keep their order even when the text around it or inside it is Arabic.
        const QRect time = timeRect();
        // The time reads left to right at the row's end.
        p.drawText(fromStart(this, QRectF(time)),
                   fromStart(this, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                   QChar(0x2066) + m_time + QChar(0x2069));
        // The name gets what the time and the gap leave over: in a row 200 wide with a time of 40
        // that is 200 - 40 - 12 = 148. The lower limit of 0 keeps the width from going negative in
        // a very narrow row.
        const QRect nameBox(time.right() + 12, 0, std::max(0, width() - time.width() - 12), height());
        p.drawText(fromStart(this, QRectF(nameBox)),
                   fromStart(this, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine),
                   fontMetrics().elidedText(m_name, Qt::ElideRight, nameBox.width()));
    }

private:
    bool m_dark;
    QString m_name, m_time;
    bool m_isNext = false;
};

// "بقي على <prayer>" and the countdown on one baseline. The countdown's
// digits each take the width of the widest digit, so the text does not
// jitter as the seconds change.
class NextPrayerLine : public QWidget {
public:
    NextPrayerLine(bool dark, QWidget* parent) : QWidget(parent), m_dark(dark) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Needs no new layout, because sizeHint() counts a fixed width for the headline whatever its
    // text.
    void setHeadline(const QString& headline) {
        m_headline = headline;
        update();
    }
    void setCountdown(const QString& countdown) {
        m_countdown = countdown;
        updateGeometry();
        update();
    }
    const QString& headline() const { return m_headline; }
    const QString& countdown() const { return m_countdown; }
    QSize sizeHint() const override {
        // The headline asks for eight times its pixel size, 14 * 8 = 112, and is shortened if it
        // needs more than it gets. The countdown asks for its full width, and its larger font sets
        // the height.
        return {headlineFont().pixelSize() * 8 + countdownWidth(), QFontMetrics(countdownFont()).height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics big(countdownFont());
        const QFontMetrics small(headlineFont());
        // Both texts use the ascent of the larger font as their baseline; otherwise the smaller
        // headline would sit higher than the countdown.
        const int baseline = big.ascent();
        // The countdown at the end, in equal digit cells.
        p.setFont(countdownFont());
        p.setPen(AppColors::gold());
        const int cell = digitCell();
        // Its digits read left to right in either interface.
        const int runStart = leftToRight(this) ? width() - countdownWidth() : 0;
        int x = 0;
        // Characters are placed one by one in string order, so text direction cannot rearrange
        // them. A digit is centred in its cell: in a cell of 12, a digit 8 wide starts 2 further
        // in. Separators keep their natural width.
        for (const QChar c : m_countdown) {
            const int w = c.isDigit() ? cell : big.horizontalAdvance(c);
            p.drawText(QPointF(runStart + x + (w - big.horizontalAdvance(c)) / 2.0, baseline), QString(c));
            x += w;
        }
        p.setFont(headlineFont());
        p.setPen(AppColors::mutedTextFor(m_dark));
        const int free = std::max(0, width() - x - 8);
        const QString text = small.elidedText(m_headline, Qt::ElideRight, free);
        p.drawText(QPointF(leftToRight(this) ? 0 : width() - small.horizontalAdvance(text), baseline), text);
    }

private:
    QFont headlineFont() const { return fontAt(this, 14, 600); }
    QFont countdownFont() const { return fontAt(this, 17, 700); }
    // Measures both the Western digits and the Arabic-Indic ones (U+0660 to U+0669), so the cell
    // width is the same whichever set the countdown uses. QChar::isDigit() accepts both sets too.
    int digitCell() const {
        const QFontMetrics fm(countdownFont());
        int cell = 0;
        for (char16_t d = u'0'; d <= u'9'; ++d) cell = std::max(cell, fm.horizontalAdvance(QChar(d)));
        for (char16_t d = 0x0660; d <= 0x0669; ++d) cell = std::max(cell, fm.horizontalAdvance(QChar(d)));
        return cell;
    }
    int countdownWidth() const {
        const QFontMetrics fm(countdownFont());
        int w = 0;
        for (const QChar c : m_countdown) w += c.isDigit() ? digitCell() : fm.horizontalAdvance(c);
        return w;
    }

    bool m_dark;
    QString m_headline, m_countdown;
};

// Holds the browser at the expanded width, anchored at the start (right)
// edge, so the sidebar's changing width clips it instead of reflowing it.
class SidebarBrowserSlot : public QWidget {
public:
    explicit SidebarBrowserSlot(QWidget* parent) : QWidget(parent) {}
    void setContent(QWidget* content) {
        m_content = content;
        // Setting a parent hides a widget, so show() has to follow; placing it first means it
        // never appears at its old size. A null content just clears the pointer.
        if (content) {
            content->setParent(this);
            place();
            content->show();
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() {
        // The pointer turns null by itself when the sidebar deletes the browser, so the resizes
        // during the rest of a collapse find nothing to place.
        if (!m_content) return;
        const int w = DesktopSidebar::kExpandedWidth - 1;
        // One pixel is left out for the sidebar's border. While the slot is narrower than the
        // browser, x is negative: a slot 100 too narrow puts it at -100, and the part beyond the
        // left edge is clipped.
        m_content->setGeometry(width() - w, 0, w, height());
    }
    QPointer<QWidget> m_content;
};

// ----- DesktopSidebarRow

DesktopSidebarRow::DesktopSidebarRow(DesktopSidebarDestination destination, bool selected, bool collapsed, bool dark,
                                     std::function<void()> onTap, int height, QWidget* parent)
    : QWidget(parent), m_destination(std::move(destination)), m_selected(selected), m_collapsed(collapsed),
      m_dark(dark), m_onTap(std::move(onTap)) {
    // A static local is initialised once, so the factory is installed with the first row and not
    // again for the others.
    static const bool factoryInstalled = (QAccessible::installFactory(rowAccessibleFactory), true);
    (void)factoryInstalled;
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The row can be reached with Tab but does not take the focus on a click, so clicking it
    // leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_destination.label);
    setLayoutDirection(AppLanguage::uiDirection());

    setUpMotion(m_collapse, collapsed ? 1.0 : 0.0);
    setUpMotion(m_background, targetBackground());
    setUpMotion(m_height, height);
    // Padding and opacity both derive from this value, so the children must be placed again at
    // each step, not just repainted.
    connect(&m_collapse, &QVariantAnimation::valueChanged, this, [this] {
        placeChildren();
        update();
    });
    connect(&m_background, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_height, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setFixedHeight(v.toInt()); });
    m_tooltip.setSingleShot(true);
    m_tooltip.setInterval(DesktopSidebarMotion::kTooltipDelayMs);
    connect(&m_tooltip, &QTimer::timeout, this, &DesktopSidebarRow::showTooltip);
}

QColor DesktopSidebarRow::foreground() const { return m_selected ? AppColors::gold() : ink(m_dark, 0.82, 0.72); }

// Selection is tested before hovering, so pointing at the selected row does not change its fill.
QColor DesktopSidebarRow::targetBackground() const {
    if (m_selected) return withOpacity(AppColors::gold(), m_dark ? 0.30 : 0.22);
    if (m_hovered) return ink(m_dark, 0.07, 0.05);
    // No fill: the hover colour faded out, so the fade does not pass through black.
    return ink(m_dark, 0, 0);
}

// The collapse value runs from 0 (expanded) to 1 (collapsed), so text and trailing widget are
// fully visible at 0 and gone at 1.
qreal DesktopSidebarRow::contentOpacity() const { return 1.0 - m_collapse.currentValue().toDouble(); }

// Moves the icon inwards as the row narrows: 6 when expanded, 9.75 halfway and 13.5 when
// collapsed.
qreal DesktopSidebarRow::startPadding() const { return 6 + (13.5 - 6) * m_collapse.currentValue().toDouble(); }

QColor DesktopSidebarRow::currentBackground() const { return m_background.currentValue().value<QColor>(); }

bool DesktopSidebarRow::isAnimating() const {
    return m_collapse.state() == QAbstractAnimation::Running || m_background.state() == QAbstractAnimation::Running ||
           m_height.state() == QAbstractAnimation::Running;
}

void DesktopSidebarRow::animateBackground() { animateTo(m_background, targetBackground()); }

void DesktopSidebarRow::setSelected(bool selected) {
    // setSelectedIndex() calls this on all rows, so the early return keeps the unchanged ones from
    // restarting their background animation.
    if (selected == m_selected) return;
    m_selected = selected;
    if (m_trailing) m_trailing->update();
    animateBackground();
    update();
}

void DesktopSidebarRow::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed) return;
    m_collapsed = collapsed;
    // The tooltip stands in for the hidden label, so expanding cancels a pending one and hides one
    // already shown.
    if (!collapsed) {
        m_tooltip.stop();
        QToolTip::hideText();
    } else if (m_hovered) {
        // The pointer may already rest on the row when it collapses. No new enter event comes
        // then, so the delay is started here.
        m_tooltip.start();
    }
    animateTo(m_collapse, collapsed ? 1.0 : 0.0);
}

void DesktopSidebarRow::setRowHeight(int height) { animateTo(m_height, height); }

// The row takes ownership: the old widget is deleted and the new one becomes a child. Pass a new
// widget or null, not the one already set. It is made transparent to the mouse so that clicks and
// hovering still reach the row.
void DesktopSidebarRow::setLeading(QWidget* leading) {
    delete m_leading;
    m_leading = leading;
    if (leading) {
        leading->setParent(this);
        leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        leading->show();
    }
    placeChildren();
}

void DesktopSidebarRow::setTrailing(QWidget* trailing) {
    delete m_trailing;
    m_trailing = trailing;
    // The effect belonged to the old trailing widget and was deleted with it, so the pointer must
    // be dropped before placeChildren() tests it.
    m_trailingOpacity = nullptr;
    if (trailing) {
        trailing->setParent(this);
        trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
        trailing->show();
    }
    placeChildren();
}

// Runs on each resize, collapse step and change of child. An icon's centre lies 12 from the padded
// edge, the middle of a 24-wide box. In an expanded row 300 wide the edge is at 294, so an icon 17
// wide starts at 294 - 12 - 8.5 = 273.5, before mirroring and rounding.
void DesktopSidebarRow::placeChildren() {
    const qreal right = width() - startPadding();
    if (m_leading) {
        const QSize s = m_leading->sizeHint();
        m_leading->setGeometry(
            fromStart(this, QRectF(right - 12 - s.width() / 2.0, (height() - s.height()) / 2.0, s.width(), s.height()))
                .toRect());
    }
    if (m_trailing) {
        const QSize s = m_trailing->sizeHint();
        // Measured from the start edge by the fixed content width, not from the row's far end, so
        // a narrowing row cuts the trailing widget off instead of pushing it into the label.
        const qreal left = right - kContentWidth;
        m_trailing->setGeometry(
            fromStart(this, QRectF(left, (height() - s.height()) / 2.0, s.width(), s.height())).toRect());
        // The fade needs an effect only while it runs; at rest the widget
        // draws as it is, or not at all.
        const qreal opacity = contentOpacity();
        m_trailing->setVisible(opacity > 0);
        if (opacity >= 1) {
            // Removing the effect from the widget also deletes it, so the stored pointer is
            // cleared together with it. The next fade creates a new one.
            if (m_trailingOpacity) m_trailing->setGraphicsEffect(nullptr);
            m_trailingOpacity = nullptr;
        } else {
            if (!m_trailingOpacity) {
                m_trailingOpacity = new QGraphicsOpacityEffect(m_trailing);
                m_trailing->setGraphicsEffect(m_trailingOpacity);
            }
            m_trailingOpacity->setOpacity(opacity);
        }
    }
}

void DesktopSidebarRow::resizeEvent(QResizeEvent*) { placeChildren(); }

void DesktopSidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QColor bg = currentBackground();
    // A row at rest has a fill with zero alpha, and no path is built for it.
    if (bg.isValid() && bg.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(box, 4.8, 4.8);
        p.fillPath(path, bg);
    }
    p.setClipRect(box);
    // Laid out in reading order from the right edge, always 284 wide.
    const qreal right = box.right() + 1 - startPadding();
    const qreal left = right - kContentWidth;
    const QColor fg = foreground();
    // A leading widget paints itself in the same place, so the glyph is drawn just when there is
    // none.
    if (!m_leading)
        FaIcon::paint(p, fromStart(this, QRectF(right - 24, box.top(), 24, box.height())), m_destination.icon, 17, fg);
    const qreal opacity = contentOpacity();
    // The icon above was painted at full strength, so it stays when the row is collapsed.
    // Everything after this point fades, and a fully collapsed row ends here.
    if (opacity <= 0) return;
    p.setOpacity(opacity);
    qreal labelLeft = left;
    // A trailing widget takes precedence over the shortcut text, as both use the same end of the
    // row. Either one moves the label's limit by its own width plus a gap of 8.
    if (m_trailing) {
        labelLeft = left + m_trailing->sizeHint().width() + 8;
    } else if (m_destination.shortcut) {
        const QFont s = fontAt(this, 12, 500);
        p.setFont(s);
        p.setPen(ink(m_dark, 0.32, 0.30));
        const qreal w = QFontMetricsF(s).horizontalAdvance(*m_destination.shortcut);
        p.drawText(fromStart(this, QRectF(left, box.top(), w + 1, box.height())),
                   fromStart(this, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                   *m_destination.shortcut);
        labelLeft = left + w + 8;
    }
    p.setFont(fontAt(this, 14, m_selected ? 600 : 500));
    p.setPen(fg);
    // The label begins 34 from the padded edge, the icon's 24 and a gap of 10. When the row is too
    // narrow the width stops at 0.
    const QRectF labelBox(labelLeft, box.top(), std::max<qreal>(0, right - 34 - labelLeft), box.height());
    p.save();
    p.setClipRect(fromStart(this, labelBox), Qt::IntersectClip);
    // The text is aligned to the start of a box 2000 wide, far more than the label needs, and the
    // clip cuts what goes past the label box. A long label therefore ends without an ellipsis and
    // keeps its place while the row changes width.
    p.drawText(fromStart(this, QRectF(right - 34 - 2000, box.top(), 2000, box.height())),
               fromStart(this, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine),
               m_destination.label);
    p.restore();
}

void DesktopSidebarRow::setDestination(DesktopSidebarDestination destination) {
    m_destination = std::move(destination);
    setAccessibleName(m_destination.label);
    update();
}

// The one way out for mouse, keyboard and assistive tools. It leaves the row's own selection as it
// is; the owner changes that through setSelected().
void DesktopSidebarRow::tap() {
    if (m_onTap) m_onTap();
}

void DesktopSidebarRow::mouseReleaseEvent(QMouseEvent* event) {
    // The row acts on release, and just inside its bounds, so a press that is dragged off the row
    // and let go elsewhere does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void DesktopSidebarRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopSidebarRow::enterEvent(QEnterEvent*) {
    m_hovered = true;
    animateBackground();
    if (m_collapsed) m_tooltip.start();
}

void DesktopSidebarRow::leaveEvent(QEvent*) {
    m_hovered = false;
    m_tooltip.stop();
    if (m_collapsed) QToolTip::hideText();
    animateBackground();
}

void DesktopSidebarRow::showTooltip() {
    // Checked again because the delay has passed since the timer started, and the row may have
    // been hidden meanwhile without a leave event.
    if (m_collapsed && m_hovered && isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height() / 2)), m_destination.label, this);
}

bool DesktopSidebarRow::event(QEvent* event) {
    // The label shows after the row's own 400 ms rest, not the style's delay.
    if (event->type() == QEvent::ToolTip) return true;
    return QWidget::event(event);
}

// ----- DesktopSidebarPrayers

struct DesktopSidebarPrayers::Subscriptions {
    // Held by the widget, so the subscriptions last as long as the card whose methods their
    // callbacks call.
    std::vector<Subscription> list;
};

// Defaulted here, after Subscriptions is defined, because deleting it through the owning pointer
// needs the complete type.
DesktopSidebarPrayers::~DesktopSidebarPrayers() = default;

DesktopSidebarPrayers::DesktopSidebarPrayers(PrayerTimesController* controller, bool dark, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_dark(dark), m_subscriptions(std::make_unique<Subscriptions>()) {
    setLayoutDirection(AppLanguage::uiDirection());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(sectionHeader(HomeText::tr("الصلاة"), dark, this));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("prayerCard"));
    auto* cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(12, 0, 12, 0);
    cardRow->addWidget(m_card);
    outer->addLayout(cardRow);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    m_next = new NextPrayerLine(dark, m_card);
    column->addWidget(m_next);
    m_info = new SidebarTextLine(12, 400, AppColors::mutedTextFor(dark), m_card);
    column->addWidget(m_info);
    for (int i = 0; i < 6; ++i) {
        auto* row = new PrayerRowLine(dark, m_card);
        column->addWidget(row);
        m_rows.append(row);
    }

    // The callbacks write to m_next, m_info and m_rows, so those are created before anything is
    // subscribed. Without a controller nothing is connected here, and rebuild() hides the whole
    // section.
    if (m_controller) {
        const auto again = [this](const auto&) { rebuild(); };
        m_subscriptions->list.push_back(m_controller->todayPrayers.subscribe(again));
        m_subscriptions->list.push_back(m_controller->nextPrayer.subscribe(again));
        m_subscriptions->list.push_back(m_controller->selectedCity.subscribe(again));
        // The countdown changes far more often than the rest, so it goes straight to its own line
        // and skips the full rebuild.
        m_subscriptions->list.push_back(
            m_controller->countdown.subscribe([this](const QString& text) { m_next->setCountdown(text); }));
    }
    // The times follow the user's digits and clock as soon as they change.
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) {
        const auto again = [this](const bool&) { rebuild(); };
        m_subscriptions->list.push_back(settings->useEasternNumerals.subscribe(again));
        m_subscriptions->list.push_back(settings->use24HourFormat.subscribe(again));
    }
    rebuild();
}

void DesktopSidebarPrayers::setSubtitle(std::optional<QString> subtitle) {
    m_subtitle = std::move(subtitle);
    rebuild();
}

void DesktopSidebarPrayers::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The card widget has no painting of its own; its parent draws the rounded background beneath
    // it from the card's geometry, which is already in this widget's coordinates.
    path.addRoundedRect(QRectF(m_card->geometry()), 8, 8);
    p.fillPath(path, ink(m_dark, 0.05, 0.035));
}

// Fills the whole card from the controller's current values, whichever of them changed. Without
// times for today the section is hidden and the old texts stay in place unseen until times arrive.
void DesktopSidebarPrayers::rebuild() {
    const std::optional<PrayerTimeModel> today = m_controller ? m_controller->todayPrayers.value() : std::nullopt;
    setVisible(today.has_value());
    if (!today) return;
    const auto next = m_controller->nextPrayer.value();
    // With no next prayer its line disappears and the rows stay. No row is marked as next then,
    // since an empty optional never equals a prayer.
    m_next->setVisible(next.has_value());
    if (next) m_next->setHeadline(HomeText::tr("بقي على ") + sidebarPrayerName(*next));
    m_next->setCountdown(m_controller->countdown.value());

    // City and subtitle are both optional. The separator appears just between two present parts,
    // and with neither the line is hidden so that it leaves no gap.
    QStringList info;
    if (const auto& city = m_controller->selectedCity.value())
        info << (AppLanguage::isArabic() ? city->nameAr : cityNameInInterfaceLanguage(*city));
    if (m_subtitle) info << *m_subtitle;
    m_info->setText(info.join(QStringLiteral(" · ")));
    m_info->setVisible(!info.isEmpty());

    // A time whose instant falls on another date than today's (a city far
    // from this computer's zone) says so, as home's grid does.
    const PrayerGridMarks marks =
        prayerGridMarks(*today, Clock::get().now().toLocalTime().date(), true, next, std::nullopt, std::nullopt);
    // The day mark follows the name after a dot and is left out when empty. The time is formatted
    // for the chosen clock first and converted to the user's digits last.
    for (int i = 0; i < 6; ++i) {
        const QString mark = prayerDayMark(marks.dayShifts.value(kOrder[i]), true);
        m_rows[i]->set(sidebarPrayerName(kOrder[i]) + (mark.isEmpty() ? QString() : QStringLiteral(" · ") + mark),
                       formatNumerals(today->displayTime(kOrder[i], homeUses24HourDial())), next == kOrder[i]);
    }
}

QString DesktopSidebarPrayers::countdownText() const {
    // isVisibleTo() asks whether the line would show along with this card, so the answer is right
    // even while the window itself is not on screen.
    return m_next->isVisibleTo(this) ? m_next->headline() + u' ' + m_next->countdown() : QString();
}

QString DesktopSidebarPrayers::infoLine() const { return m_info->isVisibleTo(this) ? m_info->text() : QString(); }

// One string for each row, name and then time, with " *" after the next prayer.
QStringList DesktopSidebarPrayers::rowTexts() const {
    QStringList out;
    for (const PrayerRowLine* row : m_rows)
        out << row->name() + u' ' + row->time() + (row->isNext() ? QStringLiteral(" *") : QString());
    return out;
}

QList<QWidget*> DesktopSidebarPrayers::rows() const {
    QList<QWidget*> out;
    for (PrayerRowLine* row : m_rows) out << row;
    return out;
}

// ----- daily adhkar

AdhkarProgressMark::AdhkarProgressMark(double progress, bool dark, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_dark(dark) {
    setFixedSize(15, 15);
}

AdhkarProgressMark::Kind AdhkarProgressMark::kind() const {
    // Progress just below 1, as rounding can leave it, still counts as complete from 0.999 on. A
    // category at 32 of 33, about 0.97, still gets the ring.
    if (m_progress >= 0.999) return Kind::check;
    if (!(m_progress > 0)) return Kind::none;  // also NaN
    return Kind::ring;
}

void AdhkarProgressMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind()) {
    case Kind::none:
        return;
    case Kind::check:
        FaIcon::paint(p, QRectF(rect()), faRegular(0xF058), 15, AppColors::gold());
        return;
    case Kind::ring: {
        // The inset of 1.1 is half the pen's 2.2, so the whole stroke stays inside the 15 by 15
        // widget.
        const QRectF ring = QRectF(rect()).adjusted(1.1, 1.1, -1.1, -1.1);
        p.setPen(QPen(ink(m_dark, 0.12, 0.08), 2.2));
        p.drawEllipse(ring);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the start is 90 *
        // 16 and the span is negative. Progress 0.25 gives -1440, a quarter turn. The flat cap
        // ends the arc at that angle; the default square cap would run past it.
        p.setPen(QPen(AppColors::gold(), 2.2, Qt::SolidLine, Qt::FlatCap));
        // From the top, clockwise.
        p.drawArc(ring, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
        return;
    }
    }
}

// Rows are created in this order and later matched to the entries by index. The key serves the
// icon and the progress, the category id is what a tap opens, and for the after-prayer entry the
// two differ. Titles are just marked for translation here and translated when the rows are built.
const QList<DesktopSidebarDailyAdhkar::Entry>& DesktopSidebarDailyAdhkar::entries() {
    static const QList<Entry> list = {
        {"cat_sabah", "cat_sabah", QT_TRANSLATE_NOOP("DesktopSidebar", "أذكار الصباح")},
        {"cat_masaa", "cat_masaa", QT_TRANSLATE_NOOP("DesktopSidebar", "أذكار المساء")},
        {"cat_after_salah_daily", "cat_after_salah_prayer", QT_TRANSLATE_NOOP("DesktopSidebar", "أذكار بعد الصلاة")},
        {"cat_sleep", "cat_sleep", QT_TRANSLATE_NOOP("DesktopSidebar", "أذكار النوم")},
        {"cat_wakeup", "cat_wakeup", QT_TRANSLATE_NOOP("DesktopSidebar", "أذكار الاستيقاظ")},
    };
    return list;
}

struct DesktopSidebarDailyAdhkar::Subscriptions {
    Subscription loading;
};

DesktopSidebarDailyAdhkar::~DesktopSidebarDailyAdhkar() = default;

DesktopSidebarDailyAdhkar::DesktopSidebarDailyAdhkar(DailyAdhkarProgress* adhkar, bool dark,
                                                     std::function<void(const QString&, const QVariantMap&)> pushNamed,
                                                     QWidget* parent)
    : QWidget(parent), m_adhkar(adhkar), m_dark(dark), m_pushNamed(std::move(pushNamed)),
      m_subscriptions(std::make_unique<Subscriptions>()) {
    setLayoutDirection(AppLanguage::uiDirection());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(sectionHeader(HomeText::tr("أذكار اليوم"), dark, this));
    for (const Entry& e : entries()) {
        const QString categoryId = QString::fromUtf8(e.categoryId);
        const QString title = QCoreApplication::translate("DesktopSidebar", e.title);
        auto* row = new DesktopSidebarRow(
            {m_adhkar ? m_adhkar->iconForCategory(QString::fromUtf8(e.key)) : faSolid(0xF518),
             formatNumerals(title),
             {}},
            false, false, dark,
            [this, categoryId, title] {
                // Set before the page is opened, so the show event on the way back knows that
                // progress may have changed.
                m_awaitingReturn = true;
                if (m_pushNamed)
                    m_pushNamed(QStringLiteral("/adhkar/v2/category"),
                                {{QStringLiteral("categoryId"), categoryId}, {QStringLiteral("title"), title}});
            },
            34);
        m_rows.append(row);
        m_column->addWidget(inset(row, 1, this));
    }
    // Progress is also read again at a fixed interval, so marks change even when no category was
    // opened from here.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &DesktopSidebarDailyAdhkar::rebuild);
    m_refresh.start();
    if (m_adhkar) m_subscriptions->loading = m_adhkar->isLoading.subscribe([this](bool) { rebuild(); });
    rebuild();
}

void DesktopSidebarDailyAdhkar::rebuild() {
    // Without a progress source, or while it is loading, the section is hidden. The end of loading
    // triggers another rebuild() through the subscription.
    const bool shown = m_adhkar && !m_adhkar->isLoading.value();
    setVisible(shown);
    if (!shown) return;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString key = QString::fromUtf8(entries()[i].key);
        const double progress = m_adhkar->progressForCategory(m_adhkar->resolveReaderCategoryId(key));
        // A mark's progress is set at construction, so each rebuild makes new marks; setTrailing()
        // deletes the ones they replace.
        m_rows[i]->setTrailing(new AdhkarProgressMark(progress, m_dark));
    }
}

void DesktopSidebarDailyAdhkar::showEvent(QShowEvent*) {
    // Back from the category that was opened here: show its progress at once.
    if (!m_awaitingReturn) return;
    // Cleared before rebuild(), which changes visibility itself, so that a show event caused by it
    // would return at once.
    m_awaitingReturn = false;
    rebuild();
}

// ----- tools

MisbahaIcon::MisbahaIcon(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
    setFixedSize(17, 17);
}

void MisbahaIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // A loop of beads hanging from a tassel.
    const QPointF centre(8.5, 7.0);
    const qreal radius = 5.6;
    constexpr int kBeads = 11;
    for (int i = 0; i < kBeads; ++i) {
        // The beads share the circle less a gap of 0.9 radians, half of it on each side of the
        // top. That leaves a step of about 0.49, and the half step puts the first bead at about
        // 2.27 radians. The y coordinate subtracts the sine because it grows downwards.
        const qreal a = M_PI / 2 + (i + 0.5) * (2 * M_PI - 0.9) / kBeads + 0.45;
        p.drawEllipse(QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)), 1.25, 1.25);
    }
    QPainterPath tassel;
    tassel.moveTo(8.5, 12.2);
    tassel.lineTo(10.4, 16.6);
    tassel.lineTo(6.6, 16.6);
    tassel.closeSubpath();
    p.drawPath(tassel);
    p.drawEllipse(QPointF(8.5, 12.6), 1.5, 1.5);
}

namespace {

struct Tool {
    const char* title;
    FaGlyph glyph;
    const char* route;
};

// One row is built for each entry, in this order. The titles are translated when the browser is
// built, so they follow the language in use then.
const Tool kTools[] = {
    {QT_TRANSLATE_NOOP("DesktopSidebar", "المسبحة"), faSolid(0xF518), "/tasbih"},
    {QT_TRANSLATE_NOOP("DesktopSidebar", "القبلة"), faSolid(0xF66B), "/qibla"},
    {QT_TRANSLATE_NOOP("DesktopSidebar", "المساجد القريبة"), faSolid(0xF678), "/mosques"},
    {QT_TRANSLATE_NOOP("DesktopSidebar", "حاسبة الزكاة"), faSolid(0xF51E), "/zakat"},
    {QT_TRANSLATE_NOOP("DesktopSidebar", "الأسماء الحسنى"), faSolid(0xF699), "/asma-husna"},
};

}  // namespace

// ----- the browser

struct DesktopSidebarBrowser::Subscriptions {
    std::vector<Subscription> list;
};

DesktopSidebarBrowser::~DesktopSidebarBrowser() = default;

DesktopSidebarBrowser::DesktopSidebarBrowser(bool dark, PushNamed pushNamed, QWidget* parent)
    : QScrollArea(parent), m_subscriptions(std::make_unique<Subscriptions>()) {
    setObjectName(QStringLiteral("sidebarBrowser"));
    setFrameShape(QFrame::NoFrame);
    // Stretches the column to the viewport's width; together with the hidden horizontal bar, the
    // content scrolls up and down alone.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(this);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it
    // and all the sections.
    auto* column = new QWidget;
    column->setLayoutDirection(AppLanguage::uiDirection());
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    auto& registry = Registry::instance();

    // Services are looked up with tryFind(), so the browser can be built without them. Each
    // section receives the pointer as it is and hides itself when it is null.
    m_controller = registry.tryFind<PrayerTimesController>();
    m_prayers = new DesktopSidebarPrayers(m_controller, dark, column);
    layout->addWidget(m_prayers);
    if (m_controller) {
        // A change of today's prayers, of the Hijri correction or of the digits each alters the
        // date line, so all three lead to the same update.
        const auto again = [this](const auto&) { updateSubtitle(); };
        m_subscriptions->list.push_back(m_controller->todayPrayers.subscribe(again));
        m_subscriptions->list.push_back(m_controller->hijriCorrection.subscribe(again));
        // The Hijri date is written in the user's digits.
        if (auto* settings = registry.tryFind<AppearanceSettings>())
            m_subscriptions->list.push_back(settings->useEasternNumerals.subscribe(again));
        updateSubtitle();
    }

    m_adhkar = new DesktopSidebarDailyAdhkar(registry.tryFind<DailyAdhkarProgress>(), dark, pushNamed, column);
    layout->addWidget(m_adhkar);

    layout->addWidget(sectionHeader(HomeText::tr("أدوات"), dark, column));
    for (const Tool& tool : kTools) {
        // Made a QString here and captured by value, because the row's callback runs long after
        // this loop has ended.
        const QString route = QString::fromLatin1(tool.route);
        auto* row = new DesktopSidebarRow(
            {tool.glyph, formatNumerals(QCoreApplication::translate("DesktopSidebar", tool.title)), {}}, false, false,
            dark,
            [pushNamed, route] {
                if (pushNamed) pushNamed(route, {});
            },
            34);
        // Replaces the row's glyph with the drawn beads. The colour is read once, at this moment,
        // which suits tool rows because they are created unselected.
        if (route == QLatin1String("/tasbih")) row->setLeading(new MisbahaIcon(row->foreground()));
        m_tools.append(row);
        layout->addWidget(inset(row, 1, column));
    }
    // Takes up spare height at the end, so short content stays at the top instead of spreading
    // out.
    layout->addStretch(1);
    setWidget(column);
    // setWidget turns the fill on; the sidebar's own colour shows through.
    column->setAutoFillBackground(false);
}

// Needs m_controller, so it is called just where one exists. The clock is read once for both the
// weekday and the Hijri date, so the two cannot fall on different sides of midnight.
void DesktopSidebarBrowser::updateSubtitle() {
    const QDateTime now = Clock::get().now();
    m_prayers->setSubtitle(
        HomeDateInsightCard::weekdayAndHijri(now.date(), hijriOf(now.date(), m_controller->hijriCorrection.value())));
}

// ----- DesktopSidebar

DesktopSidebar::DesktopSidebar(QList<DesktopSidebarDestination> destinations, int selectedIndex,
                               std::function<void(int)> onSelect, bool dark, QColor background, bool collapsed,
                               std::function<void()> onToggleCollapsed, std::function<QWidget*()> makeBrowser,
                               QWidget* parent)
    : QWidget(parent), m_dark(dark), m_background(std::move(background)), m_collapsed(collapsed),
      m_makeBrowser(std::move(makeBrowser)) {
    setLayoutDirection(AppLanguage::uiDirection());
    // The animation gets its resting value and the widget its width before the two are connected,
    // so the sidebar opens at its final width without moving.
    setUpMotion(m_width, targetWidth());
    setFixedWidth(targetWidth());
    connect(&m_width, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFixedWidth(v.toInt()); });

    auto* column = new QVBoxLayout(this);
    // The left edge carries the 1-pixel border.
    column->setContentsMargins(1, 10, 0, 10);
    column->setSpacing(0);
    for (int i = 0; i < destinations.size(); ++i) {
        auto* row = new DesktopSidebarRow(
            destinations[i], i == selectedIndex, collapsed, dark,
            [onSelect, i] {
                if (onSelect) onSelect(i);
            },
            38);
        m_rows.append(row);
        column->addWidget(inset(row, 0, this));
    }
    m_slot = new SidebarBrowserSlot(this);
    // The slot is the one item with a stretch factor, so it takes the remaining height and keeps
    // the toggle at the bottom, even when it is empty.
    column->addWidget(m_slot, 1);
    // Starts with an empty destination, which updateToggle() fills in at once. A tap just calls
    // the owner's callback; the sidebar changes when the owner then calls setCollapsed().
    m_toggle = new DesktopSidebarRow({}, false, collapsed, dark, std::move(onToggleCollapsed), 38);
    updateToggle();
    column->addWidget(inset(m_toggle, 0, this));
    // A sidebar that starts collapsed has no browser until it is first expanded.
    if (!collapsed && m_makeBrowser) {
        m_browser = m_makeBrowser();
        m_slot->setContent(m_browser);
    }
}

bool DesktopSidebar::isAnimating() const { return m_width.state() == QAbstractAnimation::Running; }

void DesktopSidebar::updateToggle() {
    // Both labels stay Arabic whatever the interface language.
    m_toggle->setDestination(
        m_collapsed ? DesktopSidebarDestination{faSolid(0xF100),
                                                QCoreApplication::translate("DesktopSidebar", "إظهار الأسماء"),
                                                {}}
                    : DesktopSidebarDestination{
                          faSolid(0xF101), QCoreApplication::translate("DesktopSidebar", "إخفاء الأسماء"), {}});
}

void DesktopSidebar::setSelectedIndex(int index) {
    // Visits every row, so the old selection is cleared in the same pass. An index outside the
    // list, such as -1, leaves no row selected.
    for (int i = 0; i < m_rows.size(); ++i) m_rows[i]->setSelected(i == index);
}

void DesktopSidebar::setCollapsed(bool collapsed) {
    // Calls that change nothing stop here, so past this point collapsing and expanding alternate
    // and a browser is never created on top of another.
    if (collapsed == m_collapsed) return;
    m_collapsed = collapsed;
    for (DesktopSidebarRow* row : m_rows) row->setCollapsed(collapsed);
    m_toggle->setCollapsed(collapsed);
    updateToggle();
    if (collapsed) {
        // The browser goes at the start of the collapse, so its timers and subscriptions do not
        // run while it cannot be seen.
        delete m_browser;
    } else if (m_makeBrowser) {
        // Each expansion asks for a browser again, so the function must return a new widget every
        // time. It is placed before the width starts to grow, and the slot then uncovers it step
        // by step.
        m_browser = m_makeBrowser();
        m_slot->setContent(m_browser);
    }
    animateTo(m_width, targetWidth());
}

void DesktopSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.fillRect(QRect(0, 0, 1, height()), ink(m_dark, 0.10, 0.07));
}
