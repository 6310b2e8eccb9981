#pragma once

#include "ui/widgets/animation_controller.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// The shared segmented choice, drawn: a stadium track laid out right to left
// (the first label at the right end), equal segments, the selected one
// filled, separators on the start side of every segment but the first.
// Labels keep legible: a selected label that contrasts less than 4.5 with
// the fill takes black or white; an unselected one under 3.0 against the
// track takes the default colour. A tap calls onChanged with the segment's
// index, also when it is already selected.
class AdaptiveSegmentedControl : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QStringList labels{};
        int selectedIndex = 0;
        std::function<void(int)> onChanged{};
        QColor selectedFill{};  // default the accent
        qreal height = 40;
        QColor selectedLabelColor = Qt::white;
        QColor unselectedLabelColor{};    // default per theme
        std::optional<qreal> fontSize{};  // default 13
        int fontWeight = 600;
    };

    explicit AdaptiveSegmentedControl(Options options, QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_options.selectedIndex; }
    int count() const { return int(m_options.labels.size()); }

    // The segment's rectangle (index in label order).
    QRectF segmentRect(int index) const;
    // The colours a label is drawn in now.
    QColor labelColor(int index) const;

    struct Palette {
        QColor track, outline, defaultUnselected;
    };
    static Palette paletteFor(bool dark, bool trueBlack);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    Options m_options;
    int m_previous = -1;
    AnimationController m_fill{140};
};
