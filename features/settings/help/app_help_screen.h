#pragma once

#include "features/settings/help/help_topics.h"

#include <QList>
#include <QWidget>

#include <functional>

class SupportCard;

// The help page: a card for each guided tour, one card per help topic that
// applies to this build, and a closing card that opens the support chat.
// Arabic only.
class AppHelpScreen : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Each takes the page that asks, so the navigator is found from it.
        std::function<void(QWidget* from)> homeTour{};
        std::function<void(QWidget* from)> mushafTour{};
        // Without it the closing card shows no action and ignores taps.
        std::function<void()> openSupport{};
    };

    explicit AppHelpScreen(Actions actions, HelpPlatform platform = HelpPlatform::current(), QWidget* parent = nullptr);

    // Every card in order: the two tours, the topics, the support card.
    const QList<SupportCard*>& cards() const { return m_cards; }

private:
    Actions m_actions;
    QList<SupportCard*> m_cards;
};
