#pragma once

#include <QScrollArea>
#include <QWidget>

class QVBoxLayout;

// A header pinned at the top of a scrolling page: it takes maxExtent when
// the page is at the top and shrinks by the scroll offset down to minExtent,
// while the content scrolls under it.
class PinnedHeader : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual qreal minExtent() const = 0;
    virtual qreal maxExtent() const = 0;
    // How far the header has shrunk (0 .. maxExtent − minExtent, or more
    // while the content keeps scrolling).
    virtual void setShrinkOffset(qreal offset) = 0;
    // The current height for a shrink offset.
    qreal extentFor(qreal offset) const { return qMax(minExtent(), maxExtent() - qMax(0.0, offset)); }

signals:
    void extentsChanged();
};

// A vertical scrolling page with an optional pinned header. The content
// column starts below the fully expanded header; the header lies over the
// viewport and follows the scroll offset.
class SliverScrollPage : public QScrollArea {
    Q_OBJECT

public:
    explicit SliverScrollPage(QWidget* parent = nullptr);

    void setHeader(PinnedHeader* header);
    PinnedHeader* header() const { return m_header; }
    // The column under the header; add the page's sections here.
    QVBoxLayout* contentLayout() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void placeHeader();

    PinnedHeader* m_header = nullptr;
    QWidget* m_content;
    QWidget* m_spacer;
    QVBoxLayout* m_column;
};
