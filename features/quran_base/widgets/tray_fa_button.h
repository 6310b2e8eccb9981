#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QTimer;

// A round icon-font button of the tray and the range bar: a filled (or
// bare) circle, or a rounded square, holding a glyph or, while busy, a
// turning ring. Its Arabic label is its accessibility name and tooltip. A
// hold action, when given, runs on a long press instead of the tap.
class TrayFaButton : public QAbstractButton {
public:
    struct Look {
        QColor fill;  // transparent: no disc
        QColor ink;
        QColor border;  // transparent: none
        int diameter = 44;
        qreal glyphSize = 20;
        qreal radius = -1;  // below 0: a circle
        QColor fillTo;      // set: a top-left to bottom-right gradient
    };
    TrayFaButton(FaGlyph glyph, const QString& label, Look look, std::function<void()> action,
                 QWidget* parent = nullptr);

    void setGlyph(FaGlyph glyph);
    FaGlyph glyph() const { return m_glyph; }
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    void setLook(const Look& look);
    // A long press (half a second) runs `hold` and swallows the tap.
    void setHoldAction(std::function<void()> hold);
    bool hasHoldAction() const { return static_cast<bool>(m_hold); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    FaGlyph m_glyph;
    Look m_look;
    std::function<void()> m_action;
    std::function<void()> m_hold;
    QTimer* m_holdTimer;
    QTimer* m_spin;
    bool m_held = false;
    bool m_busy = false;
    int m_angle = 0;
};
