#pragma once

#include "platform/base/observable.h"

#include <QWidget>

#include <functional>
#include <vector>

class AdaptiveButton;
class AdaptiveIconButton;
class QHBoxLayout;

// The reader's floating bottom row: light or dark, haptics with each count,
// automatic advance and the text size. It follows the reader preferences;
// a change of state replaces the button that shows it.
class AdhkarReaderToolbar : public QWidget {
public:
    struct Actions {
        std::function<void()> textSize;
        std::function<void()> autoAdvance;
        std::function<void()> toggleDark;
    };

    AdhkarReaderToolbar(Actions actions, bool dark, QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isDarkShown() const { return m_dark; }
    AdaptiveIconButton* themeButton() const { return m_theme; }
    AdaptiveIconButton* hapticsButton() const { return m_haptics; }
    AdaptiveButton* autoAdvanceButton() const { return m_auto; }
    AdaptiveIconButton* textSizeButton() const { return m_textSize; }

private:
    void rebuild();

    Actions m_actions;
    bool m_dark;
    QHBoxLayout* m_row = nullptr;
    AdaptiveIconButton* m_theme = nullptr;
    AdaptiveIconButton* m_haptics = nullptr;
    AdaptiveButton* m_auto = nullptr;
    AdaptiveIconButton* m_textSize = nullptr;
    std::vector<Subscription> m_subscriptions;
};
