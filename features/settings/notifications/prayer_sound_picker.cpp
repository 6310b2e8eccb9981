/*
 * Shows a sheet of sounds to choose from, lets the user hear them and downloads voices that are
 * not yet on the device. Rows are rebuilt from the store, the current choice and the sheet's own
 * preview and failure state, so handlers change that state and then call for a rebuild instead of
 * editing a row. A tap on a row runs the selection, which downloads first if it must, reports the
 * choice and closes the sheet. A tap on the preview control runs a separate coroutine on the one
 * player that the previews share. Both can outlive the sheet, so they look at a guarded pointer
 * after they wait.
 */
#include "features/settings/notifications/prayer_sound_picker.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhan/adhan_voice_store.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/session_safe_audio_player.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

using notification_kit::textStyle;

namespace {

// The one id that canPreview turns down before it looks at files or the store.
const QString kSystemId = QStringLiteral("system_notification");

}  // namespace

// ----- marks

SoundOptionMarks::SoundOptionMarks(State state, std::function<void()> onPreview, QWidget* parent)
    : QWidget(parent), m_state(state), m_onPreview(std::move(onPreview)) {
    setObjectName(QStringLiteral("soundOptionMarks"));
    setFixedSize(sizeHint());
    // Progress that is present but still zero has no share to draw, so a turning arc stands in for
    // it. The state never changes after construction: once progress rises, a rebuild brings new
    // marks without this timer.
    if (m_state.progress && *m_state.progress <= 0) {
        auto* spin = new QTimer(this);
        connect(spin, &QTimer::timeout, this, [this] {
            // 30 degrees every 50 ms makes twelve steps, or about 600 ms, for a full turn; the
            // modulo keeps the angle below 360.
            m_spin = (m_spin + 30) % 360;
            update();
        });
        spin->start(50);
    }
}

// Slots and gaps add up to 79 by 28. The same 16, 8, 25, 8 and 22 are repeated in previewRect and
// paintEvent, so a change to one width must be made in all three.
QSize SoundOptionMarks::sizeHint() const { return {16 + 8 + 25 + 8 + 22, 28}; }

// Painting and hit testing both use this rectangle, so the control is pressed just where it is
// drawn. At a width of 79 it starts at x = 24 from left to right, and at 79 - 24 - 25 = 30 from
// right to left.
QRect SoundOptionMarks::previewRect() const {
    // In reading order: download mark, preview, gap, check.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int start = 16 + 8;
    return rtl ? QRect(width() - start - 25, 0, 25, height()) : QRect(start, 0, 25, height());
}

void SoundOptionMarks::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Turns a distance from the reading start into a rectangle. The check slot starts at 57 and is
    // 22 wide: x is 57 from left to right, and 79 - 57 - 22 = 0 from right to left.
    const auto place = [&](int start, int width) {
        return rtl ? QRectF(this->width() - start - width, 0, width, height()) : QRectF(start, 0, width, height());
    };
    const QRectF download = place(0, 16);
    // A running download takes the slot before the glyph is considered, so the two are never drawn
    // over each other.
    if (m_state.progress) {
        const QRectF ring = QRectF(download.center() - QPointF(7, 7), QSizeF(14, 14));
        p.setPen(QPen(AppColors::gold(0.25), 2));
        p.drawEllipse(ring);
        p.setPen(QPen(AppColors::gold(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. Starting
        // at 90 * 16 with a negative span fills clockwise from the top: progress 0.25 gives -1440,
        // a quarter turn. Values above 1 are cut to a full ring.
        if (*m_state.progress > 0)
            p.drawArc(ring, 90 * 16, -static_cast<int>(360 * 16 * std::min(1.0, *m_state.progress)));
        else
            p.drawArc(ring, -m_spin * 16, 90 * 16);
    } else if (m_state.downloadable && !m_state.installed) {
        FaIcon::paint(p, download, faSolid(0xF019), 13, AppColors::gold(0.7));
    }
    if (m_state.canPreview)
        FaIcon::paint(p, previewRect(), faSolid(m_state.previewing ? 0xF04D : 0xF04B), 13,
                      AppColors::gold(m_state.previewing ? 1.0 : 0.5));
    if (m_state.selected) FaIcon::paint(p, place(16 + 8 + 25 + 8, 22), faSolid(0xF00C), 22, AppColors::gold());
}

void SoundOptionMarks::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from the row, whose tap would select the sound, and makes this
    // widget receive the release. Elsewhere the press is ignored and goes on to the parent.
    if (m_state.canPreview && previewRect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    event->ignore();
}

void SoundOptionMarks::mouseReleaseEvent(QMouseEvent* event) {
    // The preview starts on release and only if the pointer is still over the control, so dragging
    // away cancels it.
    if (m_state.canPreview && previewRect().contains(event->position().toPoint())) {
        event->accept();
        if (m_onPreview) m_onPreview();
        return;
    }
    event->ignore();
}

// ----- sheet

PrayerSoundPickerSheet::PlayerFactory PrayerSoundPickerSheet::defaultPlayers() {
    return [] { return std::unique_ptr<AudioPlayer>(std::make_unique<SessionSafeAudioPlayer>()); };
}

// The request is moved into m_request before m_shown copies its options. That holds because
// m_request is declared first in the class; swapping the two members would read an unset request.
PrayerSoundPickerSheet::PrayerSoundPickerSheet(PrayerSoundPickerRequest request, AdhanVoiceStore& store,
                                               PlayerFactory players, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_store(store), m_shown(m_request.options) {
    setObjectName(QStringLiteral("prayerSoundPickerSheet"));
    // An empty factory falls back to the default one, so m_player is filled either way.
    m_player = players ? players() : defaultPlayers()();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title =
        new SettingsText(m_request.title, textStyle(20, 800), [](const QWidget* w) { return settingsTextColor(w); });
    m_count =
        new SettingsText(countText(), textStyle(13, 400), [](const QWidget* w) { return AppColors::mutedText(w); });
    auto* subtitle = new SettingsText(m_request.subtitle, textStyle(13, 400),
                                      [](const QWidget* w) { return AppColors::mutedText(w); });
    auto* heading = notification_kit::column({title, notification_kit::gap(4), subtitle, m_count});
    heading->layout()->setContentsMargins(24, 0, 24, 0);

    m_rows = new SettingsObserver([this] { return buildRows(); });
    // Download progress and store changes rebuild the rows without a call from the sheet. Preview,
    // failure and list changes are the sheet's own state and need rebuild().
    m_rows->watch(m_store.progress)->watch(m_store.revision);

    auto* panel = new NotificationPanel({heading, notification_kit::gap(16), m_rows}, true, QMargins(16, 16, 16, 16));
    layout->addWidget(panel);
    layout->addStretch(1);

    // The catalogue is read anew only if the caller can supply a new list and some option is a
    // downloadable voice; a list of bundled sounds alone starts no request.
    bool anyVoice = false;
    for (const auto& option : m_shown) anyVoice = anyVoice || option.isDownloadableVoice;
    if (m_request.liveOptions && anyVoice) startDetached(refreshCatalog());
}

// Defined here because the header only forward-declares AudioPlayer, and the unique_ptr needs the
// full type to delete it.
PrayerSoundPickerSheet::~PrayerSoundPickerSheet() = default;

QString PrayerSoundPickerSheet::noVoiceServerText() {
    return QCoreApplication::translate("PrayerSoundPicker",
                                       "لا يتوفر خادم الأصوات في هذه النسخة، فلا يمكن تنزيل هذا الصوت.");
}

QString PrayerSoundPickerSheet::countText() const {
    // Under the subtitle, on a line of its own.
    return QCoreApplication::translate("PrayerSoundPicker", "%1 اسحب القائمة لرؤية المزيد.")
        .arg(NotificationStatus::voicesAvailable(static_cast<int>(m_shown.size())));
}

bool PrayerSoundPickerSheet::canPreview(const AdhanSoundOption& option) const {
    if (option.id == kSystemId) return false;
    if (option.isDownloadableVoice) {
        // Heard from its file once installed, else from the server's preview.
        return m_store.localFor(option.id).has_value() || m_store.previewUri(option.id).has_value();
    }
    return option.assetPath.has_value() && option.soundResource.has_value();
}

// Finds a row by the "soundId" property that buildRows sets. Null means that no content has been
// built or that no shown option has this id.
SettingsRow* PrayerSoundPickerSheet::rowFor(const QString& id) const {
    if (!m_rows || !m_rows->content()) return nullptr;
    for (auto* row : m_rows->content()->findChildren<SettingsRow*>())
        if (row->property("soundId").toString() == id) return row;
    return nullptr;
}

QWidget* PrayerSoundPickerSheet::buildRows() {
    QList<QWidget*> rows;
    const auto& progress = m_store.progress.value();
    for (const AdhanSoundOption& option : m_shown) {
        SoundOptionMarks::State state;
        state.selected = option.id == m_request.current.id;
        state.previewing = m_previewing == option.id;
        // Bundled sounds count as installed, so they get no download mark and no download note.
        state.installed =
            !option.isDownloadableVoice || m_store.isInstalled(option.id) || m_store.localFor(option.id).has_value();
        // Being in the map is what marks a running download, even at 0. A missing id must leave
        // the optional empty, or the row would show a ring and refuse taps.
        if (progress.contains(option.id)) state.progress = progress.value(option.id);
        // A voice that no server can bring offers neither download nor
        // preview: the row says why and does nothing.
        const bool unreachable =
            option.isDownloadableVoice && !state.installed && !state.progress && !m_store.hasServer();
        // This stays true for a voice already installed; the marks check the installed flag as
        // well before drawing the download glyph.
        state.downloadable = option.isDownloadableVoice && !unreachable;
        state.canPreview = !unreachable && canPreview(option);

        std::optional<QString> note;
        if (option.isDownloadableVoice) {
            if (unreachable) {
                note = noVoiceServerText();
            } else {
                const auto entry = m_store.entryFor(option.id);
                note = NotificationStatus::voiceDownloadNote(
                    state.installed, state.progress, m_failed.contains(option.id),
                    entry ? std::optional<qint64>(entry->audio.bytes) : std::nullopt);
            }
        }
        std::optional<QString> subtitle;
        if (option.subtitle && note)
            subtitle = *option.subtitle + QLatin1Char('\n') + *note;
        else if (option.subtitle)
            subtitle = option.subtitle;
        else if (note)
            subtitle = note;

        // While a download runs the row stays enabled but its tap does nothing, so a second tap
        // cannot start the same download again.
        const bool downloading = state.progress.has_value();
        // The option is captured by value because the callback runs long after this loop, when
        // m_shown may have been replaced.
        auto* marks = new SoundOptionMarks(state, [this, option] { startDetached(togglePreview(option)); });
        auto* row = new SettingsRow(SettingsRowOptions{
            .title = formatNumerals(option.label),
            .subtitle = subtitle,
            .trailing = marks,
            .onTap =
                [this, option, downloading] {
                    if (!downloading) startDetached(select(option));
                },
            .enabled = !unreachable,
        });
        row->setProperty("soundId", option.id);
        rows.append(row);
    }
    return new SettingsGroup(SettingsGroupOptions{.rows = rows});
}

// The count is refreshed together with the rows, since both depend on m_shown.
void PrayerSoundPickerSheet::rebuild() {
    if (m_count) m_count->setText(countText());
    if (m_rows) m_rows->rebuild();
}

QCoro::Task<void> PrayerSoundPickerSheet::refreshCatalog() {
    QPointer<PrayerSoundPickerSheet> alive(this);
    const bool fresh = co_await m_store.refreshCatalog();
    // The order matters: the sheet may be gone after the wait, so alive is tested before m_request
    // is read. If nothing fresh came, the list already shown stays.
    if (!fresh || !alive || !m_request.liveOptions) co_return;
    m_shown = m_request.liveOptions();
    rebuild();
}

// Takes the option by value, as the coroutine can outlast the row that started it. A result of
// false from switchPreview ends it before anything is loaded.
QCoro::Task<void> PrayerSoundPickerSheet::togglePreview(AdhanSoundOption option) {
    QPointer<PrayerSoundPickerSheet> alive(this);
    QPointer<AudioPlayer> player(m_player.get());
    const bool play =
        co_await notification_kit::switchPreview(this, *m_player, m_previewing, option.id, [this] { rebuild(); });
    if (!play) co_return;
    try {
        std::optional<AudioSource> source;
        if (option.isDownloadableVoice) {
            // A local file is preferred, so an installed voice is heard without using the server.
            if (const auto local = m_store.localFor(option.id))
                source = AudioSource::file(local->audioPath);
            else if (const auto uri = m_store.previewUri(option.id))
                source = AudioSource::url(*uri);
        } else if (option.assetPath) {
            source = AudioSource::asset(*option.assetPath);
        }
        // Throwing sends a missing source down the same path as a failed load: the preview state
        // is cleared and the user is told.
        if (!source) throw AudioPlayerException(0, QStringLiteral("no file to preview for ") + option.id);
        co_await player->load(*source);
        if (!alive || !player) co_return;
        co_await player->play();
        co_await notification_kit::untilPlaybackEnds(player);
        if (!alive) co_return;
        // The user may have moved to another sound by now; only the preview that still belongs to
        // this option is cleared, or the newer one would lose its mark.
        if (m_previewing == option.id) {
            m_previewing.reset();
            rebuild();
        }
    } catch (const AudioInterruptedException&) {
        // Another preview or a stop took the player; that one shows now.
    } catch (...) {
        if (alive && m_previewing == option.id) {
            m_previewing.reset();
            rebuild();
            // Never a silent failure: the user hears nothing, so is told.
            AppToast::show(this,
                           QCoreApplication::translate("PrayerSoundPicker", "تعذّر تشغيل «%1»: الملف غير موجود.")
                               .arg(formatNumerals(option.label)),
                           faSolid(0xF6A9));
        }
        // The error is passed on even when the sheet is gone or another preview has taken over;
        // only the reset and the message depend on those checks.
        throw;
    }
}

// Bundled sounds and installed voices go straight to the callback. Other voices must download
// first, and the choice is reported only if that succeeds.
QCoro::Task<void> PrayerSoundPickerSheet::select(AdhanSoundOption option) {
    QPointer<PrayerSoundPickerSheet> alive(this);
    const bool installed = m_store.isInstalled(option.id) || m_store.localFor(option.id).has_value();
    if (option.isDownloadableVoice && !installed) {
        // The row is disabled then; a server taken away while the sheet is
        // open still gets no request.
        if (!m_store.hasServer()) {
            AppToast::show(this, noVoiceServerText(), faSolid(0xF0C2));
            co_return;
        }
        // Clears an earlier failure before the retry, so the row does not go on showing it during
        // the new download.
        m_failed.remove(option.id);
        rebuild();
        const bool ok = co_await m_store.download(option.id);
        if (!alive) co_return;
        if (!ok) {
            // The sheet stays open with the failure noted on the row, and the earlier choice
            // stands, so the user can try again or pick another sound.
            m_failed.insert(option.id);
            rebuild();
            co_return;
        }
    }
    if (m_request.onSelected) m_request.onSelected(option);
    // The callback may have destroyed the sheet, so alive is tested once more. The chosen id is
    // handed over as the sheet's result.
    if (alive) SmoothDraggableSheet::close(this, QVariant(option.id));
}

QCoro::Task<void> showPrayerSoundPicker(QWidget* context, PrayerSoundPickerRequest request) {
    AdaptiveSheetOptions options;
    // The builder keeps the request for itself and gives each sheet a copy, so it does not depend
    // on the caller's object after this function suspends.
    options.builder = [request = std::move(request)](QWidget*) -> QWidget* {
        return new PrayerSoundPickerSheet(request, AdhanVoiceStore::instance(),
                                          PrayerSoundPickerSheet::defaultPlayers());
    };
    options.minSize = 0.48;
    options.maxSize = 0.94;
    co_await showAdaptiveSheet(context, 0.78, std::move(options));
}
