/*
 * Paints a checkable pill button holding a name and, if given, a count, laid out from right to
 * left. Colours come in through setInks and are read back by paintEvent, which draws the whole
 * chip itself. When setInks is given an earlier fill it prepares a colour animation, and the next
 * paint sets it going. sizeHint and paintEvent measure the same strings with the same two fonts,
 * so a change to a font or to the gap has to reach both.
 */
#include "tray_tab_chip.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/reduced_motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr qreal kGap = 6;
constexpr qreal kPadding = 14;
}  // namespace

TrayTabChip::TrayTabChip(const QString& label, std::optional<int> count, QWidget* parent)
    : QPushButton(label, parent), m_label(label) {
    // Zero, a negative number or no count leaves m_count empty, and sizeHint and paintEvent take
    // that emptiness as the sign to leave out both the gap and the number.
    if (count && *count > 0) m_count = formatNumerals(QString::number(*count));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::RightToLeft);
    setAccessibleName(label);
}

void TrayTabChip::setInks(QColor fill, QColor label, QColor count, std::optional<QColor> fillBefore) {
    m_labelInk = label;
    m_countInk = count;
    // A waiting or running move from an earlier call is dropped first, or it would go on writing
    // its own colours over the fill set here.
    m_fillWaits = false;
    if (m_fillMove) m_fillMove->stop();
    if (!fillBefore || *fillBefore == fill || platformReducesMotion()) {
        m_fill = fill;
        update();
        return;
    }
    m_fill = *fillBefore;
    // The animation is created once and reused, so valueChanged stays connected a single time
    // however often the inks change.
    if (!m_fillMove) {
        m_fillMove = new QVariantAnimation(this);
        m_fillMove->setDuration(kFillMs);
        connect(m_fillMove, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_fill = v.value<QColor>();
            update();
        });
    }
    m_fillMove->setStartValue(*fillBefore);
    m_fillMove->setEndValue(fill);
    // The move starts when the chip is first drawn: the card it belongs to
    // is still being built, and that time is not the user's to miss.
    m_fillWaits = true;
    update();
}

QFont TrayTabChip::labelFont() const {
    QFont f = font();
    setLogicalPixelSize(f, 12.5);
    f.setWeight(QFont::ExtraBold);
    return f;
}

QFont TrayTabChip::countFont() const {
    QFont f = font();
    setLogicalPixelSize(f, 11.5);
    f.setWeight(QFont::ExtraBold);
    return f;
}

QSize TrayTabChip::sizeHint() const {
    qreal width = QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    if (!m_count.isEmpty()) width += kGap + QFontMetricsF(countFont()).horizontalAdvance(m_count);
    // A text 56 wide gives 56 + 28 = 84, while one 10 wide gives 38 and is raised to 44.
    return QSize(std::max(44, int(std::ceil(width + 2 * kPadding))), 36);
}

void TrayTabChip::paintEvent(QPaintEvent*) {
    // Taking the flag down as it is read keeps the repaints that the animation causes from
    // starting it again. The flag is raised after m_fillMove exists, so the pointer is set here.
    if (std::exchange(m_fillWaits, false)) m_fillMove->start();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(pill, m_fill);

    const QFont lf = labelFont();
    const QFont cf = countFont();
    const qreal labelWidth = QFontMetricsF(lf).horizontalAdvance(m_label);
    const qreal countWidth = m_count.isEmpty() ? 0 : QFontMetricsF(cf).horizontalAdvance(m_count);
    // With a name 40 wide and a count 10 wide, total is 56. In a pill 84 wide, right is 42 + 28 =
    // 70, so the name spans 30 to 70 and the count 14 to 24.
    const qreal total = labelWidth + (m_count.isEmpty() ? 0 : kGap + countWidth);
    // Right to left: the name starts at the right and the number follows it
    // to the left, the pair centred in the pill.
    const qreal right = r.center().x() + total / 2;
    p.setFont(lf);
    p.setPen(m_labelInk);
    p.drawText(QRectF(right - labelWidth, r.top(), labelWidth, r.height()), Qt::AlignCenter, m_label);
    if (m_count.isEmpty()) return;
    p.setFont(cf);
    p.setPen(m_countInk);
    p.drawText(QRectF(right - total, r.top(), countWidth, r.height()), Qt::AlignCenter, m_count);
}
