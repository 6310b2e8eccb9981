#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

// One of the reader's bars: a band of the chrome's background across the
// reader with a row of controls inside. The band darkens towards the leaf
// overview's ground as the overview opens, and its hairline fades out with it.
class ReaderBarBand : public QWidget {
public:
    enum class Edge { top, bottom };

    ReaderBarBand(Edge edge, QWidget* parent);

    Edge edge() const { return m_edge; }
    QHBoxLayout* row() const { return m_row; }
    // Under the row: what the bar carries below its controls.
    QVBoxLayout* column() const { return m_column; }
    void setColours(const QColor& background, const QColor& hairline);
    // The overview's progress, 0 closed to 1 open, and its ground colour.
    void setOverview(double t, const QColor& ground);
    // The padding of the row for a window of this size (scaled on a tablet).
    void applyMetrics(const QSizeF& window);
    // The opacity the chrome fade gives the bar.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    QColor band() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Edge m_edge;
    QVBoxLayout* m_column;
    QHBoxLayout* m_row;
    QColor m_background;
    QColor m_hairline;
    QColor m_ground;
    double m_overview = 0;
    double m_opacity = 1;
};
