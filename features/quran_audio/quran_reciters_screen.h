#pragma once

// moc cannot read the coroutine headers behind the controllers.
#ifndef Q_MOC_RUN
#include "features/quran_audio/quran_audio_download_controller.h"
#endif
#include "data/quran/quran_models.h"
#include "features/quran_audio/reciter_arrangement.h"
#include "features/quran_audio/reciter_download_watcher.h"
#include "features/quran_audio/reciter_slot_geometry.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QuranAudioService;
class QVBoxLayout;
class SliverScrollPage;
class ReorderableReciterGrid;

// The catalogue of recitations in the user's order: the selected reciter's
// card, the way to the playlists, a header with the count, the layout switch
// and the arranging mode, and every recitation as a cell of a grid or a row
// of a list. In arranging mode the cells float and can be dragged to a new
// place; the default order comes back with an undo. A tap opens the
// reciter's page, which also selects it.
class QuranRecitersScreen : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // Selects the recitation and opens its page over `from`.
        std::function<void(QWidget* from, const Recitation& recitation)> open;
        // The player band under the list while something is recited, when
        // one can be built.
        std::function<QWidget*(QuranAudioService& service)> transportBar;
    };

    // `surahs` is the reading controller's surah list and `service` plays;
    // either may be null.
    QuranRecitersScreen(QuranAudioDownloadController& downloads, Observable<QList<SurahModel>>* surahs,
                        QuranAudioService* service, Hooks hooks, QWidget* parent = nullptr);
    ~QuranRecitersScreen() override;

    static constexpr int kFloatMs = 2600;
    // Room under the list for the player band.
    static constexpr qreal kBottomRoom = 104;
    static constexpr qreal kLaneMax = 1080;

    bool arranging() const { return m_arranging; }
    void setArranging(bool on);
    void resetOrder();
    void setLayout(ReciterLayout layout);
    ReciterLayout currentLayout() const { return ReciterArrangement::instance().layout.value(); }
    // Pull-to-refresh: the catalogue, then every surah state.
    void refresh();
    bool refreshing() const { return m_refreshing; }
    // The recitation now recited, empty when none.
    QString playingReciter() const { return m_playingReciter; }
    ReorderableReciterGrid* grid() const { return m_grid; }
    QVariantAnimation& floatController() { return m_float; }
    ReciterSlotGeometry geometryFor(ReciterLayout layout, qreal width) const;
    int rebuildCount() const { return m_rebuilds; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPlayback();
    void rebuild();
    void rebuildTop();
    void rebuildHeader();
    void placeGrid();
    void placeBottomBar();
    void reorder(int from, int to);
    void open(const Recitation& recitation);
    QWidget* buildCell(const Recitation& recitation, std::optional<qreal> lift);
    qreal gridWidth() const;
    int laneSide() const;
    QCoro::Task<void> refreshBody();

    QuranAudioDownloadController& m_downloads;
    Observable<QList<SurahModel>>* m_surahs;
    QuranAudioService* m_service;
    Hooks m_hooks;

    std::unique_ptr<SurahDownloadWatcher> m_watcher;
    QVariantAnimation m_float;
    bool m_arranging = false;
    QString m_playingReciter;
    bool m_refreshing = false;
    int m_rebuilds = 0;
    bool m_builtDark = false;
    QString m_shownSelected;
    // The header's last form (-1 before the first), so a change of mode
    // fades the new one in.
    int m_headerMode = -1;
    int m_wheelPull = 0;
    qint64 m_wheelPullAt = 0;

    SliverScrollPage* m_scroll = nullptr;
    QWidget* m_refreshBand = nullptr;
    QWidget* m_top = nullptr;
    QVBoxLayout* m_topLayout = nullptr;
    QWidget* m_card = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_gridLane = nullptr;
    ReorderableReciterGrid* m_grid = nullptr;
    QWidget* m_state = nullptr;
    QPointer<QWidget> m_bottomBar;
    std::vector<Subscription> m_subscriptions;
    Subscription m_statsWatch;
};
