/*
 * Wraps chips into lines with one walk, place(), which either only measures or also moves them, so
 * the height given to a layout matches the lines laid out.
 */
#include "ui/widgets/chip_flow.h"

#include <algorithm>

ChipFlow::ChipFlow(QWidget* parent, int gap) : QWidget(parent), m_gap(gap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipFlow::setChips(const QList<QWidget*>& chips) {
    // Takes over the new chips and deletes the earlier ones at once, so the new list must not
    // reuse any of them.
    qDeleteAll(m_chips);
    m_chips = chips;
    for (QWidget* chip : m_chips) {
        chip->setParent(this);
        chip->show();
    }
    place(width(), true);
    updateGeometry();
}

int ChipFlow::place(int width, bool apply) const {
    const int kGap = m_gap;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* chip : m_chips) {
        const QSize s = chip->sizeHint();
        // The x > 0 test keeps a chip wider than the row from leaving an empty line above it. With
        // width 140 and gap 8, chips of 60 start at 0 and 68; a third would end at 196, so it
        // wraps.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += lineHeight + kGap;
            lineHeight = 0;
        }
        if (apply) chip->setGeometry(rtl ? width - x - s.width() : x, y, s.width(), s.height());
        x += s.width() + kGap;
        lineHeight = std::max(lineHeight, s.height());
    }
    return m_chips.isEmpty() ? 0 : y + lineHeight;
}

int ChipFlow::heightForWidth(int width) const { return place(width, false); }

QSize ChipFlow::sizeHint() const {
    int w = 0;
    for (QWidget* chip : m_chips) w += chip->sizeHint().width() + m_gap;
    return {w, place(std::max(width(), 200), false)};
}

void ChipFlow::resizeEvent(QResizeEvent*) { place(width(), true); }
