#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class LiquidGlassPanel;

// The glyph of a rail slot: one of the icon font, or else a plain icon.
struct RailIcon {
    std::optional<FaGlyph> glyph;
    QIcon icon;
};

// The navigation rail of the shell's tablet layout: a floating glass capsule
// along the right edge with the five main pages stacked vertically and a
// highlight that glides to the selected one.
class FloatingGlassRail : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QList<RailIcon> icons;    // five, top to bottom
        QStringList labels;       // five
        QStringList symbolNames;  // five; read only by a native rail
        int selectedIndex = 0;    // rail position 0..4
        std::function<void(int railIndex)> onSelect;
        qreal topInset = 0, bottomInset = 0, endInset = 0;
    };

    static constexpr int kSlots = 5;

    explicit FloatingGlassRail(Options options, QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_options.selectedIndex; }

    // Slot height for a lane: (lane − 16) ÷ 5 within [50, 62].
    static qreal slotHeightFor(qreal laneHeight);
    // The rail's tint: warm white in the light theme, near-black (or black
    // with the true-black choice) in the dark one.
    static QColor railColor(bool darkTheme, bool trueBlack);

    QRectF laneRect() const;
    QRectF capsuleRect() const;
    // The highlight as it is drawn now, in capsule coordinates.
    QRectF highlightRect() const;
    QRectF targetHighlightRect() const;
    qreal iconScale(int index) const;
    bool isDark() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    class Slot;
    class Highlight;
    void layoutCapsule();

    Options m_options;
    LiquidGlassPanel* m_panel;
    Highlight* m_highlight;
    QList<Slot*> m_slots;
    qreal m_highlightTop = 0;
    QVariantAnimation m_glide;
};
