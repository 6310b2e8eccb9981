/*
 * Draws rounded card surfaces and turns presses on them into callbacks, with a highlight and an
 * ink splash as feedback. The ink well gives the same feedback over a part of a card and draws no
 * surface itself. The expandable section puts such an ink well as header above a body of rows,
 * inside one card without a tap of its own. Its toggle animates a single openness value from 0 to
 * 1, and applyOpenness() derives the chevron, the header's corners and the body's height from it.
 */
#include "ui/widgets/cards/home_card.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/text_colour.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Corners come in the order top left, top right, bottom right, bottom left. A missing radius
// counts as 0, so an empty list gives a plain rectangle.
QPainterPath roundedPath(const QRectF& r, const QList<qreal>& radii) {
    const qreal tl = radii.value(0), tr = radii.value(1), br = radii.value(2), bl = radii.value(3);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt measures angles counterclockwise from the right, so starting at 90 with a sweep of -90
    // goes clockwise from the top of the corner to its side.
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// The chevron of an expandable header, turned by half a turn when open.
class TurningChevron : public QWidget {
public:
    explicit TurningChevron(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }
    // Takes 0 for closed and 1 for open; 0.5 stands at 90 degrees.
    void setTurn(qreal turn) {
        m_turn = turn;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the middle so that the glyph turns about its own centre; this is why
        // its box starts at -9.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(180.0 * m_turn);
        FaIcon::paint(p, QRectF(-9, -9, 18, 18), faSolid(0xF078), 14, AppColors::mutedText(this));
    }

private:
    qreal m_turn = 0;
};

// A 40 × 40 chip of the accent at 14 % with corners of 12 and the icon at 20.
class IconChip : public QWidget {
public:
    IconChip(FaGlyph icon, QColor accent) : m_icon(icon), m_accent(accent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(path, withOpacity(m_accent, 0.14));
        FaIcon::paint(p, QRectF(rect()), m_icon, 20, m_accent);
    }

private:
    FaGlyph m_icon;
    QColor m_accent;
};

}  // namespace

// ---------------------------------------------------------------- HomeCard

HomeCard::HomeCard(QWidget* content, bool featured, int inset, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_featured(featured), m_onTap(std::move(onTap)), m_ink(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    // The layout makes the content a child of the card, which then owns it. Null gives a card with
    // nothing inside.
    if (content) layout->addWidget(content);
    setAttribute(Qt::WA_Hover);
    if (m_onTap) setCursor(Qt::PointingHandCursor);
}

// An empty callback makes the card inert: new presses are left to the base class and no feedback
// is painted.
void HomeCard::setOnTap(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Ends a press without a tap: the release that follows finds m_pressed false and does not call the
// callback.
void HomeCard::cancelPress() {
    if (!m_pressed) return;
    m_pressed = false;
    m_ink.release();
    update();
}

// Takes plain flags, so a colour can be had without a widget. The oled flag matters in dark mode
// alone, and there it overrides featured.
QColor HomeCard::fillFor(bool dark, bool oled, bool featured) {
    if (!dark) return featured ? QColor::fromRgba(0xFFFCFAF5) : QColor(Qt::white);
    if (oled) return QColor::fromRgba(0xFF121212);
    return QColor::fromRgba(featured ? 0xFF1E1C18 : 0xFF25221E);
}

// Featured changes the border in ordinary dark mode; the light and oled borders ignore it.
QColor HomeCard::borderColorFor(bool dark, bool oled, bool featured) {
    if (!dark) return withOpacity(Qt::black, 0.06);
    if (oled) return withOpacity(QColor::fromRgba(0xFF1F1F1F), 0.65);
    return featured ? withOpacity(QColor::fromRgba(0xFF36342E), 0.55) : withOpacity(Qt::white, 0.07);
}

QColor HomeCard::fill(const QWidget* context, bool featured) {
    return fillFor(AppColors::isDark(context), AppColors::trueBlack(), featured);
}

QColor HomeCard::borderColor(const QWidget* context, bool featured) {
    return borderColorFor(AppColors::isDark(context), AppColors::trueBlack(), featured);
}

// Painted on top of the highlight, so the spot under the pointer shows both tints while pressed.
QColor HomeCard::splashColor(bool dark) { return dark ? withOpacity(Qt::white, 0.08) : withOpacity(Qt::black, 0.06); }

QColor HomeCard::highlightColor(bool dark) {
    return dark ? withOpacity(Qt::white, 0.05) : withOpacity(Qt::black, 0.04);
}

void HomeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide is centred on its path. The half-pixel inset keeps the whole border
    // inside the widget, where otherwise its outer half would be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(path, fill(this, m_featured));
    if (m_onTap) {
        const bool dark = AppColors::isDark(this);
        if (m_pressed) p.fillPath(path, highlightColor(dark));
        // Outside the pressed check, so the splash can still be drawn after the button is let go.
        m_ink.paint(p, path, splashColor(dark));
    }
    // The border comes last, so the highlight and the splash do not tint over it.
    p.setPen(QPen(borderColor(this, m_featured), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void HomeCard::mousePressEvent(QMouseEvent* e) {
    // The base class ignores the event, which lets the press travel on to the parent.
    if (!m_onTap || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    m_ink.press(e->position());
    update();
}

void HomeCard::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_onTap || !m_pressed) return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    m_ink.release();
    update();
    // A release outside the card cancels the tap. The callback comes last, with the press state
    // already cleared, and the card is not touched after it.
    if (rect().contains(e->position().toPoint())) m_onTap();
}

void HomeCard::keyPressEvent(QKeyEvent* e) {
    // Keys run the callback directly, without the pressed look or the splash.
    if (m_onTap && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------- HomeDivider

HomeDivider::HomeDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel wide on the centre line of a widget one pixel high, in the card's border colour
    // for the current theme.
    p.setPen(QPen(HomeCard::borderColor(this), 0.5));
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

// -------------------------------------------------------- ShapedInkWell

ShapedInkWell::ShapedInkWell(QWidget* content, std::function<void()> onTap, QList<qreal> radii, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_radii(std::move(radii)), m_ink(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content) layout->addWidget(content);
    setCursor(Qt::PointingHandCursor);
}

// Corners may change while a press is showing, so the feedback is repainted with the new shape.
void ShapedInkWell::setRadii(QList<qreal> radii) {
    m_radii = std::move(radii);
    update();
}

void ShapedInkWell::paintEvent(QPaintEvent*) {
    // At rest there is nothing to draw. The content is a child widget, so it is painted above the
    // feedback.
    if (!m_pressed && !m_ink.isActive()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(QRectF(rect()), m_radii);
    const bool dark = AppColors::isDark(this);
    if (m_pressed) p.fillPath(path, HomeCard::highlightColor(dark));
    m_ink.paint(p, path, HomeCard::splashColor(dark));
}

void ShapedInkWell::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    m_ink.press(e->position());
    update();
}

void ShapedInkWell::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    m_ink.release();
    update();
    // The callback is tested here because, unlike the card, the ink well accepts a press without
    // having one.
    if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

// ------------------------------------------------ ExpandableHomeSection

ExpandableHomeSection::ExpandableHomeSection(FaGlyph icon, QColor accent, QString title, QString subtitle,
                                             QList<QWidget*> rows, bool initiallyExpanded, qreal radius,
                                             QWidget* parent)
    : QWidget(parent), m_expanded(initiallyExpanded), m_openness(initiallyExpanded ? 1 : 0), m_radius(radius) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: icon chip, title over subtitle, chevron.
    auto* headerRow = new QWidget;
    auto* row = new QHBoxLayout(headerRow);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(0);
    auto* chip = new IconChip(icon, accent);
    row->addWidget(chip);
    row->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLabel = new QLabel(title);
    QFont tf = titleLabel->font();
    tf.setPixelSize(17);
    tf.setWeight(QFont::Black);
    titleLabel->setFont(tf);
    QColor onSurface = AppTheme::of(this).onSurface;
    onSurface.setAlphaF(0.94);
    setTextColour(titleLabel, onSurface);
    auto* subtitleLabel = new QLabel(subtitle);
    QFont sf = subtitleLabel->font();
    sf.setPixelSize(12);
    subtitleLabel->setFont(sf);
    setTextColour(subtitleLabel, AppColors::mutedText(this));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    auto* chevron = new TurningChevron(headerRow);
    chevron->setTurn(m_openness);
    m_chevron = chevron;
    row->addWidget(chevron);
    // The corners start square and get their real radii from applyOpenness() at the end of this
    // constructor.
    m_header = new ShapedInkWell(headerRow, [this] { toggle(); }, {});
    column->addWidget(m_header);

    // Body: a divider under the header, then the rows with dividers between.
    m_body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->setAlignment(Qt::AlignTop);
    // This one and those between the rows make as many dividers as there are rows: three rows give
    // 1 + 2 = 3. With no rows this one remains.
    bodyColumn->addWidget(new HomeDivider);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) bodyColumn->addWidget(new HomeDivider);
        bodyColumn->addWidget(rows[i]);
    }
    column->addWidget(m_body);

    // No inset, so the header's feedback reaches the card's edges, and no callback, so a press on
    // the body does not toggle the section.
    auto* card = new HomeCard(inner, false, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    m_motion.setDuration(kAnimationMs);
    m_motion.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_motion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyOpenness(v.toReal()); });
    // Sets the initial state without an animation. It needs the chevron, the header and the body,
    // so it comes after all three are built.
    applyOpenness(m_openness);
}

int ExpandableHomeSection::dividerCount() const {
    int count = 0;
    for (auto* d : m_body->findChildren<HomeDivider*>()) {
        // The search goes through all levels, so dividers inside a row's own content are left out
        // by checking the parent.
        if (d->parentWidget() == m_body) ++count;
    }
    return count;
}

void ExpandableHomeSection::toggle() {
    m_expanded = !m_expanded;
    // From wherever the motion is now, so a toggle mid-way turns back smoothly.
    m_motion.stop();
    // Closing at an openness of 0.6 runs from 0.6 to 0, still over the full duration. Both ends
    // are floating-point values, as the animation interpolates between values of one type.
    m_motion.setStartValue(m_openness);
    m_motion.setEndValue(m_expanded ? 1.0 : 0.0);
    m_motion.start();
}

// Runs once from the constructor and then for the values of the motion, so the visible parts stay
// in step with m_openness.
void ExpandableHomeSection::applyOpenness(qreal value) {
    m_openness = value;
    // The constructor stores a TurningChevron in this pointer, which makes the cast valid.
    static_cast<TurningChevron*>(m_chevron)->setTurn(value);
    const qreal r = m_radius;
    // An open header has square lower corners because the body continues below it. m_expanded
    // covers the start of opening, when the value is still 0 but the section is no longer closed.
    m_header->setRadii(value > 0 || m_expanded ? QList<qreal>{r, r, 0, 0} : QList<qreal>{r, r, r, r});
    // Asked of the layout and not of the body, whose height is fixed below. A natural height of
    // 200 at an openness of 0.25 gives 50.
    const int natural = m_body->layout()->sizeHint().height();
    m_body->setFixedHeight(qRound(natural * value));
    // At 0 the body is hidden and not just flat, so its rows cannot take keyboard focus while the
    // section is closed.
    m_body->setVisible(value > 0);
}
