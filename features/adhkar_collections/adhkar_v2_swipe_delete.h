#pragma once

#include <qcoro/qcorotask.h>

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

// A card that can be pulled toward the right edge to delete it: a red band
// with the bin shows behind it as it moves; let go past two fifths of its
// width, it asks `confirm` and then goes (or springs back on a no). Delete
// or Backspace on the focused card asks the same. A tap still reaches the
// card; a drag does not.
class AdhkarV2SwipeToDelete : public QWidget {
    Q_OBJECT

public:
    using Confirm = std::function<QCoro::Task<bool>()>;

    AdhkarV2SwipeToDelete(QWidget* card, Confirm confirm, std::function<void()> onDismissed, QWidget* parent = nullptr);

    QWidget* card() const { return m_card; }
    int dragOffset() const { return m_drag; }
    // Asks and, when agreed, hides the card and reports it gone.
    QCoro::Task<void> dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void setDrag(int offset);

    QWidget* m_card;
    Confirm m_confirm;
    std::function<void()> m_onDismissed;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    bool m_asking = false;
    int m_drag = 0;
};
