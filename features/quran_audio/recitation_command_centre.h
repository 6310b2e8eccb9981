#pragma once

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
// recitation with them.
class QuranAudioDownloadsSheet : public QWidget {
    Q_OBJECT

public:
    using PlaySurah = std::function<QCoro::Task<void>(int surah)>;
    QuranAudioDownloadsSheet(QuranController& quran, QuranAudioDownloadController& downloads, PlaySurah onPlaySurah,
                             QWidget* parent = nullptr);
    ~QuranAudioDownloadsSheet() override;

    const RecitationPassage& passage() const { return m_passage; }
    const RecitationOptions& options() const { return m_options; }
    const QList<QuranAudioRange>& pageOffer() const { return m_pageOffer; }
    int readerPage() const { return m_readerPage; }

    QCoro::Task<void> startConfiguredPlayback();
    QCoro::Task<void> pickReciter();
    QCoro::Task<void> pickSurah();
    QCoro::Task<void> pickStructuredSegment(QuranAudioSegmentMode mode);
    QCoro::Task<void> resolveStructuredSegment(QuranAudioSegmentMode mode, int number);
    void anchorSelectionToReciter();
    void rejectTypedAyah(TypedAyahProblem problem);
    QString surahName(int surah) const;
    int ayahCountFor(int surah) const;
    void setSegmentMode(QuranAudioSegmentMode mode);
    void nudgeAyah(int step, bool isFirst);
    void setTypedAyah(int ayah, bool isFirst);
    void repeatPage();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void readStartState();
    QCoro::Task<void> readPageOffer();
    // Every change of the sheet's state goes through here: it rebuilds.
    void changeState(const std::function<void()>& change);
    void rebuildBody();
    QWidget* buildCommandCenter();
    QWidget* rangeCard(const Recitation& recitation, int ayahCount);
    QWidget* ayahStepper(const QString& label, int value, bool isFirst, bool dimmed, int ayahCount);
    QWidget* pageRepeatRow();
    QWidget* reciterRow(const Recitation& recitation);
    QWidget* optionsCard(const Recitation& recitation);
    QWidget* repeatDetails(bool visible, int times, std::function<void(int)> onTimes, QuranRepeatGap gap,
                           std::function<void(QuranRepeatGap)> onGap, const QString& unit, bool showGap);
    QWidget* talqeenDetails();
    QWidget* speedSelector();
    void changeOptions(const std::function<void(RecitationOptions&)> change);
    QCoro::Task<void> showToastOrSkip(QString message, int glyph);

    QuranController& m_quran;
    QuranAudioDownloadController& m_downloads;
    PlaySurah m_onPlaySurah;
    RecitationPassage m_passage;
    RecitationOptions m_options;
    int m_readerPage = 0;
    QList<QuranAudioRange> m_pageOffer;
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
