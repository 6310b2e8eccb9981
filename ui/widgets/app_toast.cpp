/*
 * Puts a short message in a pill over the window's page and sees it through its life without
 * further calls. show() swaps the entry in a shared slot for a new one and gives the view a
 * callback that removes that entry. The view's first show event starts the entrance, its end
 * starts the hold timer, the timer starts the exit, and the end of the exit runs the callback. An
 * action or an early close goes straight to the exit. geometryFor() measures the text, so it must
 * run before painting or hit testing.
 */
#include "ui/widgets/app_toast.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/fa_icon.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kSideMargin = 24;
constexpr qreal kBottomGap = 22;
constexpr qreal kPadH = 14;
constexpr qreal kPadV = 11;
constexpr qreal kIconSize = 20;
constexpr qreal kIconGap = 8;
constexpr qreal kActionGap = 10;
constexpr qreal kRadius = 18;
// The outermost shadow outline reaches 6 * 1.6 + 3 = 12.6 below the pill, which fits inside this
// rim.
constexpr qreal kShadowMargin = 16;
constexpr qreal kMessageSize = 13;
constexpr qreal kMessageLineHeight = 1.25;
constexpr qreal kSlideFraction = 0.28;

// One slot for the whole process, so a toast in one window also replaces a toast shown in another.
OverlayEntryRef& currentEntry() {
    static OverlayEntryRef entry;
    return entry;
}

}  // namespace

OverlayEntryRef AppToast::current() {
    auto& e = currentEntry();
    // An entry can be unmounted without the done callback having run, so a stale handle is dropped
    // here and callers get a mounted entry or null.
    if (e && !e->isMounted()) e.reset();
    return e;
}

void AppToast::show(const QWidget* context, const QString& message, FaGlyph icon, AppToastOptions options) {
    OverlayHost* host = OverlayHost::of(context);
    // Checked before the old toast is removed: a context without an overlay leaves the shown toast
    // alone.
    if (!host) return;
    if (auto& shown = currentEntry()) {
        shown->remove();
        shown.reset();
    }
    // The callback is needed before the entry exists, so it captures an empty box that is filled
    // after the insertion. The handle is weak because the view holds the callback, and a strong
    // one would let the view keep its own entry alive.
    auto weak = std::make_shared<std::weak_ptr<OverlayEntry>>();
    auto* view = new AppToastOverlay(message, icon, std::move(options), [weak] {
        auto entry = weak->lock();
        if (!entry) return;
        // The slot may already hold a newer toast, which must stay. The local handle keeps this
        // entry alive through remove().
        if (currentEntry() == entry) currentEntry().reset();
        entry->remove();
    });
    OverlayEntryRef entry =
        host->insert(view, [view](const QSize& windowSize) { return view->geometryFor(windowSize); });
    *weak = entry;
    view->setEntry(entry);
    currentEntry() = entry;
}

AppToastOverlay::AppToastOverlay(QString message, FaGlyph icon, AppToastOptions options, std::function<void()> done)
    : m_message(std::move(message)), m_icon(icon), m_options(std::move(options)), m_done(std::move(done)) {
    setObjectName(QStringLiteral("AppToast"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The row reads in the message's own direction: an English message puts
    // the icon at the left and the action at the right.
    m_direction = m_message.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(m_direction);
    // A label without a callback is dropped, so no room is measured for it.
    if (!m_options.onAction) m_options.actionLabel.reset();
    // Without an action, presses go through to the page below and the mouse handlers here get none
    // of them.
    if (!hasAction()) setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(hasAction());
    setAccessibleName(m_message);
    m_hold.setSingleShot(true);
    m_hold.setInterval(m_options.duration);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (!mounted() || m_closing || m_acted) return;
        // Set before the exit starts, because the dismissed handler below runs the done callback
        // just for a flagged exit.
        m_closing = true;
        leaveThenDone();
    });
    connect(&m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::statusChanged, this, [this](AnimationController::Status s) {
        // The hold starts after the entrance, so the default 1700 ms gives 260 + 1700 + 190 = 2150
        // ms on screen.
        if (s == AnimationController::Status::completed && !m_closing && !m_acted) m_hold.start();
        if (s == AnimationController::Status::dismissed && (m_closing || m_acted) && mounted() && m_done) m_done();
    });
    // The filter sits on the application because a toast without an action receives no presses
    // itself. Qt drops it when this widget is destroyed.
    if (m_options.dismissOnTouch) qApp->installEventFilter(this);
}

AppToastOverlay::~AppToastOverlay() = default;

bool AppToastOverlay::mounted() const {
    auto entry = m_entry.lock();
    return entry && entry->isMounted();
}

QFont AppToastOverlay::messageFont() const {
    AppTextStyle s;
    s.families = {AppFonts::interface, AppFonts::interfaceLatin};
    s.size = kMessageSize;
    s.weight = 800;
    return s.font();
}

QFont AppToastOverlay::actionFont() const {
    QFont f = messageFont();
    f.setWeight(QFont::Black);
    return f;
}

// Also stores the action width, the broken lines and the pill size that pillRect(), actionRect()
// and paintEvent() read. In a window 480 wide without an action, span is 432, fixed is 56 and the
// text may take 376. One line is 16.25 high, less than the icon, so the pill is 22 + 20 = 42 high.
QRect AppToastOverlay::geometryFor(const QSize& windowSize) {
    const qreal span = qMax(0.0, windowSize.width() - 2 * kSideMargin);
    m_actionWidth = hasAction() ? QFontMetricsF(actionFont()).horizontalAdvance(*m_options.actionLabel) : 0;
    const qreal fixed = 2 * kPadH + kIconSize + kIconGap + (hasAction() ? kActionGap + m_actionWidth : 0);
    // The floor keeps the text width positive in a very narrow window, where the pill may then run
    // past the side margins.
    const qreal textMax = qMax(20.0, span - fixed);
    m_lines = breakTextLines(m_message, messageFont(), textMax, m_options.maxLines);
    const qreal textHeight = m_lines.lines.size() * kMessageSize * kMessageLineHeight;
    m_pill = QSizeF(fixed + m_lines.width, 2 * kPadV + qMax(kIconSize, textHeight));
    const qreal left = kSideMargin + (span - m_pill.width()) / 2;
    const qreal bottom = windowSize.height() - kBottomGap - m_options.additionalBottomInset;
    const QRectF pill(left, bottom - m_pill.height(), m_pill.width(), m_pill.height());
    // Painting is clipped to the widget, so it is larger than the pill by the shadow rim, plus the
    // slide distance at the bottom.
    return pill
        .adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin + kSlideFraction * m_pill.height())
        .toAlignedRect();
}

// The resting place; the slide of a running animation is not included, so hit tests use the final
// position.
QRectF AppToastOverlay::pillRect() const { return QRectF(QPointF(kShadowMargin, kShadowMargin), m_pill); }

QRectF AppToastOverlay::actionRect() const {
    if (!hasAction()) return {};
    const QRectF pill = pillRect();
    // The action is the row's last item, at its end.
    if (m_direction == Qt::LeftToRight)
        return QRectF(pill.right() - kPadH - m_actionWidth, pill.top(), m_actionWidth, pill.height());
    return QRectF(pill.left() + kPadH, pill.top(), m_actionWidth, pill.height());
}

void AppToastOverlay::showEvent(QShowEvent*) {
    // A widget can be hidden and shown again; the announcement and the entrance happen once.
    if (m_started) return;
    m_started = true;
    if (QAccessible::isActive()) {
        QAccessibleEvent ev(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&ev);
    }
    run();
}

void AppToastOverlay::run() { m_controller.forward(); }

void AppToastOverlay::leaveThenDone() { m_controller.reverse(); }

void AppToastOverlay::takeAction() {
    // m_closing is deliberately not a condition: with dismissOnTouch the application filter calls
    // closeEarly() before the same press arrives here, and the action must still run.
    if (m_acted || !hasAction()) return;
    // Set before the callback, so a second tap or a nested call cannot run the action twice.
    m_acted = true;
    m_hold.stop();
    if (m_options.onAction) m_options.onAction();
    leaveThenDone();
}

void AppToastOverlay::closeEarly() {
    if (m_closing || m_acted) return;
    m_closing = true;
    m_hold.stop();
    leaveThenDone();
}

void AppToastOverlay::mousePressEvent(QMouseEvent* e) {
    if (actionRect().contains(e->position())) takeAction();
    e->accept();
}

void AppToastOverlay::mouseMoveEvent(QMouseEvent* e) {
    setCursor(actionRect().contains(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool AppToastOverlay::eventFilter(QObject*, QEvent* event) {
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) && isVisible()) {
        // In Qt 6 both mouse and touch events are pointer events, which makes this cast valid. The
        // global position is used because the local one belongs to the watched object.
        const auto* pe = static_cast<QPointerEvent*>(event);
        if (!pe->points().isEmpty()) {
            const QPoint local = mapFromGlobal(pe->points().first().globalPosition().toPoint());
            if (pillRect().contains(local)) closeEarly();
        }
    }
    // The press is observed and never consumed, so it still reaches its target.
    return false;
}

void AppToastOverlay::paintEvent(QPaintEvent*) {
    const qreal t = m_controller.curved(QEasingCurve::OutCubic, QEasingCurve::InCubic);
    if (t <= 0) return;
    const bool dark = AppColors::isDark(this);
    const QColor fill = dark ? withOpacity(argb(AppColors::trueBlack() ? 0xFF121212 : 0xFF25221E), 0.94)
                             : withOpacity(argb(0xFFFFFBF2), 0.96);
    const QColor text = dark ? withOpacity(Qt::white, 0.88) : argb(0xFF4A3920);
    const QColor border = dark ? withOpacity(Qt::white, 0.08) : argb(0xFFE7D9BD);
    const QColor gold = argb(AppColors::kAccentGold);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(t);
    // Opacity and slide share t: at t = 0.5 a pill 42 high is half opaque and sits 0.5 * 0.28 * 42
    // = 5.88 below its resting place.
    const QRectF pill = pillRect().translated(0, (1 - t) * kSlideFraction * m_pill.height());
    QPainterPath shape;
    shape.addRoundedRect(pill, kRadius, kRadius);

    // Soft shadow: a few widening, fading outlines below the pill.
    for (int i = 1; i <= 6; ++i) {
        QPainterPath s;
        const qreal grow = i * 1.6;
        s.addRoundedRect(pill.adjusted(-grow, -grow + 3, grow, grow + 3), kRadius + grow, kRadius + grow);
        p.fillPath(s, QColor(0, 0, 0, dark ? 10 : 6));
    }
    p.fillPath(shape, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(shape);

    // In reading order: the icon at the row's start, then the message, then
    // the action.
    const bool rtl = m_direction == Qt::RightToLeft;
    const qreal iconLeft = rtl ? pill.right() - kPadH - kIconSize : pill.left() + kPadH;
    const QRectF iconBox(iconLeft, pill.center().y() - kIconSize / 2, kIconSize, kIconSize);
    FaIcon::paint(p, iconBox, m_icon, kIconSize, gold);

    const qreal lineH = kMessageSize * kMessageLineHeight;
    const qreal textTop = pill.center().y() - m_lines.lines.size() * lineH / 2;
    const qreal textLeft = rtl ? iconBox.left() - kIconGap - m_lines.width : iconBox.right() + kIconGap;
    p.setFont(messageFont());
    p.setPen(text);
    // Without AlignAbsolute, Qt would mirror left and right for right-to-left text and undo the
    // choice made here.
    QTextOption option((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(m_direction);
    option.setWrapMode(QTextOption::NoWrap);
    for (int i = 0; i < m_lines.lines.size(); ++i) {
        const QRectF lineBox(textLeft, textTop + i * lineH, m_lines.width, lineH);
        p.drawText(lineBox, m_lines.lines[i], option);
    }
    if (hasAction()) {
        QRectF a = actionRect();
        // actionRect() gives the resting place, so the label is moved by the pill's current slide.
        a.translate(0, pill.top() - pillRect().top());
        p.setFont(actionFont());
        p.setPen(gold);
        p.drawText(a, *m_options.actionLabel, option);
    }
}
