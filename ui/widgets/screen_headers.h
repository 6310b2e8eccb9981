#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

#include <functional>

class GlassBackButton;
class AdaptiveIconButton;
class GlassCloseButton;
class QLabel;

// A header with a centred title between an optional back button (pinned to
// the reading start) and an optional trailing button (pinned to the end).
// When either button is present the title keeps `sideReserve` clear on both
// sides; with none it takes the full width.
class CenteredScreenHeader : public QWidget {
    Q_OBJECT

public:
    CenteredScreenHeader(QWidget* title, GlassBackButton* back = nullptr, AdaptiveIconButton* trailing = nullptr,
                         qreal minHeight = 56, qreal sideReserve = 52, QMargins padding = {},
                         QWidget* parent = nullptr);

    QWidget* title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_title;
    QWidget* m_back;
    QWidget* m_trailing;
    qreal m_minHeight;
    qreal m_reserve;
    QMargins m_padding;
};

// The title row of a sheet: a centred handle bar, then the close button at
// the reading start, the title centred, and 48 of empty space at the end so
// the title stays centred.
class AppSheetHeader : public QWidget {
    Q_OBJECT

public:
    AppSheetHeader(const QString& title, std::function<void()> onClose, qreal titleSize = 21,
                   QWidget* parent = nullptr);

    GlassCloseButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }
    static QColor handleColor(bool dark, bool trueBlack);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void applyColors();
    GlassCloseButton* m_close;
    QLabel* m_title;
};

// One row of equally wide cells, `gap` apart, as tall as the tallest: cell i
// holds child i, or stays empty when there are fewer children; children past
// the column count are not shown.
class LaneGridRow : public QWidget {
    Q_OBJECT

public:
    LaneGridRow(int columns, QList<QWidget*> children, qreal gap, QWidget* parent = nullptr);
    int columns() const { return m_columns; }

private:
    int m_columns;
};
