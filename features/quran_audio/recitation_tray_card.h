#pragma once

#include "features/quran_audio/tray_player_column.h"
#include "features/quran_base/widgets/tray_card.h"
#include "platform/base/observable.h"

#include <QPointer>

class Registry;

// The tray's listening card: the reciter chosen in the downloads (with the
// way to change him), and the player of the tray's ayah, which follows the
// recitation as the engine publishes it.
class RecitationTrayCard : public TrayCard {
public:
    static constexpr const char* kKind = "audio";

    explicit RecitationTrayCard(TrayCardHost& host);

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override { return {}; }
    TrayCardState state() const override { return TrayCardState::body; }
    QString stateText() const override { return {}; }
    void ayahChanged() override {}
    QWidget* body(QWidget* parent) override;
    bool layOut(QVBoxLayout* column, QWidget* card) override;

    // The player of the card last built; none without the engine.
    TrayPlayerColumn* player() const { return m_player; }

private:
    QWidget* reciterRow(QWidget* parent);
    void play();
    void showPlayback();

    QPointer<TrayPlayerColumn> m_player;
    Subscription m_playback;
};

// Offers the listening card to the tray's catalog, registering the catalog
// when no module has yet.
void offerRecitationTrayCard(Registry& registry);
