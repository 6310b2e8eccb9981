#pragma once

#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

// Reports the laid-out size of a widget whenever it differs from the last
// size reported, once the current event has been handled, so the receiver
// may relayout in response without re-entering layout. A size that flips
// back and forth is reported every time it changes.
class MeasureSize : public QObject {
    Q_OBJECT

public:
    MeasureSize(QWidget* child, std::function<void(QSize)> onChange);

    std::optional<QSize> lastReported() const { return m_last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget* m_child;
    std::function<void(QSize)> m_onChange;
    std::optional<QSize> m_last;
};
