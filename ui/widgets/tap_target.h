#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

// Return, Enter or Space: the keys that press what has the keyboard focus.
bool isActivationKey(const QKeyEvent* event);

// A widget that is one tap target: a left click released inside it, or an
// activation key while it has the focus, runs its action. It keeps whether
// it is held down and whether the keyboard brought the focus to it, so a
// subclass can paint a pressed face and a focus ring; `pressedAt` and
// `released` let it start and end a press effect.
class TapTarget : public QWidget {
    Q_OBJECT

public:
    explicit TapTarget(std::function<void()> action, QWidget* parent = nullptr);
    void activate();

    bool isHeld() const { return m_held; }
    bool hasKeyboardFocus() const { return m_keyboardFocus; }

protected:
    virtual void pressedAt(QPointF) {}
    virtual void released() {}

    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    std::function<void()> m_action;
    bool m_held = false;
    bool m_keyboardFocus = false;
};
