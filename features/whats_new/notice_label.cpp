#include "features/whats_new/notice_label.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <cmath>

NoticeLabel::NoticeLabel(qreal lineHeight, QWidget* parent) : QLabel(parent), m_lineHeight(lineHeight) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

qreal NoticeLabel::lineBox() const {
    const QFont f = font();
    const qreal size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    return size * m_lineHeight;
}

qreal NoticeLabel::overhang() const { return std::max<qreal>(0, (QFontMetricsF(font()).height() - lineBox()) / 2); }

int NoticeLabel::layOut(QTextLayout& layout, qreal width) const {
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    // The leading edge is the right one in a right-to-left sheet; the
    // layout itself takes alignments as drawn.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    const qreal box = lineBox();
    const qreal top = overhang();
    int count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        // The glyphs sit in the middle of their line box, the extra height
        // shared above and below as the text styles have it.
        line.setPosition(QPointF(0, top + count * box + (box - line.height()) / 2));
        ++count;
    }
    layout.endLayout();
    return std::max(count, 1);
}

int NoticeLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    QTextLayout layout;
    const int lines = layOut(layout, width - m.left() - m.right());
    return int(std::ceil(lines * lineBox() + 2 * overhang())) + m.top() + m.bottom();
}

QSize NoticeLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // As wide as the longest line of the text unwrapped, within reason; the
    // height follows from the width it is given.
    qreal widest = 0;
    for (const QString& piece : text().split(QLatin1Char('\n')))
        widest = std::max(widest, QFontMetricsF(font()).horizontalAdvance(piece));
    const int width = int(std::ceil(std::min<qreal>(widest, 480))) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize NoticeLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), int(std::ceil(lineBox() + 2 * overhang())) + m.top() + m.bottom()};
}

void NoticeLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    QTextLayout layout;
    layOut(layout, area.width());
    layout.draw(&p, area.topLeft());
}
