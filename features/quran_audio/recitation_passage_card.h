#pragma once

#include "features/quran_audio/recitation_command_centre_internal.h"
#include "features/quran_audio/recitation_passage.h"

#include <QList>
#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <functional>

class QuranAudioDownloadController;
class QuranAudioService;
class QuranController;
class QWidget;
struct Recitation;

// The passage of the recitation command centre: the segment modes, the
// range card with its ayah steppers and the offer to repeat the reader's
// page, the surah and segment pickers, and keeping the passage within what
// the chosen recitation has. Every change goes through the sheet, which
// shows it.
class RecitationPassageCard {
public:
    RecitationPassageCard(QuranController& quran, QuranAudioDownloadController& downloads, QWidget* sheet,
                          recitation_centre::Change change, std::function<void()> onRepeatPage);

    const RecitationPassage& passage() const { return m_passage; }
    const QList<QuranAudioRange>& pageOffer() const { return m_pageOffer; }
    int readerPage() const { return m_readerPage; }

    // The reader's page and surah, from the ayah being recited when it is
    // of that surah.
    void readStart(QuranAudioService* service);
    QCoro::Task<void> readPageOffer();
    QWidget* rangeCard(const Recitation& recitation, int ayahCount);

    QString surahName(int surah) const;
    int ayahCountFor(int surah) const;
    void setSegmentMode(QuranAudioSegmentMode mode);
    void nudgeAyah(int step, bool isFirst);
    void setTypedAyah(int ayah, bool isFirst);
    void rejectTypedAyah(TypedAyahProblem problem);
    // The page repeat row: the sheet takes the page's passage with its
    // repeat.
    void repeatPage();
    // The passage becomes the page's.
    void usePageOffer() { m_passage.repeatPage(m_pageOffer); }
    // Moves to the first surah the recitation has when it lacks this one.
    void anchorTo(const Recitation& recitation);

    QCoro::Task<void> pickSurah();
    QCoro::Task<void> pickStructuredSegment(QuranAudioSegmentMode mode);
    QCoro::Task<void> resolveStructuredSegment(QuranAudioSegmentMode mode, int number);

private:
    void changeState(const std::function<void()>& change) { m_change(change); }
    QWidget* ayahStepper(const QString& label, int value, bool isFirst, bool dimmed, int ayahCount);
    QWidget* pageRepeatRow();

    QuranController& m_quran;
    QuranAudioDownloadController& m_downloads;
    QWidget* m_host;
    recitation_centre::Change m_change;
    std::function<void()> m_onRepeatPage;
    RecitationPassage m_passage;
    int m_readerPage = 0;
    QList<QuranAudioRange> m_pageOffer;
};
