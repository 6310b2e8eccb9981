#pragma once

#include "ui/widgets/tap_target.h"
#include "data/quran/quran_models.h"
#include "ui/widgets/chip_flow.h"
#include "features/quran_audio/recitation_views.h"
#include "features/quran_audio/reciter_detail_rules.h"
#include "features/quran_audio/reciter_download_watcher.h"

#include <QColor>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QLabel;

// The colour of a row control's tone in the recitation screens' palette.
QColor reciterToneColor(const ReciterPalette& palette, SurahControl::Tone tone);

// A pill-shaped gold track with a fill anchored at the start side, or a
// running stripe when the amount is unknown.
class ReciterProgressBar : public QWidget {
    Q_OBJECT

public:
    ReciterProgressBar(double value, int height, bool indeterminate, QWidget* parent = nullptr);
    void setValue(double value, bool indeterminate);
    double value() const { return m_target; }
    bool indeterminate() const { return m_indeterminate; }
    QSize sizeHint() const override { return {120, height()}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    double m_shown = 0;
    double m_target = 0;
    bool m_indeterminate = false;
    int m_phase = 0;
    QVariantAnimation m_move;
    QTimer m_tick;
};

// The pills of a reciter's counts, wrapping onto several lines.
class ReciterStatsRow : public ChipFlow {
    Q_OBJECT

public:
    explicit ReciterStatsRow(const ReciterDownloadStats& stats, QWidget* parent = nullptr);
    void setStats(const ReciterDownloadStats& stats);
    QStringList pillTexts() const;
};

// One surah of the reciter page: its number roundel (which turns into a
// pause or play mark while it is heard), its name, its status or progress,
// and the control for its download, or a tick mark while picking.
class SurahDownloadRow : public TapTarget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onPlay, onDownload, onRepair, onDelete, onCancel;
        // Present only when the surah may be ticked.
        std::function<void()> onPick;
        // Present only when playlists can be reached.
        std::function<void()> onAddToPlaylist;
    };
    SurahDownloadRow(SurahModel surah, SurahDownloadState state, SurahPlayback playback, bool picking, bool picked,
                     Actions actions, QWidget* parent = nullptr);

    void setState(const SurahDownloadState& state);
    void setPlayback(SurahPlayback playback);
    void setPicking(bool picking, bool picked, std::function<void()> onPick);

    const SurahDownloadState& state() const { return m_state; }
    SurahPlayback playback() const { return m_playback; }
    int surah() const { return m_surah.num; }
    bool playable() const { return isRowPlayable(m_state, m_playback); }
    QString statusText() const;
    // What the trailing control does now; none in picking mode.
    std::optional<SurahControl> control() const;
    // Runs the trailing control as a click on it would.
    void pressControl();
    void longPress();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void tapped();
    void rebuild();

    SurahModel m_surah;
    SurahDownloadState m_state;
    SurahPlayback m_playback;
    bool m_picking;
    bool m_picked;
    Actions m_actions;
    QWidget* m_roundel = nullptr;
    QLabel* m_status = nullptr;
    ReciterProgressBar* m_bar = nullptr;
    QWidget* m_trailing = nullptr;
    QTimer m_hold;
    bool m_longPressed = false;
};
