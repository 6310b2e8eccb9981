/*
 * Makes the text views and the scrolling frame for pages of names; both are returned without a
 * parent, so the caller must give them an owner.
 */
#include "features/asma_husna/asma_husna_widgets.h"

#include <QScrollArea>

StudyText* asmaText(const QString& text, qreal size, int weight, const QColor& color, std::optional<int> maxLines,
                    Qt::Alignment align, qreal lineHeight) {
    auto* view = new StudyText(text, studyFont(size, weight), color, maxLines, align);
    if (lineHeight > 0) view->setLineHeight(lineHeight);
    return view;
}

QScrollArea* asmaPageScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the viewport, so that stretches inside it can centre short text.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // setWidget turns the content's fill on; the page colour shows through.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return scroll;
}
