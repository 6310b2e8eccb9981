#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/tasbih/tasbih_palette.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// A tap target of the tasbih views: shrinks to 0.94 while pressed and
// back over 90 ms, runs its action on a click or, with the keyboard focus,
// on Space or Return.
class TasbihPressable : public QWidget {
    Q_OBJECT

public:
    explicit TasbihPressable(std::function<void()> onTap, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void setTappable(bool on);
    bool isTappable() const { return m_tappable; }
    bool isPressed() const { return m_pressed; }
    qreal pressScale() const { return m_scale; }
    void activate();
    // The focus came by Tab or Backtab: the focus ring is drawn.
    bool keyboardFocus() const { return m_keyboardFocus; }

protected:
    // Scales the painter about the centre by the press scale.
    void applyPressScale(class QPainter& p) const;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void leaveEvent(QEvent*) override;
    void drawFocusRing(class QPainter& p, const QRectF& r, qreal radius) const;

private:
    void setPressed(bool on);

    std::function<void()> m_onTap;
    bool m_pressed = false;
    bool m_tappable = true;
    bool m_keyboardFocus = false;
    qreal m_scale = 1;
    QVariantAnimation m_anim;
};

// A 42 × 42 round button with one glyph and a tooltip.
class TasbihIconButton : public TasbihPressable {
    Q_OBJECT

public:
    TasbihIconButton(FaGlyph glyph, const QString& tooltip, std::function<void()> onTap, QWidget* parent = nullptr);
    void setPalette(const TasbihPalette& palette);
    FaGlyph glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {42, 42}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    TasbihPalette m_palette;
};

// A pill of the footer: glyph, label and an optional detail under it.
class TasbihFooterToggle : public TasbihPressable {
    Q_OBJECT

public:
    explicit TasbihFooterToggle(std::function<void()> onTap, QWidget* parent = nullptr);
    void setState(const TasbihPalette& palette, FaGlyph glyph, const QString& label, const QString& detail,
                  bool active);
    const QString& label() const { return m_label; }
    const QString& detail() const { return m_detail; }
    bool active() const { return m_active; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TasbihPalette m_palette;
    FaGlyph m_glyph;
    QString m_label;
    QString m_detail;
    bool m_active = false;
};

// The microphone button: plain, listening (highlighted, over a pulse), or
// a progress ring while the speech model downloads (then it cannot be
// tapped). The progress is a fraction, or below zero for a spinning ring.
class TasbihMicButton : public TasbihPressable {
    Q_OBJECT

public:
    explicit TasbihMicButton(std::function<void()> onTap, QWidget* parent = nullptr);
    void setState(const TasbihPalette& palette, bool listening, bool downloading, qreal progress);
    void setPulse(qreal p);
    bool listening() const { return m_listening; }
    bool downloading() const { return m_downloading; }
    QSize sizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TasbihPalette m_palette;
    bool m_listening = false;
    bool m_downloading = false;
    qreal m_progress = -1;
    qreal m_pulse = 0;
    qreal m_spin = 0;
    QVariantAnimation m_spinner;
};

// Three 5 px dots that rise and brighten in turn every 900 ms.
class TasbihListeningDots : public QWidget {
    Q_OBJECT

public:
    explicit TasbihListeningDots(QWidget* parent = nullptr);
    void setColor(const QColor& c);
    QSize sizeHint() const override { return {27, 14}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    qreal m_value = 0;
    QVariantAnimation m_anim;
};

// Progress of a reveal that runs from `begin` to `end` of a route's
// transition value a, ease-out cubic between.
qreal tasbihIntervalProgress(qreal a, qreal begin, qreal end);
// The opacity factor of the voice flash at time t (0..1) of its run.
qreal tasbihVoiceFlashLevel(qreal t);
