#pragma once

#include "ui/widgets/glass_surface.h"
#include "features/quran/tray/tray_glyphs.h"
#include "features/quran/tray/tray_motion.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FrameTicker;
class QGraphicsOpacityEffect;

// One positioned layer of the tray (rail, detail, grab band). It moves to a
// new place along the tray's spring curve, and enters with the tray's
// presence: a slide of 8 % of its height and a fade unless it is solid,
// and a rise from the tray's foot while a docked sheet first appears.
class TrayLayer : public QWidget {
public:
    TrayLayer(const QString& key, QWidget* parent);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // Moves to `rect`, along `curve` over 450 ms, or at once.
    void moveTo(const QRectF& rect, bool animate, const AyahTraySpringCurve& curve);
    QRectF target() const { return m_to; }
    // The entry offsets for the tray's presence.
    void setEntry(double presence, double entryDirection, bool solid, double rise);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void apply();

    QPointer<QWidget> m_content;
    QRectF m_from, m_to, m_now;
    AyahTraySpringCurve m_curve;
    FrameTicker* m_ticker;
    double m_shift = 0;
    QGraphicsOpacityEffect* m_fade = nullptr;
};

// An icon-only control of the rail and the card heads: a tray glyph in a
// round target, its Arabic label for accessibility and as its tooltip.
class TrayGlyphButton : public QAbstractButton {
public:
    TrayGlyphButton(TrayGlyph glyph, const QString& label, QColor ink, std::function<void()> action,
                    QWidget* parent = nullptr, int diameter = 44, int glyphSize = 22);
    TrayGlyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    TrayGlyph m_glyph;
    QColor m_ink;
    int m_glyphSize;
};

// One tool of the all-tools card: its glyph over its title, at most two
// lines, a badge with the tool's count for the ayah, faded when the tool has
// nothing here; tapping opens the tool's card.
class TrayToolCell : public QAbstractButton {
public:
    TrayToolCell(TrayGlyph glyph, const QString& title, QColor ink, std::function<void()> action,
                 QWidget* parent = nullptr);
    QSize sizeHint() const override { return {72, minimumHeight()}; }
    QSize minimumSizeHint() const override { return {56, minimumHeight()}; }
    // The badge text (in the user's digits), empty for none.
    void setBadge(const QString& badge);
    QString badge() const { return m_badge; }
    void setDimmed(bool dimmed);
    bool dimmed() const { return m_dimmed; }
    // The cell's height and its title's size as the list lays it out;
    // compact cells put the title closer under a smaller gap.
    void setFit(bool compact, int height, double titlePixels);
    double titlePixels() const { return m_titlePixels; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    TrayGlyph m_glyph;
    QColor m_ink;
    QString m_badge;
    bool m_dimmed = false;
    bool m_compact = false;
    double m_titlePixels = 12.5;
};

// The frame of every card: the content on a frosted panel with the sheet's
// radii and glow, an optional head strip across the top and the page dots
// across the bottom.
class TrayCardFrame : public QWidget {
public:
    struct Look {
        CornerRadii radii;
        QColor panel;
        QColor glow;
        bool dark = false;
        double headHeight = 0;
        double foot = 0;
    };
    TrayCardFrame(QWidget* content, QWidget* head, Look look, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    QWidget* dots() const { return m_dots; }
    void setDots(int count, int current);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    Look m_look;
    GlassSurface* m_glass;
    QWidget* m_content;
    QWidget* m_head;
    QWidget* m_dots;
};

// The band across the docked sheet's top that drags it: 44 high, 26 of it
// above the sheet, with a 36 × 5 handle.
class TrayGrabBand : public QWidget {
public:
    TrayGrabBand(bool dark, std::function<void(double dy)> onDrag, std::function<void(double velocity)> onDragEnd,
                 QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool m_dark;
    std::function<void(double)> m_onDrag;
    std::function<void(double)> m_onDragEnd;
    double m_lastY = 0;
    qint64 m_lastMs = 0;
    double m_velocity = 0;
    bool m_pressed = false;
};

class QScrollArea;
class QPropertyAnimation;
class QVariantAnimation;

// The "more" pill over the end corner of the all-tools list: shown while
// more than 24 of the list lies below and more than `moreAfter` of it after
// the view; a tap scrolls on by seven tenths of the view.
class TrayMorePill : public QAbstractButton {
public:
    TrayMorePill(QScrollArea* list, bool dark, double moreAfter, QWidget* parent);
    // Whether the list has more than 24 below its view.
    bool hasMore() const;
    bool shows() const { return m_shows; }
    // How far the arrow stands above its rest: it bobs 3 up and down once
    // when the list is first shown and whenever `hasMore` changes.
    double bobOffset() const;
    bool bobbing() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void scrollOn();

    QScrollArea* m_list;
    bool m_dark;
    double m_moreAfter;
    bool m_shows = false;
    std::optional<bool> m_hadMore;
    QGraphicsOpacityEffect* m_fade;
    QPropertyAnimation* m_scroll;
    QVariantAnimation* m_bob;
};

// A body that scrolls vertically inside a card, clear all through so the
// card's glass shows behind it.
QScrollArea* trayCardScroll(QWidget* body, QWidget* parent);

class QLabel;
// A right-to-left label of the tray in a colour, size (logical pixels) and
// weight, starting at the right.
QLabel* trayLabel(const QString& text, QColor colour, qreal size, int weight, QWidget* parent, bool wrap = true);
