// The tray's menus over its cards, the books and the text size, with the
// barrier that closes them.

#include "features/quran/tray/tray_menus.h"

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/reduced_motion.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

TrayMenus::TrayMenus(AyahActionCarouselOverlay* tray) : m_tray(tray) {}

// Asking for the open menu closes it; asking for the other one replaces it without closing first.
void TrayMenus::toggle(TrayMenu menu, QWidget* control) {
    if (m_open == menu) {
        close();
        return;
    }
    // Dropped first, so a menu opened without a visible control does not appear at the place of
    // the previous one. The stored rectangle is in the tray's coordinates, as the panel is the
    // tray's child.
    m_anchor.reset();
    if (control && control->isVisible() && m_tray->isVisible())
        m_anchor = QRectF(QPointF(control->mapTo(m_tray, QPoint(0, 0))), QSizeF(control->size()));
    m_open = menu;
    build();
}

void TrayMenus::close() {
    if (!m_open) return;
    m_open.reset();
    // Forgetting the last entrance lets the same menu animate again when it is next opened.
    m_entered.reset();
    build();
}

// The widgets are left alone here; the guarded pointers turn null by themselves once the widgets
// are deleted.
void TrayMenus::forget() {
    m_open.reset();
    m_entered.reset();
    m_anchor.reset();
}

void TrayMenus::stepTextSize(int delta) {
    const double now = StudyTextScale::current().value();
    const double next = StudyTextScale::stepped(delta, now);
    // An unchanged size returns before anything is stored or rebuilt; the tolerance absorbs
    // floating-point noise.
    if (std::abs(next - now) < 1e-9) return;
    StudyTextScale::set(next);
    // The menu is rebuilt so that the percentage and the enabled state of both buttons follow the
    // new size.
    build();
}

// Replaces the barrier and panel on each call instead of updating them, then places the new panel
// and decides whether it animates.
void TrayMenus::build() {
    // Deletion waits for the event loop because this may run inside a click or press handler of
    // the very widgets being replaced.
    if (m_panel) m_panel->deleteLater();
    if (m_barrier) m_barrier->deleteLater();
    m_panel = nullptr;
    m_barrier = nullptr;
    AyahActionCarouselOverlay* tray = m_tray;
    if (!m_open) {
        // Called once both pointers are null, so barred() and panel() already report that no menu
        // is open.
        tray->applyMask();
        return;
    }
    const AyahActionCarouselOverlay::Palette& palette = tray->palette();
    QPointer<AyahActionCarouselOverlay> self(tray);
    // A tap anywhere else in the tray closes the menu.
    class Barrier : public QWidget {
    public:
        Barrier(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {}

    protected:
        void mousePressEvent(QMouseEvent* e) override {
            e->accept();
            // The callable is copied before it runs, so it stays valid even if the tap destroys
            // the barrier.
            if (const auto tap = m_onTap) tap();
        }

    private:
        std::function<void()> m_onTap;
    };
    auto* barrier = new Barrier(
        [self] {
            if (self) self->closeMenu();
        },
        tray);
    barrier->setObjectName(QStringLiteral("tray-menu-barrier"));
    barrier->setGeometry(tray->rect());
    barrier->show();
    m_barrier = barrier;

    auto* panel = new GlassSurface(nullptr, CornerRadii::all(18), 24, false, palette.panel, tray);
    const bool books = *m_open == TrayMenu::books;
    QWidget* content = books ? tray->booksMenuContent(nullptr) : new QWidget;
    if (!books) {
        content->setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(14, 12, 14, 10);
        column->setSpacing(4);
        column->addWidget(trayLabel(QCoreApplication::translate("AyahTrayCards", "حجم الخط"), palette.muted, 12,
                                    QFont::Bold, content, false));
        auto* row = new QHBoxLayout;
        const double scale = StudyTextScale::current().value();
        // The small margin keeps rounding in the scale from leaving a button enabled at the end of
        // its range.
        const bool canGrow = scale < StudyTextScale::kMax - 0.001;
        const bool canShrink = scale > StudyTextScale::kMin + 0.001;
        QColor ink = palette.gold;
        ink.setAlphaF(canGrow ? 1.0 : 0.35);
        auto* plus = new TrayGlyphButton(
            TrayGlyph::plus, QCoreApplication::translate("AyahTrayCards", "تكبير خط النص"), ink,
            [self] {
                if (self) self->changeTrayFontLevel(1);
            },
            content, 48, 22);
        plus->setObjectName(QStringLiteral("tray-text-bigger"));
        plus->setEnabled(canGrow);
        ink.setAlphaF(canShrink ? 1.0 : 0.35);
        auto* minus = new TrayGlyphButton(
            TrayGlyph::minus, QCoreApplication::translate("AyahTrayCards", "تصغير خط النص"), ink,
            [self] {
                if (self) self->changeTrayFontLevel(-1);
            },
            content, 48, 22);
        minus->setObjectName(QStringLiteral("tray-text-smaller"));
        minus->setEnabled(canShrink);
        // Rounding matters here: 1.15 times 100 falls just under 115 in floating point, and
        // cutting it off would show 114.
        QLabel* percent = trayLabel(QCoreApplication::translate("AyahTrayCards", "%1٪")
                                        .arg(formatNumerals(QString::number(std::lround(scale * 100)))),
                                    palette.text, 15, QFont::ExtraBold, content, false);
        percent->setObjectName(QStringLiteral("tray-text-percent"));
        percent->setAlignment(Qt::AlignCenter);
        percent->setLayoutDirection(Qt::LeftToRight);
        row->addWidget(plus);
        row->addWidget(percent, 1);
        row->addWidget(minus);
        column->addLayout(row);
    }
    // A long book list is limited to the room beside the anchor and scrolls
    // there, so no book is cut off out of reach.
    QScrollArea* scroll = trayCardScroll(content, nullptr);
    scroll->setObjectName(QStringLiteral("tray-menu-scroll"));
    panel->setChild(scroll);
    panel->setObjectName(books ? QStringLiteral("tray-menu-books") : QStringLiteral("tray-menu-textSize"));
    // At most 300 wide, with 16 left over in a narrow tray: a tray of 280 gives 264.
    const double menuWidth = std::min(300.0, tray->width() - 16.0);
    const double height = content->sizeHint().height();
    // Without an anchor a one-pixel square stands in: in a tray of 400 by 600 it is centred at
    // 200, 200.
    const QRectF anchor = m_anchor.value_or(QRectF(tray->width() / 2.0 - 0.5, tray->height() / 3.0 - 0.5, 1, 1));
    const QRect rect = trayMenuRect(anchor, QSizeF(tray->size()), QMarginsF(), menuWidth, height).toAlignedRect();
    panel->setGeometry(rect);
    panel->show();
    // The panel must lie above the barrier, or taps meant for the menu would close it.
    panel->raise();
    m_panel = panel;
    // The mask is refreshed only after the panel has its geometry and is stored in m_panel.
    tray->applyMask();
    // The panel grows in and fades up when a menu opens or the other one
    // takes its place; a rebuild of the same menu (a size step) stands still.
    if (m_entered == m_open) return;
    // Recorded before the reduced-motion return, so a menu shown without motion counts as entered
    // too.
    m_entered = m_open;
    if (platformReducesMotion()) return;
    auto* fade = new QGraphicsOpacityEffect(panel);
    // Set before control returns to the event loop, so the panel is not painted at full strength
    // before the fade begins.
    fade->setOpacity(0);
    panel->setGraphicsEffect(fade);
    // The panel owns the animation, so replacing the panel midway ends its entrance as well.
    auto* entrance = new QVariantAnimation(panel);
    entrance->setDuration(260);
    entrance->setEasingCurve(QEasingCurve::OutCubic);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    QPointer<QWidget> shown(panel);
    QObject::connect(entrance, &QVariantAnimation::valueChanged, panel, [shown, fade, rect](const QVariant& v) {
        if (!shown) return;
        const double t = v.toDouble();
        fade->setOpacity(t);
        // Grows about the centre from 92% to full size: a panel 300 wide starts at 276.
        const double scale = 0.92 + 0.08 * t;
        const QSizeF size = QSizeF(rect.size()) * scale;
        shown->setGeometry(
            QRectF(QPointF(rect.center()) - QPointF(size.width(), size.height()) / 2.0, size).toAlignedRect());
    });
    QObject::connect(entrance, &QVariantAnimation::finished, panel, [shown, rect] {
        if (!shown) return;
        // Removing the effect deletes it, which is fine only because the last value change comes
        // before the finished signal. The exact rectangle is then set again to end on the planned
        // geometry.
        shown->setGraphicsEffect(nullptr);
        shown->setGeometry(rect);
    });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}
