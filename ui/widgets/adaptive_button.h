#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QAbstractButton>
#include <QMargins>

#include <functional>
#include <optional>

// The shared text (and glyph) button, always in its drawn form here:
// prominent: white content on the accent; subtle: a neutral fill with the
// on-surface colour at 66 %; otherwise a pale gold fill with gold content
// and a thin gold outline. Text weight 800, glyphs 16. Takes exactly the
// given width and height only when both are given.
class AdaptiveButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Options {
        QString label{};
        std::optional<FaGlyph> glyph{};  // drawn before the label
        std::function<void()> onPressed{};
        bool prominent = false;
        bool subtle = false;
        bool glassAllowed = false;
        qreal radius = 12;
        QMargins padding{16, 11, 16, 11};
        std::optional<qreal> width{};
        std::optional<qreal> height{};
        qreal fontSize = 14;
    };

    explicit AdaptiveButton(Options options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    struct Colors {
        QColor content, fill, outline;
    };
    static Colors colorsFor(bool dark, bool prominent, bool subtle, const QColor& onSurface);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QFont labelFont() const;

    Options m_options;
    InkRipple m_ink;
};
