#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

// The entrance of a feed section: after index × 65 ms its content fades in
// (ease-out) while sliding up from 12 % of its height (ease-out cubic) over
// 480 ms. The fade's effect is removed once the entrance is over, so the
// section paints plainly afterwards. A section built again for a new look
// (theme or language) of a feed that has already entered starts settled.
class StaggeredEntry : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 480;
    static constexpr int kStepMs = 65;

    enum class Start { entering, settled };

    StaggeredEntry(QWidget* child, int index, QWidget* parent = nullptr, Start start = Start::entering);

    QWidget* child() const { return m_child; }
    int delayMs() const { return m_delayMs; }
    qreal value() const { return m_value; }
    bool isSettled() const { return m_value >= 1.0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(qreal value);

    QWidget* m_child;
    int m_delayMs;
    qreal m_value = 0;
    QVariantAnimation m_motion;
    QGraphicsOpacityEffect* m_fade = nullptr;
};
