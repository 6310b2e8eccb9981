// The listening card: the reciter, the player of the selected ayah, and
// the faces of the card and of the rail's play slot as the recitation is
// published.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>

#include <chrono>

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
    reciter->setStyleSheet(QStringLiteral("#tray-reciter-row{border:1px solid %1;border-radius:14px;}")
                               .arg(m_palette.divider.name(QColor::HexArgb)));
    auto* rrow = new QHBoxLayout(reciter);
    rrow->setContentsMargins(10, 8, 10, 8);
    rrow->setSpacing(10);
    const int portrait = m_layout.phoneLandscape ? 32 : 38;
    // The portrait, or the round microphone where there is none.
    const bool dark = m_palette.dark;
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
    const QString arabic = recitation && recitation->arabicName && !recitation->arabicName->isEmpty()
                               ? *recitation->arabicName
                               : QCoreApplication::translate("AyahTrayCards", "القارئ");
    QLabel* name = trayLabel(arabic, m_palette.text, 14, QFont::Bold, reciter, false);
    name->setObjectName(QStringLiteral("tray-reciter-name"));
    names->addWidget(name);
    if (recitation && !recitation->riwayah.isEmpty())
        names->addWidget(trayLabel(recitation->riwayah, m_palette.muted, 11, QFont::Normal, reciter, false));
    rrow->addLayout(names, 1);
    if (m_config.onAudioDownloads) {
        auto* change = new QPushButton(QCoreApplication::translate("AyahTrayCards", "تغيير"), reciter);
        QColor tint = m_palette.gold;
        tint.setAlphaF(0.1);
        QColor edge = m_palette.gold;
        edge.setAlphaF(0.2);
        change->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:13px;padding:4px 14px;"
                                             "background:%2;color:%3;font-weight:700;}")
                                  .arg(edge.name(QColor::HexArgb), tint.name(QColor::HexArgb), m_palette.gold.name()));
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
    // The player area: compact when it is under 130 high.
    class PlayerArea : public QWidget {
    public:
        std::function<void(int)> onHeight;
        using QWidget::QWidget;

    protected:
        void resizeEvent(QResizeEvent*) override {
            if (onHeight) onHeight(height());
        }
    };
    auto* area = new PlayerArea(card);
    area->setObjectName(QStringLiteral("tray-audio-player"));
    m_playback.compact = false;
    auto* player = new QVBoxLayout(area);
    player->setContentsMargins(0, 0, 0, 0);
    player->setSpacing(6);
    player->addStretch();
    QLabel* chip = trayLabel(
        QCoreApplication::translate("AyahTrayCards", "آية %1").arg(formatNumerals(QString::number(m_config.ayah))),
        m_palette.gold, 11, QFont::Bold, card, false);
    chip->setObjectName(QStringLiteral("tray-audio-ayah"));
    QColor chipFill = m_palette.gold;
    chipFill.setAlphaF(0.14);
    chip->setStyleSheet(
        QStringLiteral("border-radius:9px;padding:2px 10px;background:%1;").arg(chipFill.name(QColor::HexArgb)));
    player->addWidget(chip, 0, Qt::AlignHCenter);
    m_playback.chip = chip;
    QLabel* status = trayLabel(QString(), m_palette.muted, 11, QFont::Normal, card, false);
    status->setObjectName(QStringLiteral("tray-audio-status"));
    status->setAlignment(Qt::AlignCenter);
    player->addWidget(status);
    m_playback.status = status;

    // Previous on the left, next on the right, as a player reads.
    auto* controlRow = new QWidget(card);
    controlRow->setLayoutDirection(Qt::LeftToRight);
    auto* controls = new QHBoxLayout(controlRow);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(16);
    controls->addStretch();
    QPointer<AyahActionCarouselOverlay> self(this);
    TrayFaButton::Look playLook;
    playLook.fill = QColor(0xC9, 0xA8, 0x4C);
    playLook.fillTo = QColor(0xAC, 0x89, 0x30);
    playLook.ink = Qt::white;
    playLook.diameter = 56;
    playLook.glyphSize = 20;
    const auto stepLook = [this] {
        TrayFaButton::Look l;
        l.fill = Qt::transparent;
        l.ink = m_palette.gold;
        l.border = m_palette.gold;
        l.border.setAlphaF(0.45);
        l.diameter = 38;
        l.glyphSize = 16;
        return l;
    };
    const auto step = [self](int direction) {
        return [self, direction] {
            if (!self) return;
            if (const auto onStep = self->m_config.onStep) onStep(direction);
        };
    };
    if (m_config.onStep) {
        auto* back = new TrayFaButton(faSolid(0xF048), QCoreApplication::translate("AyahTrayCards", "الآية السابقة"),
                                      stepLook(), step(-1), card);
        back->setObjectName(QStringLiteral("tray-audio-back"));
        controls->addWidget(back);
        m_playback.back = back;
    }
    auto* play = new TrayFaButton(
        faSolid(0xF04B), QCoreApplication::translate("AyahTrayCards", "تشغيل الآية"), playLook,
        [self] {
            if (!self) return;
            auto* service = trayRecitationService();
            if (!service) return;
            const RecitationCardFace face =
                recitationCardFace(service->currentState(), self->m_config.surah, self->m_config.ayah);
            const auto action = face.playsHere ? self->m_config.onPlay : self->m_config.onPauseResume;
            if (action) action();
        },
        card);
    play->setObjectName(QStringLiteral("tray-audio-play"));
    controls->addWidget(play);
    m_playback.play = play;
    if (m_config.onStep) {
        auto* forward = new TrayFaButton(faSolid(0xF051), QCoreApplication::translate("AyahTrayCards", "الآية التالية"),
                                         stepLook(), step(1), card);
        forward->setObjectName(QStringLiteral("tray-audio-forward"));
        controls->addWidget(forward);
        m_playback.forward = forward;
    }
    controls->addStretch();
    player->addWidget(controlRow);
    QLabel* hint = trayLabel(QCoreApplication::translate("AyahTrayCards", "تشغيل الآية المحددة"), m_palette.muted, 10,
                             QFont::Normal, card, false);
    hint->setAlignment(Qt::AlignCenter);
    auto* hintFade = new QGraphicsOpacityEffect(hint);
    hintFade->setOpacity(0.7);
    hint->setGraphicsEffect(hintFade);
    player->addWidget(hint);
    m_playback.hint = hint;
    player->addStretch();
    column->addWidget(area, 1);
    area->onHeight = [self](int h) {
        if (self) self->setPlayerCompact(h < 130);
    };
    refreshPlayback();
    return card;
}

void AyahActionCarouselOverlay::setPlayerCompact(bool compact) {
    if (compact == m_playback.compact || !m_playback.play) return;
    m_playback.compact = compact;
    TrayFaButton::Look look;
    look.fill = QColor(0xC9, 0xA8, 0x4C);
    look.fillTo = QColor(0xAC, 0x89, 0x30);
    look.ink = Qt::white;
    look.diameter = compact ? 44 : 56;
    look.glyphSize = compact ? 16 : 20;
    m_playback.play->setLook(look);
    for (QLabel* l : {m_playback.chip.data(), m_playback.status.data()})
        if (l) {
            QFont f = l->font();
            f.setPixelSize(compact ? 10 : 11);
            l->setFont(f);
        }
    if (m_playback.hint) m_playback.hint->setVisible(!compact);
    refreshPlayback();
}

void AyahActionCarouselOverlay::refreshPlayback() {
    auto* audio = trayRecitationService();
    const QuranAudioPlaybackState state = audio ? audio->currentState() : QuranAudioPlaybackState{};
    if (m_playback.railPlay) {
        const TrayPlaySlotFace face =
            audio ? trayPlaySlotFace(state, m_config.surah, m_config.ayah) : TrayPlaySlotFace{};
        m_playback.railPlay->setGlyph(face.pauseGlyph ? faSolid(0xF04C) : faSolid(0xF04B));
        m_playback.railPlay->setAccessibleName(face.label);
        m_playback.railPlay->setToolTip(face.label);
        m_playback.railPlay->setBusy(face.busy);
    }
    if (!audio || !m_playback.play) return;
    const RecitationCardFace face = recitationCardFace(state, m_config.surah, m_config.ayah);
    if (m_playback.status) m_playback.status->setText(face.status);
    m_playback.play->setGlyph(face.playing ? faSolid(0xF04C) : faSolid(0xF04B));
    m_playback.play->setBusy(face.busy);
    const QString playLabel = face.playing ? QCoreApplication::translate("AyahTrayCards", "إيقاف مؤقت")
                                           : QCoreApplication::translate("AyahTrayCards", "تشغيل الآية");
    m_playback.play->setAccessibleName(playLabel);
    m_playback.play->setToolTip(playLabel);
    const auto stepFace = [&](TrayFaButton* b, bool enabled, std::chrono::seconds by, const QString& hint) {
        if (!b) return;
        b->setEnabled(enabled);
        TrayFaButton::Look l;
        l.fill = Qt::transparent;
        l.ink = enabled ? m_palette.gold : m_palette.muted;
        if (!enabled) l.ink.setAlphaF(0.35);
        l.border = l.ink;
        l.border.setAlphaF(enabled ? 0.45 : 0.3);
        l.diameter = m_playback.compact ? 32 : 38;
        l.glyphSize = m_playback.compact ? 12 : 16;
        b->setLook(l);
        if (face.holdSeeks) {
            b->setHoldAction([by] {
                // A seek is started and not awaited; the card follows the
                // position the engine publishes.
                if (auto* service = trayRecitationService()) startDetached(service->seekBy(by));
            });
            b->setAccessibleDescription(hint);
        } else {
            b->setHoldAction({});
            b->setAccessibleDescription(QString());
        }
    };
    stepFace(m_playback.back, face.canStepBack, std::chrono::seconds(-10),
             QCoreApplication::translate("AyahTrayCards", "رجوع ١٠ ثوانٍ"));
    stepFace(m_playback.forward, face.canStepForward, std::chrono::seconds(10),
             QCoreApplication::translate("AyahTrayCards", "تقديم ١٠ ثوانٍ"));
}
