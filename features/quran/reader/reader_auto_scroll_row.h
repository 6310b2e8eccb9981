#pragma once

#include <QWidget>

#include <functional>

class FaIcon;
class QAbstractButton;
class QLabel;
class AutoScrollPlayToggle;
class AutoScrollStepButton;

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
    // `compact` is the phone-landscape size.
    void show(bool dark, bool running, int level, const QColor& accent, const QColor& backdrop, bool compact = false);
    QString label() const;
    bool slowerEnabled() const;
    bool fasterEnabled() const;
    QAbstractButton* toggleButton() const;
    QAbstractButton* slowerButton() const;
    QAbstractButton* fasterButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    AutoScrollPlayToggle* m_toggle;
    FaIcon* m_icon;
    QLabel* m_label;
    AutoScrollStepButton* m_slower;
    QLabel* m_level;
    AutoScrollStepButton* m_faster;
    bool m_compact = false;
    bool m_dark = false;
    QColor m_backdrop;
};
