#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/quran_audio/surah_download_state.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QuranAudioDownloadController;
class QuranAudioService;
class QuranController;
class SurahNameGlyph;
struct QuranAudioPlaybackState;
struct Recitation;

// The capsule button of the recitation sheet: an icon and a one-line label,
// primary (gold, white content) or tinted; disabled it is dimmed and
// ignores input. `width` infinite fills the row; it is at least 96 wide.
class DownloadSheetActionButton : public QAbstractButton {
    Q_OBJECT

public:
    DownloadSheetActionButton(FaGlyph icon, QString label, std::function<void()> onPressed, bool primary = false,
                              QColor tint = {}, std::optional<qreal> width = std::nullopt, QWidget* parent = nullptr);
    void setAction(std::function<void()> onPressed);
    void setLook(FaGlyph icon, const QString& label, QColor tint);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_icon;
    QString m_label;
    std::function<void()> m_onPressed;
    bool m_primary;
    QColor m_tint;
    std::optional<qreal> m_width;
};

// What the panel shows for the surah open in the reader with the selected
// reciter, worked out afresh from the reader, the downloads and the
// published playback state.
struct CurrentSurahFacts {
    QString sourceLine;
    QString statusText;
    double bar = 0;
    bool broken = false;
    bool saved = false;
    bool inProgress = false;
    bool busy = false;
    bool playing = false;
    bool paused = false;

    static CurrentSurahFacts of(int surah, const SurahDownloadState& state, const Recitation& recitation,
                                const QuranAudioPlaybackState* playback);
};

// The card at the top of the recitation sheet: the reader's surah with the
// selected reciter, where it plays from, how far a download or playback is,
// one round primary button (play, pause, resume, repair) and one action
// (download, repair, delete).
class CurrentSurahAudioPanel : public QWidget {
    Q_OBJECT

public:
    using PlaySurah = std::function<QCoro::Task<void>(int surah)>;
    CurrentSurahAudioPanel(QuranController& quran, QuranAudioDownloadController& downloads, PlaySurah onPlaySurah,
                           QWidget* parent = nullptr);
    ~CurrentSurahAudioPanel() override;

    const CurrentSurahFacts& facts() const { return m_facts; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void refresh();
    void placeActionRow();
    QCoro::Task<void> primaryAction();

    QuranController& m_quran;
    QuranAudioDownloadController& m_downloads;
    QuranAudioService* m_service = nullptr;
    PlaySurah m_onPlaySurah;
    CurrentSurahFacts m_facts;
    int m_shownSurah = -1;
    QWidget* m_glyphHolder = nullptr;
    QLabel* m_reciterLine = nullptr;
    class PanelProgressBar* m_bar = nullptr;
    class PanelPrimaryButton* m_primary = nullptr;
    class FaIcon* m_statusIcon = nullptr;
    class PanelStatusText* m_statusText = nullptr;
    DownloadSheetActionButton* m_action = nullptr;
    QWidget* m_actionRow = nullptr;
    bool m_narrow = false;
    std::vector<Subscription> m_watch;
};
