// The reciter: the row that shows the selected one, its picker, and keeping
// the passage within what the chosen recitation has.
#include "features/quran_audio/recitation_command_centre.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/recitation_command_centre_internal.h"
#include "features/quran_audio/recitation_picker_body.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran_audio/reciter_portraits.h"
#include "features/quran_audio/recitation_views.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Builds the tile for the given recitation: avatar, name, a line on what it supports, and a
// chevron. The name falls back to the recitation id when there is no Arabic name, so the tile and
// its accessible name have some text to show. The colours are read from the sheet once, here, so a
// tile keeps them until it is built again.
QWidget* QuranAudioDownloadsSheet::reciterRow(const Recitation& recitation) {
    const auto inks = recitation_centre::SheetInks::of(this);
    QPointer<QuranAudioDownloadsSheet> self(this);
    // The tap goes through a guarded pointer, because the action is stored in the tile and must
    // not reach a sheet that has been destroyed. pickReciter is a coroutine, so it is started
    // detached and the tap returns at once.
    auto* tile = new RecitationTile(
        [self] {
            if (self) startDetached(self->pickReciter());
        },
        inks.optionsFill(), inks.hairline, 18);
    tile->setObjectName(QStringLiteral("reciterRow"));
    tile->setFocusPolicy(Qt::StrongFocus);
    const QString name = recitation.arabicName.value_or(recitation.id);
    tile->setAccessibleName(name);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* avatar = new ReciterAvatar(recitation.id, reciterArtAssetPath(recitation.id), name, recitation.imageUrl,
                                     recitationGold(), inks.optionsFill());
    // Without this the avatar would take the press itself, and a tap on the picture would not
    // reach the tile under it.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    QLabel* nameLabel = recitationLabel(name, 14.5, 800, inks.ink);
    nameLabel->setObjectName(QStringLiteral("reciterName"));
    text->addWidget(nameLabel);
    QLabel* riwayah =
        recitationLabel(recitation.riwayah + QStringLiteral(" · ") +
                            (recitation.hasAyahTimings()
                                 ? QCoreApplication::translate("RecitationCommandCentre", "يدعم التحديد آية بآية")
                                 : QCoreApplication::translate("RecitationCommandCentre", "تشغيل السورة فقط")),
                        12, 500, inks.muted, true);
    riwayah->setObjectName(QStringLiteral("reciterRiwayah"));
    text->addWidget(riwayah);
    row->addLayout(text, 1);
    row->addWidget(new FaIcon(faSolid(0xF053), 11, inks.muted));
    return tile;
}

// Opens the picker, waits for a choice, hands it to the download controller and then fits the
// passage to the new recitation. It ends at once when the list of recitations is empty, so no
// empty picker appears.
QCoro::Task<void> QuranAudioDownloadsSheet::pickReciter() {
    const QList<Recitation> list = m_downloads.recitations.value();
    if (list.isEmpty()) co_return;
    // The picker may stay open for a long time and the sheet can be destroyed meanwhile. The guard
    // and the local reference to the controller are taken before the first wait, so that what
    // follows need not read a member through a dead object.
    QPointer<QuranAudioDownloadsSheet> self(this);
    QuranAudioDownloadController& downloads = m_downloads;
    const QString selected = downloads.selectedReciterId.value();
    // The provider is optional here: without it the rows are still built, only with no mark for
    // new recitations.
    auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>();
    const auto inks = recitation_centre::SheetInks::of(this);
    QList<recitation_centre::PickerRow> rows;
    for (const Recitation& r : list) {
        // The subtitle is gathered in parts, so an absent mark leaves no stray separator. A new
        // recitation with 60 surahs and no ayah timings gives three parts: the new mark,
        // "incomplete (60 of 114)", and its riwayah followed by "surah only". A complete, older
        // one gives the last part alone.
        QStringList parts;
        if (provider && provider->isNewRecitation(r.id))
            parts << QCoreApplication::translate("RecitationCommandCentre", "جديد");
        if (r.isIncomplete())
            parts << QCoreApplication::translate("RecitationCommandCentre", "غير مكتمل (%1 من %2)")
                         .arg(formatNumerals(QString::number(r.availableSurahs.size())),
                              formatNumerals(QStringLiteral("114")));
        parts << r.riwayah + QStringLiteral(" · ") +
                     (r.hasAyahTimings() ? QCoreApplication::translate("RecitationCommandCentre", "آية بآية")
                                         : QCoreApplication::translate("RecitationCommandCentre", "سورة فقط"));
        const QString name = r.arabicName.value_or(r.id);
        const QString subtitle = parts.join(QStringLiteral(" · "));
        const bool isSelected = r.id == selected;
        // The builder is kept in the row and outlives this pass of the loop, so it captures the
        // recitation, both texts, the selection flag and the colours by value. References to r,
        // name or subtitle would dangle once the pass ends.
        rows << recitation_centre::PickerRow{r.id, {name}, [r, name, subtitle, isSelected, inks] {
                                                 auto* face = new QWidget;
                                                 // The face and its portrait let mouse events
                                                 // through, so that a press lands on the widget that
                                                 // holds them.
                                                 face->setAttribute(Qt::WA_TransparentForMouseEvents);
                                                 auto* row = new QHBoxLayout(face);
                                                 row->setContentsMargins(0, 0, 0, 0);
                                                 row->setSpacing(12);
                                                 auto* portrait = new ReciterPortrait(
                                                     r, {.size = 48, .radius = 14, .selected = isSelected});
                                                 portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
                                                 row->addWidget(portrait);
                                                 auto* text = new QVBoxLayout;
                                                 text->setSpacing(2);
                                                 text->addWidget(recitationLabel(name, 14.5, 800, inks.ink));
                                                 text->addWidget(recitationLabel(subtitle, 12, 500, inks.muted, true));
                                                 row->addLayout(text, 1);
                                                 return face;
                                             }};
    }
    // The list of rows is copied into the sheet's builder, which therefore does not depend on this
    // coroutine's own copy.
    QCoro::Task<QVariant> picker = AppModalBottomSheet::show(
        [rows](QWidget*) -> QWidget* {
            return new recitation_centre::PickerBody(
                QCoreApplication::translate("RecitationCommandCentre", "اختر القارئ"), QString(), rows);
        },
        this, [](const QWidget* context) { return recitation_centre::pickerHeight(context, 0.82, 0.76, 0.72); });
    const QVariant chosen = co_await std::move(picker);
    // An invalid or empty result leaves the selection as it was. The same holds when the sheet
    // went away while the picker was open: the choice is then dropped.
    if (!self || !chosen.isValid() || chosen.toString().isEmpty()) co_return;
    QCoro::Task<void> select = downloads.selectReciter(chosen.toString());
    co_await std::move(select);
    // This must follow the finished selection, since anchorSelectionToReciter asks the controller
    // which recitation is selected and would otherwise fit the passage to the earlier one. The
    // sheet is tested again because it may have gone during the second wait.
    if (self) self->anchorSelectionToReciter();
}

// Passes the recitation now selected to the passage. An empty id stands for no selected
// recitation, and the passage is then left untouched.
void QuranAudioDownloadsSheet::anchorSelectionToReciter() {
    const Recitation recitation = m_downloads.selectedRecitation();
    if (!recitation.id.isEmpty()) m_passage.anchorTo(recitation);
}
