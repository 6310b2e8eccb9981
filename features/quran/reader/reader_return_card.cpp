/*
 * Draws a small page thumbnail with a label and turns pointer input into one of two callbacks,
 * return or dismiss. The mouse handlers keep a drag offset and a speed; setOffset moves the widget
 * to its home plus that offset, and painting fades it by the same offset. On release the card
 * either calls back or animates the offset to zero. The page picture may arrive later through a
 * coroutine, so the card paints without it until then. The card never hides or deletes itself:
 * that is left to whoever supplied the callbacks.
 */
#include "features/quran/reader/reader_return_card.h"

#include "core/l10n/numerals.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// Width over height of the printed pages, and of the two opening pages.
constexpr double kPageAspect = 61.0 / 86.0;
constexpr double kOpeningAspect = 80.0 / 117.0;
// The label under the thumbnail and the card's padding.
constexpr double kLabelHeight = 16;
// The card is one button to assistive technology: pressing it goes back,
// and a second action sends it away as a drag would.
class ReturnCardAccessible : public QAccessibleWidget {
public:
    explicit ReturnCardAccessible(ReaderReturnCard* card) : QAccessibleWidget(card, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction(), ReaderReturnCard::dismissActionName()}; }
    // The dismiss action is matched by its translated text, so actionNames and this method must
    // both take it from dismissActionName. The cast holds because the factory below builds this
    // interface only for a ReaderReturnCard.
    void doAction(const QString& name) override {
        auto* card = static_cast<ReaderReturnCard*>(widget());
        if (name == pressAction())
            card->returnNow();
        else if (name == ReaderReturnCard::dismissActionName())
            card->dismissNow();
    }
};

// Returning null for other objects leaves them to the other factories Qt knows.
QAccessibleInterface* returnCardAccessibleFactory(const QString&, QObject* object) {
    if (auto* card = dynamic_cast<ReaderReturnCard*>(object)) return new ReturnCardAccessible(card);
    return nullptr;
}

}  // namespace

QString ReaderReturnCard::dismissActionName() {
    return QCoreApplication::translate("ReaderReturnCard", "أبعد البطاقة");
}

void ReaderReturnCard::returnNow() {
    if (m_onReturn) m_onReturn();
}

void ReaderReturnCard::dismissNow() {
    if (m_onDismiss) m_onDismiss();
}

double ReaderReturnCard::thumbnailHeight(int page, double width) {
    return width / (page <= 2 ? kOpeningAspect : kPageAspect);
}

// Fades in a straight line with distance: 30 px gives 1 - 30/120 = 0.75. The floor of 0.25 is
// reached at 90 px, so a card dragged far stays visible.
double ReaderReturnCard::dragOpacity(QPointF offset) {
    return std::clamp(1.0 - std::hypot(offset.x(), offset.y()) / 120.0, 0.25, 1.0);
}

// Both limits are strict, so exactly 36 px at 600 px/s still slides home. Either one passed is
// enough, which lets a quick flick of 10 px dismiss.
bool ReaderReturnCard::dismisses(QPointF offset, double speed) {
    return std::hypot(offset.x(), offset.y()) > kDismissDistance || speed > kDismissSpeed;
}

ReaderReturnCard::ReaderReturnCard(int page, double size, std::function<void()> onReturn,
                                   std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), m_page(page), m_size(size), m_onReturn(std::move(onReturn)), m_onDismiss(std::move(onDismiss)) {
    // The static makes the factory install once per process, however many cards are built.
    static const bool accessible = (QAccessible::installFactory(returnCardAccessibleFactory), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("readerReturnCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QCoreApplication::translate("ReaderReturnCard", "العودة إلى الصفحة %1")
                          .arg(formatNumerals(QString::number(page))));
    setToolTip(accessibleName());
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 46));
    shadow->setOffset(0, 3);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);
    m_slideHome.setDuration(kHomeMs);
    m_slideHome.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slideHome, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setOffset(v.toPointF()); });
    resize(sizeHint());
}

// For size 64 and page 40 this is 72 by 116: 4 + 90.23 + 3 + 16 + 3, rounded. The terms mirror the
// layout in paintEvent, so change the two together.
QSize ReaderReturnCard::sizeHint() const {
    return QSize(qRound(m_size + 8), qRound(4 + thumbnailHeight(m_page, m_size) + 3 + kLabelHeight + 3));
}

void ReaderReturnCard::setHome(QPoint home) {
    m_home = home;
    // Applies the current offset again, so a new home given during a drag or slide shifts the card
    // without ending it.
    setOffset(m_offset);
}

void ReaderReturnCard::setPalette(const MushafPalette& palette, MushafPagePictures* pictures) {
    m_background = palette.background;
    m_gold = palette.gold;
    m_text = palette.text;
    // The task is not awaited; loadPicture copes with finishing late. With null pictures only the
    // colours change and the picture already held stays.
    if (pictures) loadPicture(pictures, mushafInks(palette));
    update();
}

QCoro::Task<void> ReaderReturnCard::loadPicture(MushafPagePictures* pictures, MushafPageInks inks) {
    // Each load takes a new number, so when the palette changes twice during loading only the
    // latest request may set the picture.
    const int generation = ++m_pictureGeneration;
    QPointer<ReaderReturnCard> self(this);
    std::optional<MushafPageRef> now = pictures->acquireNow(MushafPage::assetPath(m_page), inks);
    if (!now) {
        try {
            MushafPageRef loaded = co_await pictures->acquire(MushafPage::assetPath(m_page), inks);
            // The card can be deleted while the load is suspended. `self` must be tested first,
            // since reading m_pictureGeneration touches the card.
            if (!self || generation != m_pictureGeneration) co_return;
            now = std::move(loaded);
        } catch (const std::exception& e) {
            // The card still offers the way back; only its picture is missing.
            if (self) qDebug().noquote() << "Return card page picture failed:" << e.what();
            co_return;
        }
    }
    m_picture = std::move(now);
    update();
}

void ReaderReturnCard::setOffset(QPointF offset) {
    m_offset = offset;
    // Only the widget's position is rounded to whole pixels. The offset keeps its fractions, so
    // small steps add up without drift.
    move(m_home + offset.toPoint());
    update();
}

void ReaderReturnCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(dragOpacity(m_offset));
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = m_gold;
    border.setAlphaF(0.85);
    p.setPen(QPen(border, 1));
    p.setBrush(m_background);
    p.drawRoundedRect(card, 8, 8);
    const QRectF thumb(4, 4, m_size, thumbnailHeight(m_page, m_size));
    if (m_picture && m_picture->picture()) {
        // The clip rounds the picture's corners and must be undone here, or it would cut off the
        // label drawn below the thumbnail.
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(thumb, 4, 4);
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        m_picture->picture()->paint(p, thumb);
        p.restore();
    }
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    const QString label =
        QCoreApplication::translate("ReaderReturnCard", "العودة إلى %1").arg(formatNumerals(QString::number(m_page)));
    // One line, scaled down to the thumbnail's width.
    const double natural = QFontMetricsF(f).horizontalAdvance(label);
    // A label 80 px wide on a 64 px card gets int(11 * 64 / 80) = 8 px. The size never drops below
    // 6, so a very long label can still exceed the width.
    if (natural > m_size) f.setPixelSize(std::max(6, int(11 * m_size / natural)));
    p.setFont(f);
    p.setPen(m_text);
    p.drawText(QRectF(4, thumb.bottom() + 3, m_size, kLabelHeight), Qt::AlignCenter, label);
}

void ReaderReturnCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A slide still running would overwrite the offset on its next tick. Once stopped, the new
    // drag carries on from where the card was caught.
    m_slideHome.stop();
    m_pressAt = event->globalPosition();
    m_lastMove = event->globalPosition();
    m_dragging = false;
    m_speed = 0;
    m_moveClock.start();
}

void ReaderReturnCard::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt) return;
    // Global coordinates are needed because the card moves under the pointer; local ones would
    // change with each move the card makes.
    const QPointF at = event->globalPosition();
    // Jitter under 3 px still counts as a click. m_lastMove is left alone here, so the first real
    // step includes the distance held back.
    if (!m_dragging && (at - *m_pressAt).manhattanLength() < 3) return;
    m_dragging = true;
    // At least 1 ms is assumed, so two events in the same millisecond do not divide by zero. A
    // step of 4 px after 30 ms gives about 133 px/s.
    const double dt = std::max<qint64>(1, m_moveClock.restart()) / 1000.0;
    const QPointF step = at - m_lastMove;
    m_speed = std::hypot(step.x(), step.y()) / dt;
    m_lastMove = at;
    setOffset(m_offset + step);
}

void ReaderReturnCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressAt || event->button() != Qt::LeftButton) return;
    m_pressAt.reset();
    if (!m_dragging) {
        if (m_onReturn) m_onReturn();
        return;
    }
    m_dragging = false;
    // A pause before letting go leaves no fling.
    const double speed = m_moveClock.elapsed() > 100 ? 0 : m_speed;
    // A dismissed card stays where it was dropped; only a drag that falls short starts the slide
    // back to a zero offset.
    if (dismisses(m_offset, speed)) {
        if (m_onDismiss) m_onDismiss();
        return;
    }
    m_slideHome.setStartValue(m_offset);
    m_slideHome.setEndValue(QPointF());
    m_slideHome.start();
}
