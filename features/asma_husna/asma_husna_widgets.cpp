#include "features/asma_husna/asma_husna_widgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

StudyText* asmaText(const QString& text, qreal size, int weight, const QColor& color, std::optional<int> maxLines,
                    Qt::Alignment align, qreal lineHeight) {
    auto* view = new StudyText(text, studyFont(size, weight), color, maxLines, align);
    if (lineHeight > 0) view->setLineHeight(lineHeight);
    return view;
}

QScrollArea* asmaPageScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // setWidget turns the content's fill on; the page colour shows through.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return scroll;
}

AsmaPill::AsmaPill(QString text, qreal size, int weight, QColor ink, QColor fill, QColor border, QMargins inset,
                   QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_font(studyFont(size, weight)), m_ink(std::move(ink)),
      m_fill(std::move(fill)), m_border(std::move(border)), m_inset(inset) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void AsmaPill::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize AsmaPill::sizeHint() const {
    const QFontMetricsF fm(m_font);
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(m_text))) + m_inset.left() + m_inset.right(),
            static_cast<int>(std::ceil(fm.height())) + m_inset.top() + m_inset.bottom()};
}

void AsmaPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(m_fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(m_ink);
    p.setFont(m_font);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
