/*
 * Builds and runs three pop-ups: an options menu, a phrase sheet and a voice prompt. Each is a
 * window-wide barrier layer holding a card of hand-painted rows or buttons, wired up first and
 * then put into the window's overlay by insertLayer. The closing closures are made before the
 * overlay entry exists, so they share a pointer that is filled at insertion. The menu and the
 * prompt fade and grow through popupMotion; the sheet appears at once. The menu's coroutine ends
 * when its opening time is over, while the other two wait on a TasbihPopupDone, whose first answer
 * stands.
 */
#include "features/tasbih/tasbih_menus.h"

#include "core/l10n/numerals.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/overlay_host.h"
#include "features/tasbih/tasbih_texts.h"
#include "features/tasbih/tasbih_widgets.h"
#include "platform/base/teardown.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <optional>

#include <qcoro/qcorosignal.h>

// Named rather than anonymous: the menus' coroutine frames, classes of the
// program, hold these widgets.
namespace tasbih_menu_parts {

// Fixed, so the menu can be placed before it is laid out: tasbihMenuLeft, the panel's geometry and
// the growth origin at 144, half of this, all rest on it.
constexpr qreal kMenuWidth = 288;

// A full-window layer with a barrier that fades in and out with `level`.
class BarrierLayer : public QWidget {
public:
    explicit BarrierLayer(const TasbihPalette& palette) : m_palette(palette) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::StrongFocus);
        // Children inherit the direction, so box rows in a pop-up run from the right. Painted text
        // that must stay at the physical right adds Qt::AlignAbsolute, or Qt would mirror
        // AlignRight to the left.
        setLayoutDirection(Qt::RightToLeft);
    }
    void setLevel(qreal level) {
        m_level = level;
        update();
    }
    const TasbihPalette& palette() const { return m_palette; }
    std::function<void()> onEscape;
    std::function<void()> onBarrier;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), tasbihAlpha(m_palette.barrier(), m_level));
    }
    // Accepting the press and the release keeps both from travelling on to the parent widgets. The
    // tap counts on release, and Qt sends the release to the widget that took the press, so a
    // press begun on the card and let go outside it does not close the pop-up.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (onBarrier) onBarrier();
    }
    // Works while the layer or one of its children has the focus, since a key press that a focused
    // child ignores travels up to its parent. Without an onEscape handler the key takes QWidget's
    // usual path.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && onEscape) {
            onEscape();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    // A copy, as in the rows and buttons: the menu's coroutine, which owns the palette passed in,
    // ends after 220 ms while the menu may stay open much longer.
    TasbihPalette m_palette;
    // Full from the start, which is what the phrase sheet shows, as it has no motion. popupMotion
    // sets it to 0 before the other pop-ups appear.
    qreal m_level = 1;
};

// A rounded card that swallows clicks so they do not reach the barrier.
class Card : public QWidget {
public:
    Card(QColor fill, QColor border, qreal radius, bool topOnly = false)
        : m_fill(fill), m_border(border), m_radius(radius), m_topOnly(topOnly) {}
    // An opaque colour painted under a translucent fill: the fill is made
    // for a blurred backdrop, which the widgets do not draw, and over the
    // bare page the count would show through the words.
    std::optional<QColor> underlay;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so a stroke about one pixel wide, centred on the outline,
        // stays inside the widget instead of being cut at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        // Only the top corners are rounded, for a panel that stands on the window's lower edge.
        // Each curve takes the square corner as its control point, starting and ending one radius
        // away from it.
        if (m_topOnly) {
            path.moveTo(r.left(), r.bottom());
            path.lineTo(r.left(), r.top() + m_radius);
            path.quadTo(r.topLeft(), QPointF(r.left() + m_radius, r.top()));
            path.lineTo(r.right() - m_radius, r.top());
            path.quadTo(r.topRight(), QPointF(r.right(), r.top() + m_radius));
            path.lineTo(r.right(), r.bottom());
            path.closeSubpath();
        } else {
            path.addRoundedRect(r, m_radius, m_radius);
        }
        // A soft shadow under the card.
        for (int i = 1; i <= 4; ++i) {
            // The pens are 2, 4, 6 and 8 wide, each at alpha 10 of 255. All four overlap within 1
            // pixel of the outline and only the widest reaches 4 pixels from it, which gives the
            // fall-off without a blur.
            p.setPen(QPen(QColor(0, 0, 0, 10), i * 2));
            p.drawPath(path);
        }
        if (underlay) p.fillPath(path, *underlay);
        p.setPen(QPen(m_border, 0.8));
        p.setBrush(m_fill);
        p.drawPath(path);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

private:
    QColor m_fill, m_border;
    qreal m_radius;
    bool m_topOnly;
};

// The label lets the mouse through, so a click on the words lands on the card beneath and is
// swallowed there like a click on its bare surface.
QLabel* label(const QString& text, const QFont& font, const QColor& color, Qt::Alignment align) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setAlignment(align);
    setTextColour(l, color);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Uses the overlay host found from the context, or attaches one to its window when there is none.
// The layer takes the focus so that Escape works at once; a caller that wants a row or button
// focused must set that after this call, or it is overridden here.
OverlayEntryRef insertLayer(QWidget* context, QWidget* layer) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) host = OverlayHost::attach(context->window());
    OverlayEntryRef entry = host->insert(layer);
    layer->show();
    layer->raise();
    layer->setFocus(Qt::PopupFocusReason);
    return entry;
}

// One 220 ms run opens a pop-up, and run back closes it: the barrier's
// level, and the card's opacity and its scale from `scaleFrom` about
// `origin`, eased out on the way in and in on the way out. The card stands
// still, and is drawn plainly, while the pop-up is open.
QVariantAnimation* popupMotion(BarrierLayer* layer, QWidget* card, qreal scaleFrom, std::function<QPointF()> origin) {
    // A child of the layer, so it is deleted with it. The voice prompt also relies on this parent
    // to get from the run back to its layer.
    auto* run = new QVariantAnimation(layer);
    run->setDuration(220);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    const std::function apply = [layer, card, run, scaleFrom, origin](qreal v) {
        const bool back = run->direction() == QAbstractAnimation::Backward;
        // The run itself is linear and the curve is applied here, because it depends on the
        // direction. Progress 0.5 gives 1 - 0.5³ = 0.875 on the way in and 0.5³ = 0.125 on the way
        // out; with scaleFrom 0.92, 0.875 makes the scale 0.92 + 0.08 × 0.875 = 0.99.
        const qreal f = QEasingCurve(back ? QEasingCurve::InCubic : QEasingCurve::OutCubic).valueForProgress(v);
        layer->setLevel(f);
        auto* motion = dynamic_cast<MotionEffect*>(card->graphicsEffect());
        // The end of the opening removes the effect, so the first step of the closing run finds
        // none and makes a new one. The card owns whichever effect is set on it.
        if (!motion) {
            motion = new MotionEffect(card);
            card->setGraphicsEffect(motion);
        }
        MotionEffect::State state;
        state.opacity = f;
        state.scale = scaleFrom + (1 - scaleFrom) * f;
        state.origin = origin();
        motion->setState(state);
    };
    QObject::connect(run, &QVariantAnimation::valueChanged, layer, [apply](const QVariant& v) { apply(v.toReal()); });
    QObject::connect(run, &QVariantAnimation::finished, card, [run, card] {
        // Setting null deletes the effect. After a backward run it stays, keeping the card at
        // opacity 0 until the layer is removed.
        if (run->direction() == QAbstractAnimation::Forward) card->setGraphicsEffect(nullptr);
    });
    // Hidden until the run begins, not shown whole for a frame first.
    apply(0);
    return run;
}

// ----- options menu

class MenuRow : public TasbihPressable {
public:
    MenuRow(const TasbihPalette& palette, TasbihMenuEntry entry, std::function<void()> onTap)
        : TasbihPressable(std::move(onTap)), m_palette(palette), m_entry(std::move(entry)) {
        setObjectName(QStringLiteral("tasbihMenuRow"));
        setTappable(m_entry.enabled);
        // Keyboard focus passes over an entry that cannot be chosen.
        if (!m_entry.enabled) setFocusPolicy(Qt::NoFocus);
        // These heights, and the divider's 9, are repeated in tasbihMenuHeight, which sizes the
        // panel without asking the rows. Change them in both places.
        setFixedHeight(m_entry.enabled ? 46 : 40);
        setAccessibleName(m_entry.label);
    }
    const TasbihMenuEntry& entry() const { return m_entry; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_entry.enabled ? m_palette.sheetTitle() : m_palette.sheetCaption();
        const QRectF r = QRectF(rect()).adjusted(14, 0, -14, 0);
        const QRectF icon(r.right() - 20, r.center().y() - 10, 20, 20);
        FaIcon::paint(p, icon, m_entry.glyph, 18, ink);
        const QFont font = tasbihFont(14, m_entry.enabled ? 600 : 500);
        p.setFont(font);
        p.setPen(ink);
        // The text fills what the icon leaves. In a 288 wide row the content runs from 14 to 274,
        // the icon from 254 to 274, and the text from 14 to 242, after a gap of 12.
        const QRectF text(r.left(), r.top(), icon.left() - 12 - r.left(), r.height());
        p.drawText(text, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextWordWrap, m_entry.label);
        // Painted last, so the wash lies over the icon and the words as well as the background.
        if (isPressed() || keyboardFocus()) p.fillRect(rect(), m_palette.fg(0.05));
    }

private:
    TasbihPalette m_palette;
    TasbihMenuEntry m_entry;
};

class MenuDivider : public QWidget {
public:
    explicit MenuDivider(QColor c) : m_c(c) { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(m_c, 0.5));
        p.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    }

private:
    QColor m_c;
};

}  // namespace tasbih_menu_parts

using tasbih_menu_parts::BarrierLayer;
using tasbih_menu_parts::Card;
using tasbih_menu_parts::insertLayer;
using tasbih_menu_parts::kMenuWidth;
using tasbih_menu_parts::label;
using tasbih_menu_parts::MenuDivider;
using tasbih_menu_parts::MenuRow;
using tasbih_menu_parts::popupMotion;

const QList<int>& tasbihTargets() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<int> targets{33, 34, 99, 100, 1000};
    return targets;
}

// Values are integers for the targets and string ids for the switches, and the receiver of the
// choice tells them apart by that. A target outside tasbihTargets leaves no entry ticked.
QList<TasbihMenuEntry> tasbihMenuEntries(int target, bool vibrate, bool sound, bool autoReset, int cycles,
                                         bool desktop) {
    QList<TasbihMenuEntry> entries;
    for (int t : tasbihTargets()) {
        const bool current = t == target;
        entries.push_back({false,
                           formatNumerals((current ? QCoreApplication::translate("TasbihMenus", "✓ هدف الدورة: %1")
                                                   : QCoreApplication::translate("TasbihMenus", "هدف الدورة: %1"))
                                              .arg(t)),
                           current ? faSolid(0xF058) : faRegular(0xF111), QVariant(t), true});
    }
    entries.push_back(TasbihMenuEntry::line());
    if (!desktop)
        entries.push_back({false,
                           vibrate ? QCoreApplication::translate("TasbihMenus", "إيقاف الاهتزاز")
                                   : QCoreApplication::translate("TasbihMenus", "تفعيل الاهتزاز"),
                           faSolid(0xF3CD), QVariant(QStringLiteral("vibrate")), true});
    // The label and the glyph name what a tap will do, not the present state: with sound on, the
    // entry offers to turn it off. The automatic reset's label works the same way.
    entries.push_back({false,
                       sound ? QCoreApplication::translate("TasbihMenus", "أغلق صوت العداد")
                             : QCoreApplication::translate("TasbihMenus", "تفعيل صوت العداد"),
                       sound ? faSolid(0xF6A9) : faSolid(0xF028), QVariant(QStringLiteral("sound")), true});
    entries.push_back({false,
                       autoReset ? QCoreApplication::translate("TasbihMenus", "إيقاف العداد التلقائي")
                                 : QCoreApplication::translate("TasbihMenus", "تفعيل العداد التلقائي"),
                       faSolid(0xF2F1), QVariant(QStringLiteral("auto_reset")), true});
    entries.push_back(TasbihMenuEntry::line());
    // Disabled, so MenuRow draws it 40 high in the caption colour and gives it neither taps nor
    // focus.
    entries.push_back({false, formatNumerals(QCoreApplication::translate("TasbihMenus", "المجموع: %1").arg(cycles)),
                       faSolid(0xF0CB), QVariant(QStringLiteral("total")), false});
    return entries;
}

qreal tasbihMenuHeight(const QList<TasbihMenuEntry>& entries) {
    qreal h = 12;
    // The divider is tested first because TasbihMenuEntry::line() is also disabled and would
    // otherwise count as 40. The full menu has five targets and three switches at 46, two dividers
    // at 9 and the total at 40, which is 426, or 446 with the padding; a desktop, one switch
    // short, gets 400.
    for (const TasbihMenuEntry& e : entries) h += e.divider ? 9 : e.enabled ? 46 : 40;
    return h + 8;
}

qreal tasbihMenuLeft(QPointF origin, QSizeF size, qreal windowWidth) {
    // Below 312 the upper bound of the clamp would fall under its lower bound of 12, which
    // std::clamp does not allow. At 312 exactly both are 12.
    if (windowWidth < kMenuWidth + 24) return 12;
    // A button at x 340, 40 wide, in a 400 wide window gives 380 - 288 = 92, within 12 to 100. A
    // button at x 10 gives -238, which is raised to 12.
    return std::clamp(origin.x() + size.width() - kMenuWidth, 12.0, windowWidth - kMenuWidth - 12);
}

// With a 446 high menu, an 800 high window and a button 40 high: at y 20 the menu goes below, at
// 68, since 514 is within 788. At y 600 it goes above, at 146. At y 300 neither side has room, so
// it is centred at 177. A menu taller than the window gets a negative top.
qreal tasbihMenuTop(QPointF origin, QSizeF size, qreal menuHeight, qreal windowHeight) {
    const qreal below = origin.y() + size.height() + 8;
    if (below + menuHeight <= windowHeight - 12) return below;
    const qreal above = origin.y() - menuHeight - 8;
    if (above >= 12) return above;
    return (windowHeight - menuHeight) / 2;
}

QCoro::Task<void> showTasbihMenu(QWidget* context, QPointF origin, QSizeF size, QList<TasbihMenuEntry> entries,
                                 std::function<void(const QVariant&)> onSelected, TasbihPalette palette) {
    auto entryRef = std::make_shared<OverlayEntryRef>();
    // The entry is known only after insertLayer, so the closure holds a shared pointer to it and
    // reads it when called.
    std::function close = [entryRef] {
        if (*entryRef) (*entryRef)->remove();
    };
    auto* layer = new BarrierLayer(palette);
    layer->setObjectName(QStringLiteral("tasbihMenuLayer"));
    auto* card = new Card(palette.isDark ? palette.fg(0.14) : tasbihAlpha(Qt::white, 0.78), palette.fg(0.10), 18);
    card->setParent(layer);
    card->setObjectName(QStringLiteral("tasbihMenuPanel"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 6, 0, 4);
    column->setSpacing(0);
    QPointer<BarrierLayer> guard(layer);
    for (const TasbihMenuEntry& e : entries) {
        if (e.divider) {
            column->addWidget(new MenuDivider(palette.fg(0.12)));
            continue;
        }
        // The value is copied into the closure because the entries belong to the coroutine's
        // frame, which may be gone by the time a row is tapped.
        column->addWidget(new MenuRow(palette, e, [close, onSelected, value = e.value] {
            // Closed at once, then the choice is applied.
            close();
            if (onSelected) onSelected(value);
        }));
    }
    const qreal height = tasbihMenuHeight(entries);
    // The opening and the barrier's fade share one 220 ms run; the barrier
    // closes by running it back. The panel, rows and all, grows from 92 %
    // about its top centre.
    QVariantAnimation* anim = popupMotion(layer, card, 0.92, [] { return QPointF(kMenuWidth / 2, 0); });
    // Runs the opening backwards, then removes the layer. Once the closing has begun, further taps
    // or Escapes do nothing. A run started backwards from a stop begins at its end value, so the
    // closing takes the full 220 ms. The removal is connected only now, as the end of the opening
    // emits finished too.
    std::function dismiss = [guard, anim, close] {
        if (!guard || anim->direction() == QAbstractAnimation::Backward) return;
        anim->stop();
        anim->setDirection(QAbstractAnimation::Backward);
        QObject::connect(anim, &QVariantAnimation::finished, guard.data(), close);
        anim->start();
    };
    layer->onEscape = dismiss;
    layer->onBarrier = dismiss;
    *entryRef = insertLayer(context, layer);
    // Falls back to the window's size while the layer has none of its own.
    const QSize window = layer->size().isEmpty() ? context->window()->size() : layer->size();
    // The origin arrives in screen coordinates. It can be mapped only once the layer is in the
    // window, so the placing follows the insertion.
    const QPointF at = layer->mapFromGlobal(origin.toPoint());
    const qreal left = tasbihMenuLeft(at, size, window.width());
    const qreal top = tasbihMenuTop(at, size, height, window.height());
    card->setGeometry(QRect(qRound(left), qRound(top), int(kMenuWidth), qRound(height)));
    card->show();
    // Moves the focus from the layer, where insertLayer put it, into the panel.
    if (QWidget* first = card->findChild<MenuRow*>()) first->setFocus(Qt::PopupFocusReason);
    anim->start();
    // A wait the program's end wakes: a menu opened just before the end
    // leaves no task suspended past it.
    (void)co_await pauseFor(std::chrono::milliseconds(220));
}

namespace tasbih_menu_parts {

class SheetRow : public TasbihPressable {
public:
    SheetRow(const TasbihPalette& palette, QString id, QString text, bool selected, std::function<void()> onTap)
        : TasbihPressable(std::move(onTap)), m_palette(palette), m_id(std::move(id)), m_text(std::move(text)),
          m_selected(selected) {
        setObjectName(QStringLiteral("tasbihPhraseRow"));
        // Dynamic properties expose the phrase and its state through plain QObject, without this
        // class being known.
        setProperty("phraseId", m_id);
        setProperty("selected", m_selected);
        setAccessibleName(m_text);
        setFixedHeight(52);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        applyPressScale(p);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_selected ? m_palette.sheetBorderSelected() : m_palette.sheetBorder(), 1));
        p.setBrush(m_selected ? m_palette.chipFillSelected() : Qt::transparent);
        p.drawRoundedRect(r, 20, 20);
        QRectF text = r.adjusted(18, 0, -18, 0);
        if (m_selected) {
            const QRectF check(r.left() + 16, r.center().y() - 8, 16, 16);
            FaIcon::paint(p, check, faSolid(0xF00C), 14, m_palette.isDark ? m_palette.fg(0.88) : m_palette.gold());
            // The tick stands at the left, opposite the start of the text, and the text's area
            // shrinks to keep clear of it: its left edge moves from 18.5 to 40.5.
            text.setLeft(check.right() + 8);
        }
        p.setFont(tasbihFont(16, m_selected ? 800 : 600));
        p.setPen(m_selected ? m_palette.sheetTitle() : m_palette.sheetRowText());
        p.drawText(text, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, m_text);
        drawFocusRing(p, r, 20);
    }

private:
    TasbihPalette m_palette;
    QString m_id;
    QString m_text;
    bool m_selected;
};

// The voice prompt's round badge: the microphone on a circle of the
// highlighted chip colour.
class PromptBadge : public QWidget {
public:
    explicit PromptBadge(const TasbihPalette& palette) : m_palette(palette) {
        setObjectName(QStringLiteral("tasbihPromptBadge"));
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_palette.sheetBorderSelected(), 1));
        p.setBrush(m_palette.chipFillSelected());
        p.drawEllipse(circle);
        FaIcon::paint(p, circle, faSolid(0xF130), 22, m_palette.isDark ? m_palette.toggleActive() : m_palette.gold());
    }

private:
    TasbihPalette m_palette;
};

class SheetHandle : public QWidget {
public:
    explicit SheetHandle(QColor c) : m_c(c) { setFixedHeight(16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_c);
        p.drawRoundedRect(QRectF(width() / 2.0 - 20, 6, 40, 4), 2, 2);
    }

private:
    QColor m_c;
};

// Lays a bottom panel along the layer's lower edge.
class BottomPanelLayer : public BarrierLayer {
public:
    using BarrierLayer::BarrierLayer;
    // Must be set before the layer goes into the overlay, because the resize event on showing is
    // what places it; while null, nothing is laid out.
    QWidget* panel = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override {
        BarrierLayer::resizeEvent(e);
        if (!panel) return;
        const int w = std::min(width(), 640);
        // At least 24 of the barrier stays free above the panel, so there is always somewhere to
        // tap to close it. The width stops at 640: in a 1000 wide window the panel starts at x
        // 180.
        const int h = std::min(panel->sizeHint().height(), height() - 24);
        panel->setGeometry((width() - w) / 2, height() - h, w, h);
    }
};

// Lays a card in the layer's centre.
class CentredCardLayer : public BarrierLayer {
public:
    using BarrierLayer::BarrierLayer;
    QWidget* card = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override {
        BarrierLayer::resizeEvent(e);
        if (!card) return;
        const int w = std::min(width() - 48, 360);
        // The prompt's body text wraps, so the height follows from the width and has to be asked
        // for it. heightForWidth gives -1 when the layout has no such dependence, and the size
        // hint serves then. A 400 wide window makes the card 352 wide, with 24 on each side.
        const int h = card->heightForWidth(w) > 0 ? card->heightForWidth(w) : card->sizeHint().height();
        card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
};

class PromptButton : public TasbihPressable {
public:
    PromptButton(const TasbihPalette& palette, QString text, bool primary, std::function<void()> onTap)
        : TasbihPressable(std::move(onTap)), m_palette(palette), m_text(std::move(text)), m_primary(primary) {
        setFixedHeight(44);
        setAccessibleName(m_text);
        // Expanding, and added with equal stretch, so the two buttons share the row's width
        // evenly.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        applyPressScale(p);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_primary ? m_palette.sheetBorderSelected() : m_palette.sheetBorder(), 1));
        p.setBrush(m_primary ? m_palette.chipFillSelected() : m_palette.chipFill());
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(tasbihFont(13, 700));
        p.setPen(m_primary ? (m_palette.isDark ? m_palette.toggleActive() : m_palette.gold())
                           : m_palette.sheetRowText());
        p.drawText(r, Qt::AlignCenter, m_text);
        drawFocusRing(p, r, r.height() / 2);
    }

private:
    TasbihPalette m_palette;
    QString m_text;
    bool m_primary;
};

}  // namespace tasbih_menu_parts

using tasbih_menu_parts::BottomPanelLayer;
using tasbih_menu_parts::CentredCardLayer;
using tasbih_menu_parts::PromptBadge;
using tasbih_menu_parts::PromptButton;
using tasbih_menu_parts::SheetHandle;
using tasbih_menu_parts::SheetRow;

QCoro::Task<void> showTasbihPhraseSheet(QWidget* context, QString currentPhraseId,
                                        std::function<void(const QString&)> onChosen, TasbihPalette palette) {
    // Has no parent, as it must outlast the layer, whose destruction may be what ends the wait.
    // This coroutine deletes it afterwards.
    auto* done = new TasbihPopupDone;
    auto entryRef = std::make_shared<OverlayEntryRef>();
    QPointer<TasbihPopupDone> doneGuard(done);
    std::function close = [entryRef, doneGuard] {
        if (*entryRef) (*entryRef)->remove();
        // Removing the layer may already have finished the wait through its destroyed signal;
        // finish ignores a second call.
        if (doneGuard) doneGuard->finish(std::nullopt);
    };
    auto* layer = new BottomPanelLayer(palette);
    layer->setObjectName(QStringLiteral("tasbihPhraseSheet"));
    layer->onBarrier = close;
    layer->onEscape = close;
    auto* panel = new Card(palette.surface, palette.sheetBorder(), 24, true);
    panel->setParent(layer);
    panel->setObjectName(QStringLiteral("tasbihPhrasePanel"));
    layer->panel = panel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 6, 20, 24);
    column->setSpacing(8);
    column->addWidget(new SheetHandle(palette.sheetHandle()));
    column->addWidget(label(QCoreApplication::translate("TasbihMenus", "اختر الذكر"), tasbihFont(17, 800),
                            palette.sheetTitle(), Qt::AlignCenter));
    column->addSpacing(4);
    // Stays null when the given id matches no option, and the focus then remains on the layer.
    SheetRow* current = nullptr;
    for (const DhikrReminderOption& option : dhikrReminderOptions()) {
        const bool selected = option.id == currentPhraseId;
        auto* row = new SheetRow(palette, option.id, tasbihPhraseDisplay(option.id), selected,
                                 [close, onChosen, id = option.id] {
                                     // Called before the sheet closes, so the choice has been
                                     // applied by the time the caller's wait ends.
                                     if (onChosen) onChosen(id);
                                     close();
                                 });
        if (selected) current = row;
        column->addWidget(row);
    }
    // A layer destroyed with its window still ends the wait.
    QObject::connect(layer, &QObject::destroyed, done, [doneGuard] {
        if (doneGuard) doneGuard->finish(std::nullopt);
    });
    *entryRef = insertLayer(context, layer);
    if (current) current->setFocus(Qt::PopupFocusReason);
    // A signal emitted before the wait began would never wake it, so a pop-up that is already
    // finished skips the wait.
    if (!done->isFinished()) co_await qCoro(done, &TasbihPopupDone::finished);
    // Deferred rather than immediate, as the coroutine may be resumed from within this object's
    // own signal.
    done->deleteLater();
}

QCoro::Task<std::optional<bool>> showTasbihVoicePrompt(QWidget* context, TasbihPalette palette) {
    auto* done = new TasbihPopupDone;
    auto entryRef = std::make_shared<OverlayEntryRef>();
    QPointer<TasbihPopupDone> doneGuard(done);
    auto* layer = new CentredCardLayer(palette);
    layer->setObjectName(QStringLiteral("tasbihVoicePrompt"));
    // Answered, the prompt fades out before it goes; the run is made with
    // the card, below.
    auto running = std::make_shared<QPointer<QVariantAnimation>>();
    // Gives the answer first and fades afterwards, so the caller can go on while the prompt is
    // still disappearing. A second tap during the fade changes nothing: finish keeps the first
    // value and the backward direction returns early. The run is held by QPointer, which reads
    // null before the run is made and after the layer has taken it along.
    std::function answer = [entryRef, doneGuard, running](std::optional<bool> value) {
        if (doneGuard) doneGuard->finish(value);
        QVariantAnimation* run = *running;
        if (!run || run->direction() == QAbstractAnimation::Backward) return;
        // The run's parent is the layer. From here the layer and its children take no mouse
        // events, so clicks during the fade reach the page underneath.
        if (QWidget* shown = qobject_cast<QWidget*>(run->parent()))
            shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        run->stop();
        run->setDirection(QAbstractAnimation::Backward);
        QObject::connect(run, &QVariantAnimation::finished, run, [entryRef] {
            if (*entryRef) (*entryRef)->remove();
        });
        run->start();
    };
    layer->onBarrier = [answer] { answer(false); };
    layer->onEscape = [answer] { answer(std::nullopt); };
    auto* card = new Card(palette.isDark ? palette.fg(0.16) : tasbihAlpha(Qt::white, 0.82), palette.fg(0.10), 22);
    QColor underlay = palette.surface;
    // Opaque whatever alpha the palette's surface carries, or the page would still show through.
    underlay.setAlpha(255);
    card->underlay = underlay;
    card->setParent(layer);
    layer->card = card;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 22, 22, 18);
    column->setSpacing(10);
    column->addWidget(new PromptBadge(palette), 0, Qt::AlignHCenter);
    column->addWidget(label(QCoreApplication::translate("TasbihMenus", "العد الصوتي"), tasbihFont(17, 800),
                            palette.sheetTitle(), Qt::AlignCenter));
    auto* body =
        label(QCoreApplication::translate(
                  "TasbihMenus",
                  "يُستخدم الميكروفون للتعرف على الذكر الحالي وزيادة العداد تلقائياً. لا يتم تسجيل أو حفظ أي صوت."),
              tasbihFont(14, 400), palette.sheetRowText(), Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* cancel = new PromptButton(palette, QCoreApplication::translate("TasbihMenus", "إلغاء"), false,
                                    [answer] { answer(false); });
    cancel->setObjectName(QStringLiteral("tasbihPromptCancel"));
    auto* go = new PromptButton(palette, QCoreApplication::translate("TasbihMenus", "متابعة"), true,
                                [answer] { answer(true); });
    go->setObjectName(QStringLiteral("tasbihPromptContinue"));
    // Cancel first: at the start of the row, the right in Arabic.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(go, 1);
    column->addLayout(buttons);
    // When the layer goes away unanswered, for instance with its window, the caller gets an empty
    // result. After an answer this call has no effect.
    QObject::connect(layer, &QObject::destroyed, done, [doneGuard] {
        if (doneGuard) doneGuard->finish(std::nullopt);
    });
    *entryRef = insertLayer(context, layer);
    // The card, laid out by now, grows from 94 % about its centre as the
    // prompt fades in.
    QVariantAnimation* run = popupMotion(layer, card, 0.94, [card] { return QRectF(card->rect()).center(); });
    *running = run;
    run->start();
    // Comes after insertLayer, which gives the focus to the layer itself.
    go->setFocus(Qt::PopupFocusReason);
    if (!done->isFinished()) co_await qCoro(done, &TasbihPopupDone::finished);
    const std::optional<bool> result = done->answer();
    done->deleteLater();
    co_return result;
}
