/*
 * Lays out header and row widgets that mirror with the reading direction. The first places its
 * title and buttons itself on each resize, the second builds a sheet's title row below a painted
 * handle and recolours the title on palette changes, and the third splits its width into equal
 * cells. Widgets handed to the first and third become their children, so Qt deletes them with the
 * parent.
 */
#include "ui/widgets/screen_headers.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/text_colour.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

CenteredScreenHeader::CenteredScreenHeader(QWidget* title, GlassBackButton* back, AdaptiveIconButton* trailing,
                                           qreal minHeight, qreal sideReserve, QMargins padding, QWidget* parent)
    : QWidget(parent), m_title(title), m_back(back), m_trailing(trailing), m_minHeight(minHeight),
      m_reserve(sideReserve), m_padding(padding) {
    for (QWidget* w : {m_title, m_back, m_trailing})
        if (w) w->setParent(this);
}

QSize CenteredScreenHeader::sizeHint() const {
    int h = 0;
    for (QWidget* w : {m_title, m_back, m_trailing})
        if (w) h = qMax(h, w->sizeHint().height());
    // The minimum applies before the padding: a tallest child of 42 with a minimum of 46 and
    // padding of 5 above and below gives 56.
    h = qMax(h, qCeil(m_minHeight)) + m_padding.top() + m_padding.bottom();
    return {m_title ? m_title->sizeHint().width() : 0, h};
}

void CenteredScreenHeader::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QRect inner = rect().marginsRemoved(m_padding);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // One button is enough to reserve both sides, which keeps the title centred: 400 wide with 52
    // reserved leaves 296.
    const int reserve = (m_back || m_trailing) ? qRound(m_reserve) : 0;
    if (m_title) m_title->setGeometry(inner.adjusted(reserve, 0, -reserve, 0));
    auto pin = [&](QWidget* w, bool atStart) {
        if (!w) return;
        const QSize s = w->sizeHint();
        // Swaps sides in right-to-left, so the callers below speak only of start and end.
        const bool left = atStart != rtl;
        // QRect::right() is the last column inside, hence the + 1: with columns 0 to 399, a 42
        // wide button starts at 358.
        const int x = left ? inner.left() : inner.right() - s.width() + 1;
        w->setGeometry(x, inner.top() + (inner.height() - s.height()) / 2, s.width(), s.height());
    };
    pin(m_back, true);
    pin(m_trailing, false);
}

AppSheetHeader::AppSheetHeader(const QString& title, std::function<void()> onClose, qreal titleSize, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(4 + 12);  // the handle bar (painted) and the gap below it
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_close = new GlassCloseButton(std::move(onClose), 40);
    row->addWidget(m_close);
    row->addSpacing(8);
    m_title = new QLabel(title);
    AppTextStyle style;
    style.families = {AppFonts::interface, AppFonts::interfaceLatin};
    style.size = titleSize;
    style.weight = 800;
    m_title->setFont(style.font());
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title, 1);
    // Balances the close button's 40 plus the gap of 8, so the stretched title is centred in the
    // whole row.
    row->addSpacing(48);
    column->addLayout(row);
    applyColors();
}

QColor AppSheetHeader::handleColor(bool dark, bool trueBlack) {
    const QColor base = !dark ? argb(0xFF5C7A7E) : (trueBlack ? argb(0xFFA3A3A3) : argb(0xFFA29E94));
    return withOpacity(base, 0.35);
}

void AppSheetHeader::applyColors() {
    setTextColour(m_title, AppColors::isDark(this) ? argb(0xFFF0EDE6) : argb(0xFF1A2C2E));
}

void AppSheetHeader::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange) applyColors();
    QWidget::changeEvent(e);
}

void AppSheetHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(handleColor(AppColors::isDark(this), AppColors::trueBlack()));
    // Falls in the top 4 pixels that the constructor keeps free, so no child covers it.
    p.drawRoundedRect(QRectF((width() - 38) / 2.0, 0, 38, 4), 2, 2);
}

LaneGridRow::LaneGridRow(int columns, QList<QWidget*> children, qreal gap, QWidget* parent)
    : QWidget(parent), m_columns(qMax(1, columns)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(gap));
    for (int i = 0; i < m_columns; ++i) {
        QWidget* cell = i < children.size() ? children[i] : new QWidget;
        QSizePolicy policy = cell->sizePolicy();
        // With size hints ignored and equal stretch, widths depend on the row alone: 332 wide with
        // three columns and gaps of 16 gives (332 - 32) / 3 = 100 each.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(1);
        cell->setSizePolicy(policy);
        row->addWidget(cell, 1);
    }
    // Surplus children are still adopted, so the row deletes them, and hidden because the layout
    // never places them.
    for (int i = m_columns; i < children.size(); ++i) {
        children[i]->setParent(this);
        children[i]->hide();
    }
}
