// The tray's menus over its cards, the books and the text size, with the
// barrier that closes them.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

// ----- menus

void AyahActionCarouselOverlay::openMenuFrom(TrayMenu menu, QWidget* control) {
    // Asking for the menu that is already open closes it, so one button serves for both. Asking
    // for the other menu falls through and replaces it, since m_openMenu holds a single value.
    if (m_openMenu == menu) {
        closeMenu();
        return;
    }
    // Dropped before the check below, so a null or hidden control cannot inherit the place of the
    // last one. buildMenu then uses a 1 by 1 rect centred a third of the way down: (196.5, 284) in
    // a tray of 393 by 852.
    m_menuAnchor.reset();
    if (control && control->isVisible() && isVisible())
        m_menuAnchor = QRectF(QPointF(control->mapTo(this, QPoint(0, 0))), QSizeF(control->size()));
    m_openMenu = menu;
    buildMenu();
}

void AyahActionCarouselOverlay::closeMenu() {
    if (!m_openMenu) return;
    m_openMenu.reset();
    buildMenu();
}

QWidget* AyahActionCarouselOverlay::menuPanel() const { return m_menu; }

void AyahActionCarouselOverlay::changeTrayFontLevel(int delta) {
    const double now = StudyTextScale::current().value();
    const double next = StudyTextScale::stepped(delta, now);
    // At the top of the ladder a step up returns the same value (1.5 stays 1.5); nothing is stored
    // then and the menu is not rebuilt.
    if (std::abs(next - now) < 1e-9) return;
    StudyTextScale::set(next);
    // The percentage and the enabled state of both buttons are set once, while the panel is built,
    // so a new scale needs a new panel.
    buildMenu();
}

void AyahActionCarouselOverlay::buildMenu() {
    // This can run inside a click on a button of the old panel, or inside the barrier's own press
    // handler, so both widgets are left for the event loop to delete. Deleting them here would
    // destroy an object whose handler is still on the stack.
    if (m_menu) m_menu->deleteLater();
    if (m_menuBarrier) m_menuBarrier->deleteLater();
    m_menu = nullptr;
    m_menuBarrier = nullptr;
    if (!m_openMenu) {
        applyMask();
        return;
    }
    QPointer<AyahActionCarouselOverlay> self(this);
    // A tap anywhere else in the tray closes the menu.
    class Barrier : public QWidget {
    public:
        Barrier(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {}

    protected:
        void mousePressEvent(QMouseEvent* e) override {
            e->accept();
            // The function is copied to a local first, so the callable outlives the barrier should
            // the call end in the barrier's destruction.
            if (const auto tap = m_onTap) tap();
        }

    private:
        std::function<void()> m_onTap;
    };
    auto* barrier = new Barrier(
        [self] {
            if (self) self->closeMenu();
        },
        this);
    barrier->setObjectName(QStringLiteral("tray-menu-barrier"));
    // The barrier spans the tray as it is now and is shown before the panel exists, so it lies
    // over the cards and under the menu.
    barrier->setGeometry(rect());
    barrier->show();
    m_menuBarrier = barrier;

    auto* panel = new GlassSurface(nullptr, CornerRadii::all(18), 24, false, m_palette.panel, this);
    const bool books = *m_openMenu == TrayMenu::books;
    QWidget* content = books ? booksMenuContent(nullptr) : new QWidget;
    if (!books) {
        content->setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(14, 12, 14, 10);
        column->setSpacing(4);
        column->addWidget(trayLabel(QCoreApplication::translate("AyahTrayCards", "حجم الخط"), m_palette.muted, 12,
                                    QFont::Bold, content, false));
        auto* row = new QHBoxLayout;
        const double scale = StudyTextScale::current().value();
        TrayFaButton::Look look;
        look.fill = Qt::transparent;
        look.diameter = 48;
        look.glyphSize = 22;
        // The margin of 0.001 keeps a scale that is a rounding error short of an end from offering
        // one more step. A button at its end is disabled and its glyph drawn at 0.35 opacity.
        const bool canGrow = scale < StudyTextScale::kMax - 0.001;
        const bool canShrink = scale > StudyTextScale::kMin + 0.001;
        look.ink = m_palette.gold;
        look.ink.setAlphaF(canGrow ? 1.0 : 0.35);
        auto* plus = new TrayFaButton(
            faSolid(0x2B), QCoreApplication::translate("AyahTrayCards", "تكبير خط النص"), look,
            [self] {
                if (self) self->changeTrayFontLevel(1);
            },
            content);
        plus->setObjectName(QStringLiteral("tray-text-bigger"));
        plus->setEnabled(canGrow);
        look.ink.setAlphaF(canShrink ? 1.0 : 0.35);
        auto* minus = new TrayFaButton(
            faSolid(0xF068), QCoreApplication::translate("AyahTrayCards", "تصغير خط النص"), look,
            [self] {
                if (self) self->changeTrayFontLevel(-1);
            },
            content);
        minus->setObjectName(QStringLiteral("tray-text-smaller"));
        minus->setEnabled(canShrink);
        // Rounded, not cut: a scale of 1.15 multiplies to just under 115 and would otherwise read
        // 114.
        QLabel* percent = trayLabel(QCoreApplication::translate("AyahTrayCards", "%1٪")
                                        .arg(formatNumerals(QString::number(std::lround(scale * 100)))),
                                    m_palette.text, 15, QFont::ExtraBold, content, false);
        percent->setObjectName(QStringLiteral("tray-text-percent"));
        percent->setAlignment(Qt::AlignCenter);
        percent->setLayoutDirection(Qt::LeftToRight);
        row->addWidget(plus);
        row->addWidget(percent, 1);
        row->addWidget(minus);
        column->addLayout(row);
    }
    panel->setChild(content);
    panel->setObjectName(books ? QStringLiteral("tray-menu-books") : QStringLiteral("tray-menu-textSize"));
    // Eight pixels stay free on each side in a narrow tray: 393 wide gives the full 300, 280 wide
    // gives 264.
    const double menuWidth = std::min(300.0, this->width() - 16.0);
    const double height = content->sizeHint().height();
    const QRectF anchor = m_menuAnchor.value_or(QRectF(this->width() / 2.0 - 0.5, this->height() / 3.0 - 0.5, 1, 1));
    panel->setGeometry(trayMenuRect(anchor, QSizeF(size()), QMarginsF(), menuWidth, height).toAlignedRect());
    panel->show();
    panel->raise();
    m_menu = panel;
    applyMask();
}
