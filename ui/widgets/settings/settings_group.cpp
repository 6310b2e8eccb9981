/*
 * Builds the blocks of a settings page: a group stacks an optional caption, a card of rows and an
 * optional footer, and a separate widget holds a paragraph between groups. The card leaves
 * one-pixel gaps between its rows and paints its dividers into them, so the layout spacing and the
 * divider geometry must change together. Text colours are passed as functions of a widget instead
 * of fixed values, while fonts and line heights are taken from the light theme.
 */
#include "ui/widgets/settings/settings_group.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/settings/settings_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

AppTextStyle mutedParagraph() { return lightTheme().text.bodySmall.withSize(13).withHeight(1.45); }

SettingsText* mutedText(const QString& text, QWidget* parent) {
    auto* label = new SettingsText(
        text, mutedParagraph(), [](const QWidget* c) { return AppColors::mutedText(c); }, std::nullopt,
        Qt::AlignLeading, parent);
    return label;
}

}  // namespace

SettingsFooterText::SettingsFooterText(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsFooterText"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    m_text = mutedText(text, this);
    layout->addWidget(m_text);
}

// Rows appear from top to bottom in list order and must not be null. The card becomes their parent
// and keeps the list to work out its dividers.
SettingsCard::SettingsCard(QList<QWidget*> rows, QWidget* parent) : QWidget(parent), m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("settingsCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // One pixel between rows for the divider.
    layout->setSpacing(1);
    for (QWidget* row : m_rows) {
        row->setParent(this);
        layout->addWidget(row);
    }
}

QColor SettingsCard::fillFor(bool dark, bool trueBlack) {
    if (!dark) return Qt::white;
    return QColor::fromRgba(trueBlack ? 0xFF121212 : 0xFF25221E);
}

QColor SettingsCard::borderFor(const QWidget* context) {
    return fadedBy(settingsTextColor(context), AppColors::isDark(context) ? 0.08 : 0.06);
}

// Places each divider in the gap below a row. A row covering y 0 to 49 has bottom() 49, so the
// divider is at 50 and the next row starts at 51. In a card 300 wide it spans 300 - 58 = 242, from
// x = 58 in left-to-right and from 0 in right-to-left.
QList<QRect> SettingsCard::dividerRects() const {
    QList<QRect> out;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        const QWidget* above = m_rows[i - 1];
        // The layout skips hidden rows, so their geometry may be out of date. isVisible() would
        // not do here, as it is false for every row while the card itself is not shown.
        if (above->isHidden()) continue;
        const int y = above->geometry().bottom() + 1;
        // A card narrower than the indent gives an empty divider, not a negative width.
        const int w = qMax(0, width() - kDividerIndent);
        out.append(rtl ? QRect(0, y, w, 1) : QRect(kDividerIndent, y, w, 1));
    }
    return out;
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = AppTheme::of(this);
    QPainterPath shape;
    // A 1 wide pen is centred on the path, so the inset of half a pixel keeps the whole stroke
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.setPen(QPen(borderFor(this), 1));
    p.setBrush(fillFor(theme.dark, theme.trueBlack));
    p.drawPath(shape);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor divider = fadedBy(settingsTextColor(this), 0.06);
    // Comes after the fill, which would otherwise cover the dividers. The rows are child widgets
    // and paint later, but they leave these gaps free.
    for (const QRect& r : dividerRects()) p.fillRect(r, divider);
}

SettingsGroup::SettingsGroup(SettingsGroupOptions options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, options.topSpacing, 0, 0);
    layout->setSpacing(0);
    // A missing title and an empty one are treated alike: no widget and no spacing are added, and
    // titleText() stays null. The footer follows the same rule.
    if (options.title && !options.title->isEmpty()) {
        AppTextStyle caption = lightTheme().text.labelSmall.withWeight(800);
        caption.letterSpacing = 0.5;
        m_title = new SettingsText(
            *options.title, caption, [](const QWidget* c) { return AppColors::mutedText(c); }, std::nullopt,
            Qt::AlignLeading, this);
        m_title->setObjectName(QStringLiteral("settingsGroupTitle"));
        auto* titleBox = new QVBoxLayout;
        titleBox->setContentsMargins(16, 0, 16, 8);
        titleBox->addWidget(m_title);
        layout->addLayout(titleBox);
    }
    // Only the row list is moved out of the options, so the footer can still be read below.
    m_card = new SettingsCard(std::move(options.rows), this);
    layout->addWidget(m_card);
    if (options.footer && !options.footer->isEmpty()) {
        m_footer = mutedText(*options.footer, this);
        m_footer->setObjectName(QStringLiteral("settingsGroupFooter"));
        auto* footerBox = new QVBoxLayout;
        footerBox->setContentsMargins(16, 8, 16, 0);
        footerBox->addWidget(m_footer);
        layout->addLayout(footerBox);
    }
}
