/*
 * Builds the recitation band and keeps it in step with the audio engine. The constructor
 * subscribes to the open flag, the name of the surah being read and the engine's state, and each
 * change runs refresh(), which works out the whole band anew. Clicks do not touch the labels: they
 * start a task or set the open flag, and the change comes back through the subscriptions. The
 * engine may be null, and the band then says so and shows no times.
 */
#include "features/quran/reader/reader_player_band.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/round_glyph_button.h"
#include "features/quran/controller/quran_controller.h"
#include "features/quran/reader/mini_player_progress_row.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/quran_audio/quran_audio_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// An error counts as under way, so the band stays up to show its message.
bool under_way(QuranPlaybackStatus status) {
    return status != QuranPlaybackStatus::idle && status != QuranPlaybackStatus::completed;
}

}  // namespace

ReaderPlayerBand::ReaderPlayerBand(QuranController& quran, QuranAudioService* audio, QWidget* parent)
    : QWidget(parent), m_quran(quran), m_audio(audio) {
    setObjectName(QStringLiteral("readerPlayerBand"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // The callbacks hold a guarded pointer and do nothing once the band is gone.
    QPointer<ReaderPlayerBand> self(this);
    m_play = new AdaptiveIconButton(
        faSolid(0xF04B),
        [self] {
            if (!self || !self->m_audio) return;
            // An active recitation is toggled even if it is of another surah than the one being
            // read; the surah number matters only when nothing is under way, and one below 1
            // starts nothing.
            if (self->active())
                startDetached(mushaf_ayah_actions::toggleAudioPauseResume(QPointer<QWidget>(self.data())));
            else if (const int surah = self->m_quran.currentSurahNumber.value(); surah >= 1)
                startDetached(mushaf_ayah_actions::playWholeSurah(QPointer<QWidget>(self.data()), surah));
        },
        QStringLiteral("استمع إلى السورة"), 14, 34, {}, this);
    m_play->setObjectName(QStringLiteral("readerPlayerPlay"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("readerPlayerTitle"));
    QFont f(AppFonts::interface);
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    m_title->setFont(f);
    m_close = new AdaptiveIconButton(
        faSolid(0xF00D),
        [self] {
            if (self) self->open.set(false);
        },
        QStringLiteral("إغلاق"), 13, 30, {}, this);
    m_close->setObjectName(QStringLiteral("readerPlayerClose"));
    line->addWidget(m_play);
    line->addWidget(m_title, 1);
    line->addWidget(m_close);
    column->addLayout(line);
    m_progress = new MiniPlayerProgressRow(this);
    column->addWidget(m_progress);
    if (m_audio)
        m_progress->setOnSeek([self](qint64 ms) {
            if (self && self->m_audio) startDetached(self->m_audio->seekToPosition(std::chrono::milliseconds(ms)));
        });
    auto again = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(open.subscribe(again));
    m_subscriptions.push_back(m_quran.currentSurahName.subscribe(again));
    if (m_audio) m_subscriptions.push_back(m_audio->state().subscribe(again));
    // The first call settles the visibility at once. The owner cannot have set onWantedChanged
    // yet, so a band created during a recitation shows without that call.
    refresh();
}

// A status under way is not enough: the surah number must be set too, and refresh() relies on that
// when it dereferences it.
bool ReaderPlayerBand::active() const {
    if (!m_audio) return false;
    const QuranAudioPlaybackState& s = m_audio->currentState();
    return s.surahNumber && under_way(s.status);
}

void ReaderPlayerBand::setColours(bool dark, const QColor& accent, const QColor& text, const QColor& track) {
    m_accent = accent;
    m_play->setGlyphColor(accent);
    m_close->setGlyphColor(dark ? QColor(255, 255, 255, 170) : text);
    // The colour is written with its alpha, which the plain name() would drop.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    m_progress->setColours(track, text, accent);
}

void ReaderPlayerBand::refresh() {
    const bool playing = m_audio && m_audio->currentState().status == QuranPlaybackStatus::playing;
    m_play->setGlyph(faSolid(playing ? 0xF04C : 0xF04B));
    m_play->setToolTip(active() ? (playing ? QStringLiteral("إيقاف مؤقت") : QStringLiteral("متابعة"))
                                : QStringLiteral("استمع إلى السورة"));
    // While a recitation is under way wanted() stays true whatever the open flag says, so closing
    // would have no effect and the button is hidden.
    m_close->setVisible(!active());
    QString title;
    if (!m_audio) {
        title = QStringLiteral("مشغل التلاوة غير مهيأ");
    } else if (active()) {
        const QuranAudioPlaybackState& s = m_audio->currentState();
        if (s.status == QuranPlaybackStatus::error && s.errorMessage) {
            title = *s.errorMessage;
        } else {
            QString name = m_quran.currentSurahName.value();
            // Looked up by number, because the surah recited may differ from the one on the page.
            for (const SurahModel& surah : m_quran.surahs.value())
                if (surah.num == *s.surahNumber) name = surah.nameAr;
            title = QStringLiteral("سورة ") + name;
            if (s.ayahNumber) title += QStringLiteral(" · الآية ") + QString::number(*s.ayahNumber);
        }
    } else {
        const QString name = m_quran.currentSurahName.value();
        title = name.isEmpty() ? QStringLiteral("التلاوة") : QStringLiteral("سورة ") + name;
    }
    // Runs over the finished title, so the ayah number and any digits in an error message take the
    // same numerals.
    m_title->setText(formatNumerals(title));
    if (m_audio && active()) {
        const QuranAudioPlaybackState& s = m_audio->currentState();
        m_progress->setTimes(s.position, s.duration, s.progress());
    } else {
        m_progress->setTimes(std::nullopt, std::nullopt, 0);
    }
    const bool shown = wanted();
    setVisible(shown);
    // Compared with the last wanted value rather than isVisible(), which is also false while a
    // parent is hidden. The callback thus runs on a real change and not on every engine update.
    if (shown != m_shown) {
        m_shown = shown;
        if (onWantedChanged) onWantedChanged();
    }
}
