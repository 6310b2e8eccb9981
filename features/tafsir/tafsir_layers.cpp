/*
 * Paints two overlays in the theme's scaffold colour: a band that fades out and a veil behind a
 * centred spinner. The colour is looked up at each paint, so a repaint after a theme change shows
 * the new one.
 */
#include "features/tafsir/tafsir_layers.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/gold_spinner.h"
#include "features/tafsir/tafsir_ui.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tafsir_ui {

FadeBand::FadeBand(bool fromTop, QWidget* parent) : QWidget(parent), m_fromTop(fromTop) {}

void FadeBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor bg = AppTheme::of(this).scaffoldBackground;
    // Runs from the outer edge inwards: a bottom band 100 high has full colour at y 100, 0.94 at y
    // 30 and none at y 0.
    QLinearGradient g(0, m_fromTop ? 0 : height(), 0, m_fromTop ? height() : 0);
    g.setColorAt(0, bg);
    g.setColorAt(0.7, withOpacity(bg, 0.94));
    g.setColorAt(1, withOpacity(bg, 0));
    p.fillRect(rect(), g);
}

BusyLayer::BusyLayer(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new GoldSpinner(36), 0, Qt::AlignCenter);
    column->addStretch(1);
}

void BusyLayer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), withOpacity(AppTheme::of(this).scaffoldBackground, 0.6));
}

}  // namespace tafsir_ui
