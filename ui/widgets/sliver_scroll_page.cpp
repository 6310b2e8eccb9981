/*
 * Keeps a header over the viewport of a scroll area and shrinks it as the page scrolls. Scrolling,
 * resizing, a new header and a header's extentsChanged all lead to placeHeader, which sets the
 * spacer, the offset and the geometry together.
 */
#include "ui/widgets/sliver_scroll_page.h"

#include "ui/widgets/thin_scroll_bars.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <QtMath>

SliverScrollPage::SliverScrollPage(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(this);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_spacer = new QWidget;
    m_spacer->setFixedHeight(0);
    outer->addWidget(m_spacer);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_column);
    // Takes up spare height, so the sections of a short page stay at the top.
    outer->addStretch(1);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SliverScrollPage::placeHeader);
}

void SliverScrollPage::setHeader(PinnedHeader* header) {
    if (m_header) m_header->deleteLater();
    m_header = header;
    if (header) {
        header->setParent(this);
        connect(header, &PinnedHeader::extentsChanged, this, &SliverScrollPage::placeHeader);
        header->show();
    }
    placeHeader();
}

void SliverScrollPage::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    placeHeader();
}

void SliverScrollPage::placeHeader() {
    if (!m_header) {
        m_spacer->setFixedHeight(0);
        return;
    }
    // The spacer keeps the full height while the header shrinks. With a maximum of 100, at offset
    // 30 the header is 70 tall and the content also begins at 70.
    m_spacer->setFixedHeight(qCeil(m_header->maxExtent()));
    const qreal offset = verticalScrollBar()->value();
    // The offset goes in before the geometry, so a header that lays itself out on resize already
    // uses the new frame.
    m_header->setShrinkOffset(offset);
    const QRect vp = viewport()->geometry();
    m_header->setGeometry(vp.left(), vp.top(), vp.width(), qCeil(m_header->extentFor(offset)));
    m_header->raise();
}
