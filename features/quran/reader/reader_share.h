#pragma once

#include "features/share/dhikr_cards.h"
#include "features/share/mushaf_card_model.h"
#include "features/share/share_glass_menu.h"
#include "features/share/share_studio_theme.h"
#include "ui/widgets/overlay_host.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MushafPalette;
class QLabel;

// How a surah leaves the reader: its pages as separate pictures, or one PDF.
enum class SurahExportChoice { images, pdf };

// The share screens' colours from the reader chrome of the palette in
// force, built anew at each call so it follows the palette and the theme.
ShareStudioTheme readerShareTheme();

// The rows of the ayah share menu and its title ("مشاركة المقطع" for a
// passage: the flag alone decides).
QList<share_menu::GlassMenuAction<ShareChoice>> ayahShareActions();
QString ayahShareTitle(bool passage);
QCoro::Task<std::optional<ShareChoice>> showAyahShareSheet(QWidget* context, std::optional<QRect> anchor,
                                                           bool passage = false);

// The longest surah offered as separate pictures; longer ones go as a PDF.
inline constexpr int kSurahImagesMost = 12;
QString surahExportTitle(const QString& surahName);
// Two lines: the page count in Arabic-Indic digits with its unit, then what
// one export holds.
QString surahExportNote(int pageCount);
QList<share_menu::GlassMenuAction<SurahExportChoice>> surahExportActions(int pageCount);
QCoro::Task<std::optional<SurahExportChoice>> showSurahExportSheet(QWidget* context, int pageCount, QString surahName);

// The card over the window while an ayah card or a surah is prepared: a
// dimming scrim that takes every click, and a card with a turning ring over
// the message. It has no cancel; its owner dismisses it on every path. One
// object serves one show-to-dismiss cycle.
class ExportProgressOverlay {
public:
    ExportProgressOverlay(QWidget* context, ShareStudioTheme theme);
    ~ExportProgressOverlay();
    ExportProgressOverlay(const ExportProgressOverlay&) = delete;
    ExportProgressOverlay& operator=(const ExportProgressOverlay&) = delete;

    // Shows the card, or only changes its message when it is up.
    void show(const QString& message);
    void update(const QString& message);
    void dismiss();

    bool shown() const;
    QWidget* widget() const;
    Observable<QString> message{QString()};

private:
    QPointer<QWidget> m_context;
    ShareStudioTheme m_theme;
    OverlayEntryRef m_entry;
    QPointer<QLabel> m_label;
    Subscription m_follow;
};
std::unique_ptr<ExportProgressOverlay> readerExportProgress(QWidget* context);

// The studio for an ayah or passage card in a draggable sheet; completes
// when the sheet closes. `options` none starts from the studio's own look.
QCoro::Task<void> showAyahImageStudio(QWidget* context, std::optional<MushafCardOptions> options, QString shareText,
                                      const MushafPalette& palette, QString fileStem, MushafCardSubject subject);
// Shares the card at once with the stored look, or opens the studio when
// asked to or while no look is stored yet (the studio stores it on its first
// export). Tells "تعذّرت مشاركة الصورة" when the card cannot be made or
// handed on.
QCoro::Task<void> shareAyahCard(QWidget* context, std::optional<QRect> anchor, bool openStudio, QString shareText,
                                const MushafPalette& palette, QString fileStem, MushafCardSubject subject);

// The reader's whole share of an ayah, or of a passage when `last` is after
// `first`: the menu at `anchor`, then the text, the card or the studio.
// `texts` are the ayahs' Arabic texts in order. A `context` that goes while
// a step waits ends it quietly.
struct ReaderShareRequest {
    int surah = 1;
    int first = 1;
    std::optional<int> last;
    QString surahName;
    QStringList texts;
    std::optional<QRect> anchor;
    bool passage = false;
    // Told true while the card's subject is prepared and false after.
    std::function<void(bool)> busy;
};
// True when a choice was made and carried out (a passage's selection can
// then be cleared).
QCoro::Task<bool> shareReaderAyahs(QPointer<QWidget> context, ReaderShareRequest request);
// The same started without waiting, as a tray button does.
void startReaderShare(QPointer<QWidget> context, ReaderShareRequest request);
// The file stem of an ayah or passage card: "name-5" or "name-5-7".
QString readerShareFileStem(const QString& surahName, int first, std::optional<int> last);

// Exports a surah from the reader: asks pictures or PDF, prepares it under
// the progress card (page by page for pictures) and hands the files on.
QCoro::Task<void> exportReaderSurah(QPointer<QWidget> context, int surah, QString surahName);
