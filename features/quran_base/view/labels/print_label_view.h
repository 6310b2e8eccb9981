#pragma once

#include "features/quran_base/view/labels/print_label.h"

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <QWidget>

#include <optional>

// One print label drawn like a piece of text: its natural size is the
// outline's box at `scale` (or the line height), it stands on the line's
// baseline and, in a wider box, sits at the right end. Without a label (not
// loaded yet, not shipped, or dropped as malformed) it draws its fallback
// text in the widget's font instead.
class PrintLabelView : public QWidget {
    Q_OBJECT
public:
    explicit PrintLabelView(QWidget* parent = nullptr);

    // A different label, scale or line height lays the box out again; a
    // different colour only repaints it.
    void setLabel(PrintLabelRef label);
    void setScale(double scale);
    void setColour(const QColor& colour);
    void setLineHeight(std::optional<double> lineHeight);
    void setFallbackText(const QString& text);

    const PrintLabelRef& label() const { return m_label; }
    bool drawsFallback() const { return !m_label; }
    // From the top of the widget to the baseline it draws on.
    double baseline() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // How far the fallback text's ink reaches above and below its line:
    // the Quran face's final letters (the bowls of ن، س، ل، م) sink below
    // a line of 1.6 times its size. Whoever places the view gives it that
    // much more room, the baseline staying where it is. None for a label.
    QMarginsF inkOverflow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PrintLabelBox box() const;
    QSizeF fallbackSize() const;
    QMarginsF fallbackOverhang() const;
    QRectF fallbackInk() const;

    PrintLabelRef m_label;
    double m_scale = 1;
    QColor m_colour = Qt::black;
    std::optional<double> m_lineHeight;
    QString m_fallback;
};
