#pragma once

#include "platform/base/observable.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class AdaptiveSwitch;
class QLabel;
class QSlider;

// The reader settings' card for the reflow size: ×1.0 (the page as printed)
// to ×3.0 in tenths, and, once the text is reflowed, whether it follows the
// recitation. While the slider is dragged the card shows the dragged size;
// the size is set when the drag ends.
class ReflowSizeCard : public QWidget {
public:
    ReflowSizeCard(bool tablet, QColor accent, QWidget* parent = nullptr);

    QString description() const;
    QString valueText() const;
    bool followShown() const;
    QSlider* slider() const { return m_slider; }
    AdaptiveSwitch* followSwitch() const { return m_follow; }
    QWidget* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double shown() const;
    void rebuild();

    bool m_tablet;
    QColor m_accent;
    std::optional<double> m_drag;
    QWidget* m_badge = nullptr;  // the disc the icon stands on
    QLabel* m_description = nullptr;
    QLabel* m_value = nullptr;
    QSlider* m_slider = nullptr;
    QWidget* m_followRow = nullptr;
    AdaptiveSwitch* m_follow = nullptr;
    std::vector<Subscription> m_subscriptions;
};
