#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <map>

// A horizontal pager read right to left: the next page comes in from the
// left. Pages are built on demand, only those in view or beside it exist. A
// sideways drag turns a page; animateTo glides there, and pageChanged is
// reported once the glide passes half-way to another page.
class AsmaPager : public QWidget {
    Q_OBJECT

public:
    using Builder = std::function<QWidget*(int index)>;

    AsmaPager(int count, int initial, Builder build, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int currentPage() const { return m_reported; }
    // The page at `index`, when it is built.
    QWidget* page(int index) const;
    bool isAnimating() const { return m_glide.state() == QAbstractAnimation::Running; }
    // Glides to a page (out of range: nothing) with an ease-out cubic.
    void animateTo(int index, int durationMs);

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void setPosition(qreal position);
    void place();

    int m_count;
    Builder m_build;
    qreal m_position;
    int m_reported;
    std::map<int, QWidget*> m_pages;
    QVariantAnimation m_glide;
    bool m_dragging = false;
    qreal m_pressX = 0;
    qreal m_pressPosition = 0;
};
