/*
 * Builds and paints the row of scroll controls. The row does not change the scroll itself: a click
 * calls one of the Actions, and the owner calls show() with the resulting state. show() passes
 * that state on to the labels and buttons, and the two button classes paint from what setLook()
 * last stored. The row's own paintEvent() draws only the box behind them.
 */
#include "features/quran/reader/reader_auto_scroll_row.h"

#include "features/quran/reader/reader_solid_chrome_palette.h"
#include "ui/theme/color_contrast.h"

#include "core/l10n/numerals.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/reader/reader_auto_scroll.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr char32_t kPlay = 0xF04B;
constexpr char32_t kPause = 0xF04C;
constexpr char32_t kScrollIcon = 0xE4B8;

}  // namespace

// The play toggle: a circle filled with the accent and a white glyph while
// the scroll runs, a faint circle with an accent glyph while it stands.
class AutoScrollPlayToggle : public QAbstractButton {
public:
    explicit AutoScrollPlayToggle(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // Focus comes by Tab and not by a click, so pressing the button with the mouse does not
        // bring up the focus ring.
        setFocusPolicy(Qt::TabFocus);
        // Gives the button a size and a colour before the row's first show().
        setLook(false, false, QColor(0xC5, 0xA0, 0x59), false);
    }
    void setLook(bool running, bool dark, const QColor& accent, bool compact) {
        m_running = running;
        m_dark = dark;
        m_accent = accent;
        m_compact = compact;
        // The size belongs to the look: a new fixed size makes the layout arrange the row again.
        setFixedSize(compact ? 26 : 32, compact ? 26 : 32);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(m_accent, 1.5) : Qt::NoPen);
        p.setBrush(m_running ? m_accent : (m_dark ? QColor(255, 255, 255, 26) : withOpacity(m_accent, 0.1)));
        // The inset of one pixel leaves room for the outer half of the 1.5 pixel focus ring, 0.75
        // pixels, which the widget's edge would otherwise cut.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        FaIcon::paint(p, QRectF(rect()), faSolid(m_running ? kPause : kPlay), m_compact ? 10 : 12,
                      m_running ? QColor(Qt::white) : withOpacity(m_accent, 0.92));
    }

private:
    bool m_running = false;
    bool m_dark = false;
    bool m_compact = false;
    QColor m_accent;
};

// A step of the speed: the accent glyph on a soft accent circle, or a
// muted glyph on an almost clear one that takes no click at the end of the
// range.
class AutoScrollStepButton : public QAbstractButton {
public:
    AutoScrollStepButton(char32_t glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setLook(false, QColor(0xC5, 0xA0, 0x59), false);
    }
    void setLook(bool dark, const QColor& accent, bool compact) {
        m_dark = dark;
        m_accent = accent;
        m_compact = compact;
        setFixedSize(compact ? 24 : 28, compact ? 24 : 28);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // No flag is kept for the end of the range. isEnabled() alone decides the look, and Qt
        // repaints a widget when that changes.
        const bool on = isEnabled();
        p.setPen(hasFocus() && on ? QPen(m_accent, 1.5) : Qt::NoPen);
        p.setBrush(on ? withOpacity(m_accent, m_dark ? 0.16 : 0.1)
                      : (m_dark ? QColor(255, 255, 255, 8) : QColor(0, 0, 0, 8)));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const QColor muted = m_dark ? QColor(255, 255, 255, 77) : QColor(0, 0, 0, 64);
        FaIcon::paint(p, QRectF(rect()), faSolid(m_glyph), m_compact ? 9 : 10, on ? m_accent : muted);
    }

private:
    char32_t m_glyph;
    bool m_dark = false;
    bool m_compact = false;
    QColor m_accent;
};

ReaderAutoScrollRow::ReaderAutoScrollRow(Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("readerAutoScrollRow"));
    setFixedHeight(40);
    // Passing the row as parent installs this as its layout, which is how show() finds it again
    // through layout().
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 10, 2);
    row->setSpacing(6);
    m_toggle = new AutoScrollPlayToggle(this);
    m_toggle->setObjectName(QStringLiteral("readerAutoScrollToggle"));
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        // An empty std::function throws when called, so an action left unset makes its button do
        // nothing.
        if (m_actions.toggle) m_actions.toggle();
    });
    m_icon = new FaIcon(faSolid(kScrollIcon), 13, {}, this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("readerAutoScrollLabel"));
    m_slower = new AutoScrollStepButton(0xF068, this);
    m_slower->setObjectName(QStringLiteral("readerAutoScrollSlower"));
    connect(m_slower, &QAbstractButton::clicked, this, [this] {
        if (m_actions.slower) m_actions.slower();
    });
    m_level = new QLabel(this);
    m_level->setObjectName(QStringLiteral("readerAutoScrollLevel"));
    m_level->setAlignment(Qt::AlignCenter);
    m_faster = new AutoScrollStepButton(0xF067, this);
    m_faster->setObjectName(QStringLiteral("readerAutoScrollFaster"));
    connect(m_faster, &QAbstractButton::clicked, this, [this] {
        if (m_actions.faster) m_actions.faster();
    });
    row->addWidget(m_toggle);
    row->addWidget(m_icon);
    // The stretch gives the label all spare width, which keeps the stepper at the far end of the
    // row.
    row->addWidget(m_label, 1);
    row->addWidget(m_slower);
    row->addWidget(m_level);
    row->addWidget(m_faster);
}

// Hides QWidget::show() and does not make the row visible; the owner does that with setVisible().
// It needs calling again after each change of state, level or palette, since the row keeps no link
// to the engine.
void ReaderAutoScrollRow::show(bool dark, bool running, int level, const QColor& accent, const QColor& backdrop,
                               bool compact) {
    m_dark = dark;
    m_backdrop = backdrop;
    m_compact = compact;
    setFixedHeight(compact ? 36 : 40);
    const QColor ink = dark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::searchSubtle();
    // The icon and the words take the accent while the scroll runs; the level number keeps the
    // plain ink in both states.
    const QColor tone = running ? accent : ink;
    m_toggle->setLook(running, dark, accent, compact);
    m_slower->setLook(dark, accent, compact);
    m_faster->setLook(dark, accent, compact);
    // From the first call on, this replaces the spacing of 6 set in the constructor.
    if (auto* row = qobject_cast<QHBoxLayout*>(layout())) row->setSpacing(compact ? 3 : 5);
    m_icon->setIconSize(compact ? 12 : 13);
    // A fixed width keeps the step buttons in place when the number goes from one digit to two.
    m_level->setFixedWidth(compact ? 16 : 20);
    m_icon->setColor(tone);
    m_label->setText(running ? QCoreApplication::translate("ReaderAutoScrollRow", "جاري التمرير")
                             : QCoreApplication::translate("ReaderAutoScrollRow", "تمرير تلقائي"));
    m_slower->setToolTip(QCoreApplication::translate("ReaderAutoScrollRow", "إبطاء التمرير"));
    // The step buttons carry a glyph and no text, so assistive tools need a name set by hand.
    m_slower->setAccessibleName(m_slower->toolTip());
    m_faster->setToolTip(QCoreApplication::translate("ReaderAutoScrollRow", "تسريع التمرير"));
    m_faster->setAccessibleName(m_faster->toolTip());
    QFont f = m_label->font();
    // setPixelSize() takes whole pixels, so the halves round up: 11.5 gives 12 and 12.5 gives 13.
    f.setPixelSize(qRound(compact ? 11.5 : 12.5));
    f.setWeight(QFont::ExtraBold);
    m_label->setFont(f);
    QFont levelFont = f;
    levelFont.setPixelSize(compact ? 12 : 13);
    levelFont.setWeight(QFont::Black);
    m_level->setFont(levelFont);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, tone);
    m_label->setPalette(pal);
    // The label already holds its own copy with the tone, so the same palette can be altered for
    // the level number.
    pal.setColor(QPalette::WindowText, ink);
    m_level->setPalette(pal);
    // Clamped before one is added, so the number stays between 1 and 13 whatever the caller
    // passes.
    m_level->setText(formatNumerals(QString::number(ReaderAutoScroll::clampLevel(level) + 1)));
    // Level 0 turns slower off and level 12 turns faster off. The engine clamps its steps by
    // itself, so its range does not rest on these buttons.
    m_slower->setEnabled(level > ReaderAutoScroll::kMinLevel);
    m_faster->setEnabled(level < ReaderAutoScroll::kMaxLevel);
    // Names what a press will do, whereas the label names the present state: a running scroll is
    // announced as one to stop.
    const QString spoken = running ? QCoreApplication::translate("ReaderAutoScrollRow", "إيقاف التمرير التلقائي")
                                   : QCoreApplication::translate("ReaderAutoScrollRow", "تشغيل التمرير التلقائي");
    setAccessibleName(spoken);
    m_toggle->setAccessibleName(spoken);
    m_toggle->setToolTip(spoken);
    update();
}

QString ReaderAutoScrollRow::label() const { return m_label->text(); }
QAbstractButton* ReaderAutoScrollRow::toggleButton() const { return m_toggle; }
QAbstractButton* ReaderAutoScrollRow::slowerButton() const { return m_slower; }
QAbstractButton* ReaderAutoScrollRow::fasterButton() const { return m_faster; }
// isEnabled() is also false while the row or a parent is disabled, not only at the end of the
// range.
bool ReaderAutoScrollRow::slowerEnabled() const { return m_slower->isEnabled(); }
bool ReaderAutoScrollRow::fasterEnabled() const { return m_faster->isEnabled(); }

void ReaderAutoScrollRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A light palette takes the solid chrome's colours, so the row matches
    // the bar around it in every palette.
    QColor fill = QColor(255, 255, 255, 15);
    QColor border = QColor(255, 255, 255, 26);
    if (!m_dark) {
        fill = ReaderSolidChromePalette::topActionFill();
        // Scales the alpha the colour already has instead of replacing it, so a translucent fill
        // keeps its proportion: 0.5 becomes 0.46.
        fill.setAlphaF(fill.alphaF() * 0.92f);
        border = ReaderSolidChromePalette::searchBorder();
    }
    // Half a pixel inwards puts the centre of the one pixel border on pixel centres, so the
    // straight sides fill whole pixels and stay inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_compact ? 10 : 12;
    p.setPen(Qt::NoPen);
    // An invalid colour stands for no backdrop. A valid one goes down first, because the fill
    // above it is translucent in dark palettes and would cover nothing if drawn earlier.
    if (m_backdrop.isValid()) {
        p.setBrush(m_backdrop);
        p.drawRoundedRect(box, radius, radius);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
}
