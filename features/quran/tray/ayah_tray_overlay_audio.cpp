// The listening card: the reciter, the player of the selected ayah, and
// the faces of the card and of the rail's play slot as the recitation is
// published.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/services/registry.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_player_column.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// Builds the card for TrayTool::audio and keeps the widgets that show the recitation in step with
// the service. buildAudioCard stacks a header, the reciter row and the player column, stores the
// player in m_playback and ends by calling refreshPlayback for the first face. refreshPlayback
// reads the service's current state once and derives from it both the rail's play slot and the
// player's face. A press on play reads the state again instead of using the face last shown.
// Without a service the card stops after the reciter row and shows a notice in place of the
// player.
QWidget* AyahActionCarouselOverlay::buildAudioCard() {
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    card->setProperty("trayTool", trayToolName(TrayTool::audio));
    card->setObjectName(QStringLiteral("tray-audio-card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(8);
    column->addWidget(cardHeader(faRegular(0xF025), QCoreApplication::translate("AyahTrayCards", "الاستماع"),
                                 recitationCardSubtitle(m_config.ayahText), false, card));
    auto* audio = trayRecitationService();

    // The reciter: an id the catalogue no longer knows reads as the plain
    // fallback rather than taking the card down.
    std::optional<Recitation> recitation;
    if (auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>()) {
        // The reciter the user chose in the downloads, else the engine's.
        const auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
        // The downloads controller wins whenever it is registered; only without it is the engine
        // asked, and with neither the default id is used. A null audio therefore still gives a
        // reciter row.
        const QString id =
            downloads ? downloads->selectedReciterId.value() : (audio ? audio->reciterId() : kDefaultQuranReciterId);
        try {
            recitation = provider->getRecitation(id);
        } catch (const std::exception& e) {
            qDebug().noquote() << "ayah tray: the selected reciter is not in the catalogue —" << e.what();
        }
    }
    auto* reciter = new QFrame(card);
    reciter->setObjectName(QStringLiteral("tray-reciter-row"));
    // The id selector keeps the border on the row itself, since a bare rule would pass down to the
    // labels and the button inside it. HexArgb keeps the divider's alpha, which the default colour
    // name drops.
    reciter->setStyleSheet(QStringLiteral("#tray-reciter-row{border:1px solid %1;border-radius:14px;}")
                               .arg(m_palette.divider.name(QColor::HexArgb)));
    auto* rrow = new QHBoxLayout(reciter);
    rrow->setContentsMargins(10, 8, 10, 8);
    rrow->setSpacing(10);
    const int portrait = m_layout.phoneLandscape ? 32 : 38;
    // The portrait, or the round microphone where there is none.
    const bool dark = m_palette.dark;
    // Both branches leave one widget parented to the row, so the object name, fixed size and
    // placement below serve either.
    QWidget* face = nullptr;
    if (recitation) {
        auto* image =
            new ReciterPortraitImage(recitation->id, recitation->imageUrl, new ReciterAvatarFallback(dark, portrait),
                                     reciterAvatarImageAlignment(std::nullopt), nullptr, reciter);
        image->setClip(ReciterPortraitImage::Clip::circle);
        face = image;
    } else {
        face = new ReciterAvatarFallback(dark, portrait, reciter);
    }
    face->setObjectName(QStringLiteral("tray-reciter-portrait"));
    face->setFixedSize(portrait, portrait);
    rrow->addWidget(face);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    // A missing recitation, a missing Arabic name and an empty one all end in the same generic
    // label, so the name line is never blank.
    const QString arabic = recitation && recitation->arabicName && !recitation->arabicName->isEmpty()
                               ? *recitation->arabicName
                               : QCoreApplication::translate("AyahTrayCards", "القارئ");
    QLabel* name = trayLabel(arabic, m_palette.text, 14, QFont::Bold, reciter, false);
    name->setObjectName(QStringLiteral("tray-reciter-name"));
    names->addWidget(name);
    if (recitation && !recitation->riwayah.isEmpty())
        names->addWidget(trayLabel(recitation->riwayah, m_palette.muted, 11, QFont::Normal, reciter, false));
    rrow->addLayout(names, 1);
    // The change button exists only when there is a callback to run.
    if (m_config.onAudioDownloads) {
        auto* change = new QPushButton(QCoreApplication::translate("AyahTrayCards", "تغيير"), reciter);
        QColor tint = m_palette.gold;
        tint.setAlphaF(0.1);
        QColor edge = m_palette.gold;
        edge.setAlphaF(0.2);
        change->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:13px;padding:4px 14px;"
                                             "background:%2;color:%3;font-weight:700;}")
                                  .arg(edge.name(QColor::HexArgb), tint.name(QColor::HexArgb), m_palette.gold.name()));
        // The card is the connection's context, so the callback is disconnected when the card is
        // destroyed.
        connect(change, &QPushButton::clicked, card, m_config.onAudioDownloads);
        rrow->addWidget(change);
    }
    column->addWidget(reciter);

    if (!audio) {
        QLabel* none = trayLabel(QCoreApplication::translate("AyahTrayCards", "مشغل التلاوة غير مهيأ"), m_palette.muted,
                                 12, QFont::Normal, card);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return card;
    }
    // The player's callbacks can outlive the overlay, so they hold a guarded pointer that turns
    // null with it and test it before touching m_config.
    QPointer<AyahActionCarouselOverlay> self(this);
    TrayPlayerColumn::Actions actions;
    actions.play = [self] {
        if (!self) return;
        auto* service = trayRecitationService();
        if (!service) return;
        // The face is computed at the press, as the recitation may have moved to another ayah
        // since the card was built.
        const RecitationCardFace face =
            recitationCardFace(service->currentState(), self->m_config.surah, self->m_config.ayah);
        // The chosen callback is copied out of m_config first, so it stays alive while it runs
        // even if the call tears down or rebuilds the overlay.
        const auto action = face.playsHere ? self->m_config.onPlay : self->m_config.onPauseResume;
        if (action) action();
    };
    // Without onStep the step action stays empty. With it, the callback is read again from
    // m_config at each press.
    if (m_config.onStep)
        actions.step = [self](int direction) {
            if (!self) return;
            if (const auto onStep = self->m_config.onStep) onStep(direction);
        };
    m_playback.player = new TrayPlayerColumn(m_config.ayah, {m_palette.gold, m_palette.muted}, actions, card);
    column->addWidget(m_playback.player, 1);
    // This must follow the assignment of m_playback.player, because refreshPlayback skips a null
    // player and the column would start without a face.
    refreshPlayback();
    return card;
}

void AyahActionCarouselOverlay::refreshPlayback() {
    auto* audio = trayRecitationService();
    const QuranAudioPlaybackState state = audio ? audio->currentState() : QuranAudioPlaybackState{};
    if (m_playback.railPlay) {
        // With no service the slot is set to a default face rather than left with the glyph and
        // busy mark of an earlier state.
        const TrayPlaySlotFace face =
            audio ? trayPlaySlotFace(state, m_config.surah, m_config.ayah) : TrayPlaySlotFace{};
        m_playback.railPlay->setGlyph(face.pauseGlyph ? faSolid(0xF04C) : faSolid(0xF04B));
        m_playback.railPlay->setAccessibleName(face.label);
        m_playback.railPlay->setToolTip(face.label);
        m_playback.railPlay->setBusy(face.busy);
    }
    if (audio && m_playback.player)
        m_playback.player->showFace(recitationCardFace(state, m_config.surah, m_config.ayah));
}
