#pragma once

#include <QPointer>
#include <QWidget>

// A ring drawn around whichever control inside `scope` took the keyboard
// focus by the keyboard (Tab, Shift+Tab, the arrow moves of a screen), for
// controls that paint no focus of their own. A click hides it; so does the
// focus leaving the scope. It follows the control as the page scrolls or
// resizes, and takes no mouse events.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 3;
    static constexpr qreal kWidth = 2.0;

    static FocusRing* install(QWidget* scope);

    // The control the ring is drawn around, or nullptr while hidden.
    QWidget* target() const { return isVisible() ? m_target.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusRing(QWidget* scope);
    void follow(QWidget* target);
    void drop();
    void place();

    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_target;
    // Whether the last key or button came from the keyboard: focus that
    // moves on its own after a click (a page closing under the pointer
    // passes it on as if by Tab) draws no ring.
    bool m_keyboardInUse = true;
};
