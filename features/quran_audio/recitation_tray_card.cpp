/*
 * The tray's listening card: a heading, a row naming the chosen reciter, and a player column for
 * the host's ayah. The constructor subscribes to the audio service, and each new state goes
 * through showPlayback() to the player column, if one has been built. Taps go the other way: the
 * card picks an action from the host's current reader actions and leaves the playing to the
 * reader. Without an audio service a short notice takes the player's place.
 */
#include "features/quran_audio/recitation_tray_card.h"

#include "core/services/registry.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran_audio/tray_player_column.h"
#include "ui/widgets/fa_icon.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

// The reciter the user chose in the downloads, else the engine's. An id the
// catalogue no longer knows reads as none rather than taking the card down.
std::optional<Recitation> chosenRecitation(const QuranAudioService* audio) {
    auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>();
    // No catalogue reads the same as an unknown reciter; reciterRow() then shows its general name
    // and microphone.
    if (!provider) return std::nullopt;
    const auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
    // A registered download controller decides even if the engine holds another reciter. The
    // engine is asked only without a controller, and the default id serves when both are absent.
    const QString id =
        downloads ? downloads->selectedReciterId.value() : (audio ? audio->reciterId() : kDefaultQuranReciterId);
    try {
        return provider->getRecitation(id);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ayah tray: the selected reciter is not in the catalogue —" << e.what();
        return std::nullopt;
    }
}

}  // namespace

RecitationTrayCard::RecitationTrayCard(TrayCardHost& host) : TrayCard(host) {
    // The callback holds a bare this, so the subscription kept in m_playback must not outlive the
    // card. A state that arrives before body() has run is ignored by showPlayback().
    if (QuranAudioService* audio = trayRecitationService())
        m_playback = audio->state().subscribe([this](const QuranAudioPlaybackState&) { showPlayback(); });
}

QString RecitationTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString RecitationTrayCard::title() const { return QCoreApplication::translate("AyahTrayCards", "الاستماع"); }

bool RecitationTrayCard::layOut(QVBoxLayout* column, QWidget* card) {
    // The card keeps its own, roomier padding: the player takes what the
    // reciter leaves below him.
    card->setObjectName(QStringLiteral("tray-audio-card"));
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(8);
    column->addWidget(host().heading(
        TrayCardHeading{faRegular(0xF025), title(), recitationCardSubtitle(host().ayahText()), false, nullptr, {}},
        card));
    // The stretch gives the body all the height the heading leaves.
    column->addWidget(body(card), 1);
    return true;
}

QWidget* RecitationTrayCard::body(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QWidget* body = trayCardColumn(parent, &column, 8);
    column->addWidget(reciterRow(body));
    // Reset before the early return below, so a body built without a service does not leave
    // showPlayback() with the column of an earlier build.
    m_player = nullptr;
    if (!trayRecitationService()) {
        QLabel* none = host().label(QCoreApplication::translate("AyahTrayCards", "مشغل التلاوة غير مهيأ"),
                                    host().colours().muted, 12, QFont::Normal, body);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return body;
    }
    TrayPlayerColumn::Actions actions;
    // Goes through the card, so service, face and reader actions are all read at the tap and not
    // fixed when the card is built.
    actions.play = [this] { play(); };
    if (host().readerActions().step)
        // The reader's step as it stands when tapped: the tray may have been
        // given other actions since the card was built.
        actions.step = [this](int direction) {
            // Checked again at the tap, since the actions given meanwhile may have no step.
            if (const auto step = host().readerActions().step) step(direction);
        };
    const TrayCardColours colours = host().colours();
    m_player = new TrayPlayerColumn(host(), host().ayah(), {colours.gold, colours.muted}, actions, body);
    column->addWidget(m_player, 1);
    // A new column would otherwise wait for the next state change before showing what is playing
    // now.
    showPlayback();
    return body;
}

// Each part copes with a missing recitation on its own: the microphone replaces the portrait, a
// general word replaces the name, and the riwayah line is left out.
QWidget* RecitationTrayCard::reciterRow(QWidget* parent) {
    const std::optional<Recitation> recitation = chosenRecitation(trayRecitationService());
    const TrayCardColours colours = host().colours();
    auto* reciter = new QFrame(parent);
    reciter->setObjectName(QStringLiteral("tray-reciter-row"));
    // Selecting by object name keeps the border off the labels and the button inside; the name
    // here must match the one set above.
    reciter->setStyleSheet(QStringLiteral("#tray-reciter-row{border:1px solid %1;border-radius:14px;}")
                               .arg(colours.divider.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(reciter);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    const int portrait = host().narrow() ? 32 : 38;
    // The portrait, or the round microphone where there is none.
    QWidget* face = nullptr;
    if (recitation) {
        auto* image = new ReciterPortraitImage(recitation->id, recitation->imageUrl,
                                               new ReciterAvatarFallback(colours.dark, portrait),
                                               reciterAvatarImageAlignment(std::nullopt), nullptr, reciter);
        image->setClip(ReciterPortraitImage::Clip::circle);
        face = image;
    } else {
        face = new ReciterAvatarFallback(colours.dark, portrait, reciter);
    }
    face->setObjectName(QStringLiteral("tray-reciter-portrait"));
    // Set after both branches, so portrait and microphone take the same square and the names
    // beside them do not shift.
    face->setFixedSize(portrait, portrait);
    row->addWidget(face);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    // An Arabic name that is absent and one that is empty both lead to the general word.
    const QString arabic = recitation && recitation->arabicName && !recitation->arabicName->isEmpty()
                               ? *recitation->arabicName
                               : QCoreApplication::translate("AyahTrayCards", "القارئ");
    QLabel* name = host().label(arabic, colours.text, 14, QFont::Bold, reciter);
    name->setWordWrap(false);
    name->setObjectName(QStringLiteral("tray-reciter-name"));
    names->addWidget(name);
    if (recitation && !recitation->riwayah.isEmpty()) {
        QLabel* riwayah = host().label(recitation->riwayah, colours.muted, 11, QFont::Normal, reciter);
        riwayah->setWordWrap(false);
        names->addWidget(riwayah);
    }
    row->addLayout(names, 1);
    // Without a downloads action there is no button. The action is copied now and stays with the
    // button, unlike play and step, which are read again at each tap.
    if (const std::function<void()> downloads = host().readerActions().audioDownloads) {
        auto* change = new QPushButton(QCoreApplication::translate("AyahTrayCards", "تغيير"), reciter);
        QColor tint = colours.gold;
        tint.setAlphaF(0.1);
        QColor edge = colours.gold;
        edge.setAlphaF(0.2);
        // The border and background need the form of the colour name that carries alpha; the plain
        // name() used for the text would drop it and paint them solid.
        change->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:13px;padding:4px 14px;"
                                             "background:%2;color:%3;font-weight:700;}")
                                  .arg(edge.name(QColor::HexArgb), tint.name(QColor::HexArgb), colours.gold.name()));
        // The row is the connection's context, so the connection ends with it.
        QObject::connect(change, &QPushButton::clicked, reciter, downloads);
        row->addWidget(change);
    }
    return reciter;
}

void RecitationTrayCard::play() {
    QuranAudioService* service = trayRecitationService();
    if (!service) return;
    // The ayah already under way pauses or resumes; any other starts here.
    const TrayReaderActions reader = host().readerActions();
    const RecitationCardFace face = recitationCardFace(service->currentState(), host().surah(), host().ayah());
    // playsHere picks the reader's play action, otherwise pauseResume is taken; an action that is
    // not set makes the tap do nothing.
    if (const auto action = face.playsHere ? reader.play : reader.pauseResume) action();
}

// Called by the subscription and by body(). It reads the service's current state instead of taking
// one as an argument, so both callers get the same face, worked out for the host's present surah
// and ayah.
void RecitationTrayCard::showPlayback() {
    if (!m_player) return;
    if (QuranAudioService* audio = trayRecitationService())
        m_player->showFace(recitationCardFace(audio->currentState(), host().surah(), host().ayah()));
}

void offerRecitationTrayCard(Registry& registry) {
    // Creates the catalogue only if nobody has yet, so cards offered earlier are kept and the
    // order in which cards are offered does not matter here.
    if (!registry.isRegistered<TrayCardCatalog>()) registry.put(std::make_shared<TrayCardCatalog>());
    // Only the recipe is stored; a card is made when the catalogue calls it with a host, which the
    // card then keeps using.
    registry.find<TrayCardCatalog>().offer(QString::fromLatin1(RecitationTrayCard::kKind), [](TrayCardHost& host) {
        return std::make_unique<RecitationTrayCard>(host);
    });
}
