#pragma once

#include <QWidget>

#include <functional>

class AdaptiveIconButton;
class FaIcon;
class QLabel;

// The auto-scroll row of the continuous layout: a play or pause toggle, the
// state in words, and a stepper for the speed level (shown as level + 1).
class ReaderAutoScrollRow : public QWidget {
public:
    struct Actions {
        std::function<void()> toggle;
        std::function<void()> slower;
        std::function<void()> faster;
    };

    ReaderAutoScrollRow(Actions actions, QWidget* parent);

    // Redraws for the state; the speed buttons stop at the ends of the range.
    // `backdrop` is laid under the row's own tint where no bar carries it.
    void show(bool dark, bool running, int level, const QColor& accent, const QColor& backdrop, bool english);
    QString label() const;
    bool slowerEnabled() const;
    bool fasterEnabled() const;
    AdaptiveIconButton* toggleButton() const { return m_toggle; }
    AdaptiveIconButton* slowerButton() const { return m_slower; }
    AdaptiveIconButton* fasterButton() const { return m_faster; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    AdaptiveIconButton* m_toggle;
    FaIcon* m_icon;
    QLabel* m_label;
    AdaptiveIconButton* m_slower;
    QLabel* m_level;
    AdaptiveIconButton* m_faster;
    bool m_dark = false;
    QColor m_backdrop;
};
