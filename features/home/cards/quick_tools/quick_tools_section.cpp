/*
 * Builds the home page's quick tool tiles and paints them by hand. QuickToolsSection assembles the
 * content of each tile from layouts and small painted widgets, wraps it in a QuickToolSurface
 * together with a route, and gives every tile a copy of the same callback. A left click or a
 * confirming key on a tile ends in activate(), which passes the stored route to that callback.
 * Press and keyboard focus are two flags on the tile that only change the highlight in its
 * paintEvent. Label colours are fixed when the section is built, while the tile surface, chip,
 * watermark and dial look theirs up on each paint.
 */
#include "features/home/cards/quick_tools/quick_tools_section.h"

#include "ui/layout/simple_boxes.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"
#include "ui/theme/color_contrast.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One line that ends in an ellipsis when it does not fit.
class ElidedLine : public QWidget {
public:
    ElidedLine(QString text, AppTextStyle style, Qt::Alignment alignment = Qt::AlignLeft)
        : m_text(std::move(text)), m_style(std::move(style)), m_alignment(alignment) {
        // Ignored lets the layout give the line less width than its text needs, which is when the
        // ellipsis appears; the height stays that of one line.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Holds the whole text even when the painted one is cut short.
        setAccessibleName(m_text);
    }
    // Rounds up: a text 80.2 wide asks for 81, since 80 would already force an ellipsis.
    QSize sizeHint() const override {
        const QFontMetricsF fm(m_style.font());
        return {int(std::ceil(fm.horizontalAdvance(m_text))), int(std::ceil(fm.height()))};
    }
    // The zero width lets a narrow tile shrink the line freely; only the height is insisted on.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_style.font());
        p.setPen(m_style.color);
        const QFontMetricsF fm(m_style.font());
        // Cut against the present width on each paint, so a resize needs no stored state.
        const QString shown = fm.elidedText(m_text, Qt::ElideRight, width());
        // In a right-to-left layout visualAlignment turns AlignLeft into AlignRight, so "left"
        // here means the leading edge. It also marks the result absolute, which keeps the painter
        // from mirroring it again.
        p.drawText(rect(), int(QStyle::visualAlignment(layoutDirection(), m_alignment) | Qt::AlignVCenter), shown);
    }

private:
    QString m_text;
    AppTextStyle m_style;
    Qt::Alignment m_alignment;
};

// A fixed 46 by 46 rounded square in faint gold with an icon painted in its middle; the fill is a
// little stronger in the dark theme.
class IconChip : public QWidget {
public:
    explicit IconChip(FaGlyph glyph) : m_glyph(glyph) { setFixedSize(46, 46); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppColors::isDark(this);
        p.setPen(QPen(withOpacity(AppColors::gold(), 0.16), 1));
        p.setBrush(withOpacity(AppColors::gold(), dark ? 0.18 : 0.11));
        // The half-pixel inset keeps the 1 px outline inside the widget: it runs from 0.5 to 45.5
        // instead of losing half its width at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        FaIcon::paint(p, QRectF(rect()), m_glyph, 20, withOpacity(AppColors::gold(), 0.92));
    }

private:
    FaGlyph m_glyph;
};

// The large faint word behind the Names of God tile.
class Watermark : public QWidget {
public:
    // The word spans the whole tile as a layer, so it must let clicks through to the widgets
    // around it.
    Watermark() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const AppTextStyle s = homeDateStyle(this, 46, 900, withOpacity(AppTheme::of(this).onSurface, 0.045));
        p.setFont(s.font());
        p.setPen(s.color);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("الرَّحْمَنُ"));
    }
};

}  // namespace

// Lays the content out behind an optional gold bar. With fill the content takes the full height of
// the tile, so stretches inside it have room to work; without it the content keeps its own height
// and is centred.
QuickToolSurface::QuickToolSurface(QString route, QWidget* content, bool accent, bool fill,
                                   std::function<void(const QString&)> open, QWidget* parent)
    : QWidget(parent), m_route(std::move(route)), m_open(std::move(open)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (accent) {
        // The bar stands inside the rounded shape, clear of the corners.
        auto* bar = new QWidget;
        bar->setFixedWidth(3);
        // A plain QWidget paints no background by itself; this flag makes it fill with the Window
        // colour set below.
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, withOpacity(AppColors::gold(), 0.72));
        bar->setPalette(palette);
        auto* barColumn = new QVBoxLayout;
        // Shortens the bar by 32 in all: on a tile 74 high it is 42 tall.
        barColumn->setContentsMargins(0, 16, 0, 16);
        barColumn->addWidget(bar);
        row->addSpacing(10);
        row->addLayout(barColumn);
    }
    row->addWidget(content, 1, fill ? Qt::Alignment() : Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab only; a click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
    // Uses the member because route has been moved from. The Zakat tile, for example, is named
    // "quickTool/zakat".
    setObjectName(QStringLiteral("quickTool") + m_route);
}

// The one way out for mouse and keyboard alike; with an empty callback it does nothing.
void QuickToolSurface::activate() {
    if (m_open) m_open(m_route);
}

// Paints fill, then highlight, then border, so the highlight tints the surface but not the
// outline. Child widgets are painted after this, which keeps text and icons above the highlight.
void QuickToolSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), HomeCard::kRadius, HomeCard::kRadius);
    p.fillPath(path, HomeCard::fill(this, true));
    if (m_pressed || m_keyboardFocus) p.fillPath(path, HomeCard::highlightColor(dark));
    p.setPen(QPen(HomeCard::borderColor(this, true), 1));
    p.drawPath(path);
}

// Children that leave the press unhandled, such as ElidedLine and IconChip, pass it up to here.
// Buttons other than the left go on to QWidget and leave m_pressed alone.
void QuickToolSurface::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    update();
}

// Qt sends the release to the widget that took the press even when the pointer has left it, so the
// position is tested: dragging off the tile before letting go cancels the tap. activate() comes
// last because the callback may change the page, and nothing here touches the tile after it.
void QuickToolSurface::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    update();
    if (rect().contains(e->position().toPoint())) activate();
}

// Return is the main key and Enter the one on the keypad, so both are tested. Other keys go to
// QWidget, which lets them travel on to the parent.
void QuickToolSurface::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

MiniCompassDial::MiniCompassDial(QWidget* parent) : QWidget(parent) {
    setFixedSize(68, 68);
    // Clicks on the dial must reach the tile that contains it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Draws the disc, ticks, needle, hub and icon in that order, each over the last. Apart from pen
// widths and the icon size, measures are fractions of r, which is 34 for the fixed 68 px size, so
// the disc has a radius of about 31.3.
void MiniCompassDial::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QColor on = AppTheme::of(this).onSurface;
    const qreal r = width() / 2.0;
    const QPointF c(r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(on, dark ? 0.06 : 0.04));
    p.drawEllipse(c, 0.92 * r, 0.92 * r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(on, dark ? 0.14 : 0.10), 1));
    p.drawEllipse(c, 0.92 * r, 0.92 * r);
    for (int k = 0; k < 12; ++k) {
        const bool even = k % 2 == 0;
        const qreal angle = k * 30.0 * M_PI / 180.0;
        // Sine and negated cosine because y grows downwards: k = 0 gives (0, -1), straight up, and
        // k = 3 gives (1, 0), to the right, so the ticks run clockwise.
        const QPointF dir(std::sin(angle), -std::cos(angle));
        QPen tick(withOpacity(on, 0.22), even ? 1.6 : 1.0);
        tick.setCapStyle(Qt::RoundCap);
        p.setPen(tick);
        // Both kinds end at 0.86 r, about 29.2; even ticks start at 21.1 and odd ones at 24.5,
        // which makes every second tick longer.
        p.drawLine(c + dir * (even ? 0.62 : 0.72) * r, c + dir * 0.86 * r);
    }
    // An arrowhead with a notched base: for r = 34 the tip is about 24.5 above the centre, the two
    // corners 5.1 to the sides and 4.1 below, and the notch 1.4 below.
    QPainterPath needle;
    needle.moveTo(c.x(), c.y() - 0.72 * r);
    needle.lineTo(c.x() - 0.15 * r, c.y() + 0.12 * r);
    needle.lineTo(c.x(), c.y() + 0.04 * r);
    needle.lineTo(c.x() + 0.15 * r, c.y() + 0.12 * r);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(needle, withOpacity(AppColors::gold(), 0.88));
    p.setBrush(withOpacity(on, 0.28));
    p.drawEllipse(c, 0.09 * r, 0.09 * r);
    FaIcon::paint(p, QRectF(rect()), faSolid(0xF66B), 13, withOpacity(on, 0.55));  // Kaaba
}

// Tiles join m_tiles in the order Zakat, Names of God, guide. The lower row picks them by index,
// so a tile added or moved in between would change what stands there.
QuickToolsSection::QuickToolsSection(std::function<void(const QString& route)> open, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = AppTheme::of(this);
    const QColor muted = theme.mutedText;
    auto* outer = plainColumn(this, {});

    // Zakat.
    auto* zakat = new QWidget;
    auto* zakatRow = new QHBoxLayout(zakat);
    zakatRow->setContentsMargins(14, 14, 14, 14);
    zakatRow->setSpacing(0);
    zakatRow->addWidget(new IconChip(faSolid(0xF51E)));  // coins
    zakatRow->addSpacing(12);
    auto* zakatTexts = plainColumn(nullptr, {});
    zakatTexts->addWidget(new ElidedLine(HomeText::tr("حاسبة الزكاة"), homeDateStyle(this, 17, 900, theme.onSurface)));
    zakatTexts->addSpacing(4);
    zakatTexts->addWidget(
        new ElidedLine(HomeText::tr("احسب المال والذهب والفضة"), homeDateStyle(this, 12, 400, muted)));
    // The texts take the width that the chip and the pill leave over, and are elided when it is
    // too little.
    zakatRow->addLayout(zakatTexts, 1);
    zakatRow->addSpacing(8);
    auto* hint = new KitPill(QStringLiteral("homeOpenHint"), HomeText::tr("ابدأ الحساب"));
    zakatRow->addWidget(hint, 0, Qt::AlignVCenter);
    // The callback is copied rather than moved, since the two later tiles need it as well.
    m_tiles << new QuickToolSurface(QStringLiteral("/zakat"), zakat, true, false, open);
    outer->addWidget(m_tiles.last());
    outer->addSpacing(12);

    // The Names of God.
    auto* asma = new QWidget;
    auto* layers = new QStackedLayout(asma);
    // StackAll shows both layers at once; the default mode would show only the current one.
    layers->setStackingMode(QStackedLayout::StackAll);
    auto* front = new QWidget;
    auto* asmaColumn = plainColumn(front, {14, 14, 14, 12});
    asmaColumn->addWidget(new FaIcon(faSolid(0xF521), 14, withOpacity(AppColors::gold(), 0.72)), 0,
                          Qt::AlignLeft);  // crown
    // This stretch and the equal one after the word share the spare height, which centres the word
    // between crown and captions.
    asmaColumn->addStretch(1);
    asmaColumn->addWidget(
        new StyledLabel(QStringLiteral("اللَّهُ"), homeDateStyle(this, 30, 900, AppColors::gold()), Qt::AlignHCenter));
    asmaColumn->addStretch(1);
    asmaColumn->addWidget(
        new ElidedLine(HomeText::tr("الأسماء الحسنى"), homeDateStyle(this, 14, 900, theme.onSurface)));
    asmaColumn->addSpacing(2);
    asmaColumn->addWidget(new ElidedLine(HomeText::tr("تأمل الأسماء ومعانيها"), homeDateStyle(this, 11, 400, muted)));
    layers->addWidget(front);
    layers->addWidget(new Watermark);
    // Keeps the captions above the faint word, whatever order the layers were added in.
    front->raise();
    m_tiles << new QuickToolSurface(QStringLiteral("/asma-husna"), asma, false, true, open);

    // The guide.
    auto* guide = new QWidget;
    auto* guideColumn = plainColumn(guide, {12, 12, 12, 10});
    guideColumn->addStretch(1);
    guideColumn->addWidget(new MiniCompassDial, 0, Qt::AlignHCenter);
    guideColumn->addStretch(1);
    guideColumn->addWidget(new ElidedLine(HomeText::tr("دليل المسلم"), homeDateStyle(this, 14, 900, theme.onSurface)));
    guideColumn->addSpacing(2);
    guideColumn->addWidget(new ElidedLine(HomeText::tr("القبلة والمساجد"), homeDateStyle(this, 10.5, 400, muted)));
    m_tiles << new QuickToolSurface(QStringLiteral("/mosques"), guide, false, true, open);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(12);
    // Stretch factors, not widths: in a row 352 wide, 340 remain after the gap and split into 187
    // and 153.
    lower->addWidget(m_tiles[1], 11);
    lower->addWidget(m_tiles[2], 9);
    // One row: both tiles take the height of the taller.
    m_tiles[1]->setMinimumHeight(kLowerRowMinHeight);
    m_tiles[2]->setMinimumHeight(kLowerRowMinHeight);
    outer->addLayout(lower);
}

void QuickToolSurface::focusInEvent(QFocusEvent* e) {
    // Other reasons, such as the window becoming active again, leave the highlight off.
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(e);
    update();
}

// Clears the flag whatever the reason, so no highlight stays behind on a tile without focus.
void QuickToolSurface::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    QWidget::focusOutEvent(e);
    update();
}
