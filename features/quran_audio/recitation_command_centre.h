#pragma once

#include "features/quran_audio/recitation_options_card.h"
#include "features/quran_audio/recitation_passage_card.h"
#include "features/quran_audio/recitation_passage.h"

#include <QPointer>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QuranAudioDownloadController;
class QuranController;
struct Recitation;

// Opens the reciter's downloads page, answered through the registry by the
// recitation routes; while nothing answers, the sheet does not offer the row.
class ReciterDownloadsPage {
public:
    virtual ~ReciterDownloadsPage() = default;
    virtual QCoro::Task<void> open(QWidget* from, Recitation recitation) = 0;
};

// The recitation command centre: the reader's surah with the selected
// reciter at the top, then the passage (a surah range, a thumn, hizb or
// juz, or the page open in the reader), the reciter, the repeat, talqeen
// and speed options (saved the moment they change) and the start of
// recitation with them. The passage and the options are parts of their own
// that hold their state; the sheet lays them out and rebuilds on a change.
class QuranAudioDownloadsSheet : public QWidget {
    Q_OBJECT

public:
    using PlaySurah = std::function<QCoro::Task<void>(int surah)>;
    QuranAudioDownloadsSheet(QuranController& quran, QuranAudioDownloadController& downloads, PlaySurah onPlaySurah,
                             QWidget* parent = nullptr);
    ~QuranAudioDownloadsSheet() override;

    const RecitationPassage& passage() const { return m_passage.passage(); }
    const RecitationOptions& options() const { return m_options.options(); }
    const QList<QuranAudioRange>& pageOffer() const { return m_passage.pageOffer(); }
    int readerPage() const { return m_passage.readerPage(); }
    QString surahName(int surah) const { return m_passage.surahName(surah); }

    QCoro::Task<void> startConfiguredPlayback();
    QCoro::Task<void> pickReciter();
    void anchorSelectionToReciter();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void readStartState();
    // Every change of the sheet's state goes through here: it rebuilds.
    void changeState(const std::function<void()>& change);
    // The page's passage with the passage repeat on, saved.
    void repeatPage();
    void rebuildBody();
    QWidget* buildCommandCenter();
    QWidget* reciterRow(const Recitation& recitation);

    QuranController& m_quran;
    QuranAudioDownloadController& m_downloads;
    PlaySurah m_onPlaySurah;
    RecitationPassageCard m_passage;
    RecitationOptionsCard m_options;
    void colourHeader();
    QWidget* m_handle = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_divider = nullptr;
    QScrollArea* m_scroll = nullptr;
    // Brings a rebuilt body back to where the old one was scrolled once its
    // layout has given the scroll bar the range to hold that place.
    QMetaObject::Connection m_scrollRestore;
    QWidget* m_body = nullptr;
    std::vector<Subscription> m_watch;
};

// Opens the command centre over the context's window with the registered
// reading controller and downloads; completes when it closed.
QCoro::Task<void> showRecitationCommandCentre(QWidget* context, QuranAudioDownloadsSheet::PlaySurah onPlaySurah);

// Plays a whole surah with the selected reciter as the sheet's panel asks:
// a broken copy is refused, a running download without a playable copy goes
// first in the queue, and failures are said in toasts.
QCoro::Task<void> playSurahFromDownloads(QPointer<QWidget> context, int surah);
