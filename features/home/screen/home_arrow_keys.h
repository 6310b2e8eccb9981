#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QScrollArea;

// The arrow keys of the home page: from the focused control they move the
// keyboard to the nearest focusable control on that side (the next card
// below, the card beside it on the dashboard, the next tile of a row),
// scrolling it into view. Controls that use arrows themselves (text fields,
// sliders, lists) keep them.
class HomeArrowKeys : public QObject {
    Q_OBJECT

public:
    HomeArrowKeys(QWidget* scope, QScrollArea* scroller);
    ~HomeArrowKeys() override;

    // Where the key moves from `from`: the index among `candidates`
    // (rectangles in one coordinate system) of the nearest whose centre lies
    // on the key's side, straight lines weighing more than diagonals, and a
    // control wholly beyond the focused one before any that overlaps it
    // across the key's direction; -1 when none lies there.
    static int nearest(const QRect& from, const QList<QRect>& candidates, int key);

    bool handleKey(QWidget* focused, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> focusables() const;

    QPointer<QWidget> m_scope;
    QPointer<QScrollArea> m_scroller;
};
