/*
 * Provides the frame and the building blocks of the support-style pages: a scrolling page with a
 * centred column, cards, icon tiles and headed sections. SupportPage stacks the widgets it is
 * given and recomputes the column's margins whenever it is resized. SupportCard paints its own
 * surface and turns a left click or an activation key into a call of its callback, tracking the
 * press in m_pressed and the ripple in m_ink. The colour functions at the top are shared by these
 * widgets and the screens that use them.
 */
#include "features/settings/about/support_page.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

AppTextStyle headingStyle() { return lightTheme().text.bodyMedium.withSize(13).withWeight(700); }

}  // namespace

QColor supportTitleColor(const QWidget* context) { return settingsTextColor(context); }
QColor supportMutedColor(const QWidget* context) { return AppColors::mutedText(context); }
QColor supportGold(const QWidget* context) { return AppColors::accentMark(context); }

SupportPage::SupportPage(const QString& title, QList<QWidget*> children, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("supportPage"));
    // These pages are written in Arabic only, so they read right to left
    // whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(m_scroll);
    m_header = new GradientSliverAppBar(GradientSliverAppBar::Options{.title = title, .implyLeading = true});
    m_scroll->setHeader(m_header);

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("supportColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(16);
    for (QWidget* child : children) m_columnLayout->addWidget(child);
    m_scroll->contentLayout()->addWidget(m_column);
    // Gives the column its margins before the first resize event arrives.
    applyMargins();
    EscapeGoesBack::install(this);
}

// Limits the column to 720 pixels including a padding of 24 on each side. A width of 1000 gives
// 140 + 24 = 164 per side, leaving 672 for the content; at 720 or less only the 24 remain.
int SupportPage::sideMargin(int windowWidth) { return windowWidth > 720 ? (windowWidth - 720) / 2 + 24 : 24; }

void SupportPage::applyMargins() {
    const int side = sideMargin(width());
    m_columnLayout->setContentsMargins(side, 8, side, 32);
}

void SupportPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyMargins();
}

SupportCard::SupportCard(Fill fill, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_onTap(std::move(onTap)), m_layout(new QVBoxLayout(this)), m_ink(this) {
    setObjectName(QStringLiteral("supportCard"));
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    if (isPressable()) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
}

QColor SupportCard::fillFor(Fill fill, bool dark) {
    if (fill == Fill::gold) return fadedBy(QColor::fromRgba(AppColors::kAccentGold), dark ? 0.14 : 0.12);
    // White at low opacity lifts the card slightly off a dark page (15 of 255, about 6%), while on
    // a light page it is nearly solid (235, about 92%).
    return QColor(255, 255, 255, dark ? 15 : 235);
}

void SupportCard::activate() {
    if (m_onTap) m_onTap();
}

void SupportCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset centres the one pixel border on whole pixels, so it is drawn crisp and
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const bool dark = AppColors::isDark(this);
    p.setPen(QPen(fadedBy(settingsTextColor(this), dark ? 0.08 : 0.06), 1));
    p.setBrush(fillFor(m_fill, dark));
    p.drawPath(shape);
    // Painted after the fill and before the focus ring, so the ripple shows on the card without
    // covering the ring.
    m_ink.paint(p, shape, fadedBy(settingsTextColor(this), 0.08));
    if (hasFocus()) {
        p.setPen(QPen(fadedBy(QColor::fromRgba(AppColors::kAccentGold), 0.8), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kRadius - 2, kRadius - 2);
    }
}

void SupportCard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isPressable()) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    m_ink.press(e->position());
}

void SupportCard::mouseReleaseEvent(QMouseEvent* e) {
    // Only a left press on a pressable card sets m_pressed, so a release without one is left to
    // QWidget.
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    m_pressed = false;
    m_ink.release();
    // Comes last, so the press state and the ripple are already reset when the callback runs. A
    // release outside the card does not activate it.
    if (rect().contains(e->position().toPoint())) activate();
}

void SupportCard::keyPressEvent(QKeyEvent* e) {
    if (isPressable() && isActivationKey(e)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

SupportIconTile::SupportIconTile(FaGlyph glyph, bool enabled, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_enabled(enabled) {
    setObjectName(QStringLiteral("supportIconTile"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kSize, kSize);
}

void SupportIconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold = supportGold(this);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(gold, m_enabled ? 0.16 : 0.06));
    p.drawRoundedRect(QRectF(0, 0, kSize, kSize), 12, 12);
    FaIcon::paint(p, QRectF(0, 0, kSize, kSize), m_glyph, 19, m_enabled ? gold : fadedBy(gold, 0.4));
}

// Wraps `content` under a muted heading. The layout takes ownership of `content`; the returned
// section has no parent until the caller places it.
QWidget* supportSection(const QString& heading, QWidget* content) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("supportSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    auto* title = new SettingsText(heading, headingStyle(), supportMutedColor);
    title->setObjectName(QStringLiteral("supportSectionHeading"));
    layout->addWidget(title);
    layout->addWidget(content);
    return section;
}
