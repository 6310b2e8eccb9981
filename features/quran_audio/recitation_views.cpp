/*
 * Supplies the shared look of the recitation screens: a palette by brightness, an accent colour,
 * labels that cut their text to fit, a tappable tile and a way to open pages. Colours that must
 * follow the theme are asked for while painting, whereas recitationLabel fixes the colour it is
 * given. The whole text of a label travels in its "fullText" property, because the text QLabel
 * holds may already be cut. Change such a label through setRecitationLabelText, which keeps the
 * property, the accessible name and the shown text in step.
 */
#include "features/quran_audio/recitation_views.h"

#include "core/navigation/navigator.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/smooth_shape.h"
#include "ui/widgets/text_colour.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

// The true-black choice changes the dark page alone and is ignored in light mode. Opacities are
// fractions scaled to 0-255: 0.055 * 255 = 14.025 gives the dark card an alpha of 14. Both cards
// are translucent, so their final colour depends on the page painted beneath them.
ReciterPalette ReciterPalette::forBrightness(bool dark, bool trueBlack) {
    if (dark)
        return {.ink = QColor(255, 255, 255, qRound(0.92 * 255)),
                .muted = QColor(255, 255, 255, qRound(0.58 * 255)),
                .page = trueBlack ? QColor(Qt::black) : QColor(0xFF15130F),
                .card = QColor(255, 255, 255, qRound(0.055 * 255)),
                .hairline = QColor(255, 255, 255, qRound(0.09 * 255)),
                .danger = QColor(0xFFFF8A8A),
                .success = QColor(0xFF7FD19A),
                .dark = true};
    return {.ink = QColor(0xFF2E251B),
            .muted = QColor(0xFF8B8174),
            .page = QColor(0xFFFAFAF6),
            .card = QColor(255, 255, 255, qRound(0.62 * 255)),
            .hairline = QColor(0xFFE4DED3),
            .danger = QColor(0xFFD44848),
            .success = QColor(0xFF2E8B57),
            .dark = false};
}

ReciterPalette ReciterPalette::of(const QWidget* context) {
    return forBrightness(AppColors::isDark(context), AppColors::trueBlack());
}

// `alpha` runs from 0 (clear) to 1 (opaque), the range setAlphaF accepts.
QColor recitationGold(qreal alpha) {
    QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    gold.setAlphaF(alpha);
    return gold;
}

namespace {

// One line cut with an ellipsis to the width it is given; the whole text
// is kept in the "fullText" property.
class ElidedLabel : public QLabel {
public:
    // The whole text is shown until the first resize, which cuts it to the real width.
    explicit ElidedLabel(const QString& full) {
        setProperty("fullText", full);
        QLabel::setText(full);
    }
    QString full() const { return property("fullText").toString(); }
    // Cuts from the full text each time, never from the shown one, so a label that grows again
    // gets its lost words back.
    void elide() { QLabel::setText(fontMetrics().elidedText(full(), Qt::ElideRight, width())); }
    // A minimum width of zero lets a layout squeeze the label below its text; QLabel's own hint
    // would hold the row open.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    // Measured on the full text, so cutting the shown text does not shrink the wished width and
    // set off another round of layout. The 2 pixels are slack against an ellipsis at the exact
    // width.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(full()) + 2, QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        elide();
    }
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        // The cut was measured in the old font, and a new font need not bring a resize with it.
        if (e->type() == QEvent::FontChange) elide();
    }
};

}  // namespace

void setRecitationLabelText(QLabel* label, const QString& text) {
    label->setProperty("fullText", text);
    label->setAccessibleName(text);
    // ElidedLabel has no Q_OBJECT, so qobject_cast could not tell it from a plain QLabel. The
    // property has to be set before this point, since elide() reads it.
    if (auto* elided = dynamic_cast<ElidedLabel*>(label)) {
        elided->updateGeometry();
        // Needed besides updateGeometry(): when the new text leaves the width unchanged, no resize
        // comes to cut it.
        elided->elide();
    } else {
        label->setText(text);
    }
}

QLabel* recitationLabel(const QString& text, qreal size, int weight, const QColor& color, bool wrap) {
    QLabel* label = wrap ? new QLabel : new ElidedLabel(text);
    label->setFont(bodyFont(size, weight));
    setTextColour(label, color);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Plain text keeps a name holding "<" or "&" from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("fullText", text);
    label->setAccessibleName(text);
    if (wrap) {
        label->setWordWrap(true);
        label->setText(text);
    } else {
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    return label;
}

namespace {

// Takes the page's ink each time it paints, whatever theme it was made in.
class BarTitle : public QLabel {
public:
    explicit BarTitle(const QString& text) : QLabel(text) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(ReciterPalette::of(this).ink);
        p.setFont(font());
        // The cut is made while painting, so text() stays whole and no resize handling is needed.
        p.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

}  // namespace

QLabel* recitationBarTitle(const QString& text, const QWidget*) {
    auto* title = new BarTitle(text);
    title->setObjectName(QStringLiteral("recitationBarTitle"));
    title->setFont(bodyFont(18, 700));
    title->setAlignment(Qt::AlignCenter);
    title->setProperty("fullText", text);
    title->setAccessibleName(text);
    return title;
}

RecitationTile::RecitationTile(std::function<void()> action, QColor fill, QColor border, qreal radius, QWidget* parent)
    : TapTarget(action ? std::move(action) : std::function<void()>([] {}), parent), m_fill(std::move(fill)),
      m_border(std::move(border)), m_radius(radius), m_hasAction(true), m_ink(this) {
    setAttribute(Qt::WA_Hover);
}

void RecitationTile::setFill(const QColor& fill) {
    m_fill = fill;
    update();
}

void RecitationTile::pressedAt(QPointF position) { m_ink.press(position); }

void RecitationTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts a 1-pixel pen wholly inside the widget: on a tile 100 wide the box
    // runs from 0.5 to 99.5 and the line covers 0 to 1 and 99 to 100.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    SmoothShape shape{m_radius, m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen)};
    shape.paint(p, box, m_fill.isValid() ? QBrush(m_fill) : QBrush(Qt::transparent));
    // Painted after the fill so that it shows, and given the tile's own outline, so the ripple
    // follows the smooth corners.
    m_ink.paint(p, shape.path(box), recitationGold(0.18));
    if (hasKeyboardFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(recitationGold(), 1.6));
        // The ring lies one pixel further in, and its radius shrinks by the same pixel to stay
        // parallel to the border: 12 becomes 11.
        p.drawPath(SmoothShape{m_radius - 1}.path(box.adjusted(1, 1, -1, -1)));
    }
}

// Takes the page over in both cases, so the caller must not delete it. The call returns without
// waiting for the page to close.
void pushRecitationPage(QWidget* from, QWidget* page) {
    if (from && Navigator::of(from)) {
        startDetached(navigation::showPageUntilClosed(from, page));
        return;
    }
    qDebug().noquote() << "[QuranAudio] no navigator to open a page on";
    delete page;
}
