#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

// A scroll wheel of one-line rows: the row in the middle is the chosen one.
// The mouse wheel, a drag, the arrow and page keys or a click on a row move
// it; once it rests for a moment it reports the row it settled on.
class KhatmaWheel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 34;
    static constexpr int kVisibleRows = 5;

    KhatmaWheel(QStringList items, int initial, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    int count() const { return static_cast<int>(m_items.size()); }
    // Moves without reporting (the other end of a range following).
    void jumpTo(int item);
    // Moves as the user would, reporting the row once it rests.
    void moveTo(int item);

    QSize sizeHint() const override;

signals:
    void settled(int item);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QStringList m_items;
    int m_selected = 0;
    int m_wheelRemainder = 0;
    std::optional<int> m_dragStartY;
    int m_dragStartItem = 0;
    bool m_dragged = false;
    QTimer m_settle;
};
