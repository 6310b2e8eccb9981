/*
 * Builds a wrapping row of choice chips that reports the option tapped. SettingsTimeChips turns
 * each option into a label and a child chip, and one routine, place(), both measures and positions
 * the rows, so the height reported to a layout agrees with what a resize produces. A chip's
 * selected state is set at construction and has no setter, so a tap only calls back and showing a
 * new choice takes new chips. Mouse and keyboard both end in the chip's tap().
 */
#include "ui/widgets/settings/settings_time_chips.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/settings/settings_text.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kGap = 7;
constexpr int kChipHeight = 36;
constexpr int kPadding = 14;
constexpr int kCheckWidth = 18;

}  // namespace

SettingsChoiceChip::SettingsChoiceChip(QString label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_selected(selected), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("settingsChoiceChip"));
    setAccessibleName(m_label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The size hint reads the label and the selected state, so both have to be set before this
    // call.
    resize(sizeHint());
}

QFont SettingsChoiceChip::chipFont() const {
    return lightTheme().text.bodyMedium.withSize(14).withWeight(m_selected ? 800 : 600).font();
}

// Measures the same isolated string that paintEvent draws, in the same font, so the text fits
// exactly. A label 40.2 wide gives 41 + 28 = 69, and a selected chip adds 18 + 4 for the check
// mark and its gap, making 91.
QSize SettingsChoiceChip::sizeHint() const {
    const qreal text = QFontMetricsF(chipFont()).horizontalAdvance(withIsolatedSignedNumber(m_label));
    return {static_cast<int>(std::ceil(text)) + 2 * kPadding + (m_selected ? kCheckWidth + 4 : 0), kChipHeight};
}

void SettingsChoiceChip::tap() {
    if (m_onTap) m_onTap();
}

void SettingsChoiceChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the one-pixel border whole and crisp inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor text = settingsTextColor(this);
    if (m_selected) {
        p.setPen(QPen(fadedBy(AppColors::gold(), 0.38), 1));
        p.setBrush(fadedBy(AppColors::gold(), 0.16));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fadedBy(text, 0.06));
    }
    p.drawRoundedRect(box, kChipHeight / 2.0, kChipHeight / 2.0);
    if (hasFocus()) {
        p.setPen(QPen(fadedBy(AppColors::gold(), 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kChipHeight / 2.0 - 1, kChipHeight / 2.0 - 1);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // For a selected chip 91 wide this box runs from 14 to 77. Taking 22 off at the reading start
    // leaves 41, the text width that sizeHint reserved; in a right-to-left layout the mark takes
    // 59 to 77 and the text 14 to 55.
    QRectF textBox = QRectF(rect()).adjusted(kPadding, 0, -kPadding, 0);
    if (m_selected) {
        // The check mark sits at the reading start of the chip.
        const QRectF mark = rtl ? QRectF(textBox.right() - kCheckWidth, 0, kCheckWidth, height())
                                : QRectF(textBox.left(), 0, kCheckWidth, height());
        FaIcon::paint(p, mark, kSettingsCheck, 13, AppColors::gold());
        textBox = rtl ? textBox.adjusted(0, 0, -(kCheckWidth + 4), 0) : textBox.adjusted(kCheckWidth + 4, 0, 0, 0);
    }
    p.setFont(chipFont());
    p.setPen(m_selected ? AppColors::gold() : fadedBy(text, 0.68));
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    p.drawText(textBox, withIsolatedSignedNumber(m_label), option);
}

void SettingsChoiceChip::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_pressed = true;
}

// Qt sends the release to the widget that got the press, even when the pointer has left it, so
// letting go outside the chip cancels the tap. The flag is cleared before tap() so the chip's
// state is settled when the callback runs.
void SettingsChoiceChip::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return;
    m_pressed = false;
    if (rect().contains(e->position().toPoint())) tap();
}

void SettingsChoiceChip::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Zero is tested first, so the builder is never asked about it. A builder that returns nothing
// falls through to the default text, and all three ways pass through formatNumerals.
QString SettingsTimeChips::chipLabel(int option, const QString& zeroLabel, const LabelBuilder& builder) {
    if (option == 0) return formatNumerals(zeroLabel);
    if (builder) {
        if (const auto text = builder(option)) return formatNumerals(*text);
    }
    return formatNumerals(QCoreApplication::translate("SettingsTimeChips", "%1 د").arg(option));
}

SettingsTimeChips::SettingsTimeChips(Options options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsTimeChips"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int option : options.options) {
        // Each chip holds its own copy of the callback, because the options are gone once the
        // constructor returns.
        auto select = options.onSelect;
        m_chips.append(new SettingsChoiceChip(
            chipLabel(option, options.zeroLabel, options.labelBuilder), option == options.selected,
            [select, option] {
                if (select) select(option);
            },
            this));
    }
}

// Fills rows from the reading start; x counts from that side and is mirrored only when a chip is
// placed. With width 200 and three chips 70 wide, the first two start at 0 and 77, and the third
// would end at 224, so it wraps to y = 43 and the height is 79. Right to left, the first two land
// at 130 and 53.
int SettingsTimeChips::place(int width, bool apply) const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (SettingsChoiceChip* chip : m_chips) {
        const QSize size = chip->sizeHint();
        // The test for x > 0 keeps a chip wider than the whole row on its own line instead of
        // leaving an empty row before it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kGap;
            lineHeight = 0;
        }
        if (apply) {
            const int left = rtl ? width - x - size.width() : x;
            chip->setGeometry(left, y, size.width(), size.height());
        }
        x += size.width() + kGap;
        lineHeight = qMax(lineHeight, size.height());
    }
    return m_chips.isEmpty() ? 0 : y + lineHeight;
}

int SettingsTimeChips::heightForWidth(int width) const { return place(width, false); }

// The width of all chips on one line: three of 70 give 3 * 77 - 7 = 224. With no chips the
// subtraction would give -7, hence the floor of 0.
QSize SettingsTimeChips::sizeHint() const {
    int w = 0;
    for (auto* chip : m_chips) w += chip->sizeHint().width() + kGap;
    return {qMax(0, w - kGap), kChipHeight};
}

// The widest chip sets the minimum, since a row can wrap between chips but not inside one.
QSize SettingsTimeChips::minimumSizeHint() const {
    int w = 0;
    for (auto* chip : m_chips) w = qMax(w, chip->sizeHint().width());
    return {w, kChipHeight};
}

void SettingsTimeChips::resizeEvent(QResizeEvent*) { place(width(), true); }

void SettingsTimeChips::changeEvent(QEvent* e) {
    // A change of direction leaves the size as it is, so no resize event would mirror the chips.
    if (e->type() == QEvent::LayoutDirectionChange) place(width(), true);
    QWidget::changeEvent(e);
}
