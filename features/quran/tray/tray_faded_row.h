#pragma once

#include <QWidget>

class QScrollArea;

// A strip of chips that scrolls sideways when it is wider than its room:
// an edge fades out while more of the strip lies beyond it, and stays crisp
// where the strip ends, so a cut chip reads as "more this way".
class TrayFadedRow : public QWidget {
public:
    explicit TrayFadedRow(QWidget* child, QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }
    bool fadesLeft() const { return m_left; }
    bool fadesRight() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QScrollArea* m_scroll;
    bool m_left = false;
    bool m_right = false;
};
