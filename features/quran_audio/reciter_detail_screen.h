#pragma once

// moc cannot read the coroutine headers behind the controllers.
#ifndef Q_MOC_RUN
#include "features/quran_audio/quran_audio_download_controller.h"
#endif
#include "features/quran_audio/reciter_detail_rows.h"
#include "features/quran_audio/reciter_detail_rules.h"
#include "features/quran_audio/reciter_download_watcher.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QuranAudioService;
class QVBoxLayout;
class SliverScrollPage;
class AdaptiveSegmentedControl;

// The page of one recitation: its portrait and name, its downloads with
// counts and queue commands, a filter over its surahs, play all and
// shuffle, and one row per surah with its download state and actions; a
// picking mode ticks several surahs for one download. Downloads are shown
// only while this recitation is the selected one.
class ReciterDetailScreen : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // The reciter transport bar under the page, when one can be built.
        std::function<QWidget*(QuranAudioService& service)> transportBar;
        // Adds a surah of this recitation to a playlist; rows offer the long
        // press only when it is given.
        std::function<void(QWidget* from, QuranQueueItem item)> addToPlaylist;
    };

    // `surahs` is the reading controller's surah list and `service` plays;
    // either may be null (no list, no playback).
    ReciterDetailScreen(QString recitationId, QuranAudioDownloadController& downloads,
                        Observable<QList<SurahModel>>* surahs, QuranAudioService* service, Hooks hooks = {},
                        QWidget* parent = nullptr);
    ~ReciterDetailScreen() override;

    // The route of the page; its argument map carries "id".
    static constexpr const char* kRoute = "/quran/reciter";
    // Shows the recitation's page through `push`, leaving the selection as it
    // is, and completes when that page is closed.
    static QCoro::Task<void> open(Recitation recitation, std::function<QWidget*(const QString& id)> push);

    const QString& recitationId() const { return m_id; }
    SurahFilter filter() const { return m_filter; }
    void setFilter(SurahFilter filter);
    bool isPicking() const { return m_picking; }
    const QList<int>& picked() const { return m_picked; }
    // The surah numbers the last build listed.
    const QList<int>& listed() const { return m_listed; }
    int buildCount() const { return m_buildCount; }
    SurahDownloadWatcher& watcher() { return *m_watcher; }
    const std::optional<NowPlaying>& nowPlaying() const { return m_nowPlaying.value(); }
    QList<SurahDownloadRow*> rows() const;
    SurahDownloadRow* rowFor(int surah) const;

    void startPicking();
    void stopPicking();
    void togglePick(int surah);
    void selectAllUnloaded();
    void downloadPicked();
    void togglePlay(int surah);
    void playAll(bool shuffle);
    void refresh();
    void deleteSurah(int surah);

protected:
    void changeEvent(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    std::optional<Recitation> recitation() const;
    bool isSelected() const;
    void onPlayback();
    void onStatesChanged();
    QList<SurahModel> surahList() const;
    QList<SurahModel> computeVisible(const Recitation& recitation);
    void rebuild();
    void buildGone();
    QWidget* header(const Recitation& recitation, bool selected);
    QWidget* downloadsCard(const Recitation& recitation, int total);
    void fillQueuePart();
    QWidget* filterBar();
    QWidget* playButtons();
    QWidget* surahsHeading(int visible, int total);
    QWidget* notSelectedCard();
    QWidget* surahList(const QList<SurahModel>& surahs);
    void rebuildBottomBar();
    void placeColumn();
    void setPickedAndRefresh(QList<int> picked);
    void refreshPickingViews();
    void runCommand(QCoro::Task<void> task);
    QCoro::Task<void> togglePlayBody(int surah);
    QCoro::Task<void> playAllBody(bool shuffle);
    QCoro::Task<void> deleteBody(int surah, QString name);

    QString m_id;
    QuranAudioDownloadController& m_downloads;
    Observable<QList<SurahModel>>* m_surahs;
    QuranAudioService* m_service;
    Hooks m_hooks;

    SurahFilter m_filter = SurahFilter::all;
    bool m_picking = false;
    QList<int> m_picked;
    std::unique_ptr<SurahDownloadWatcher> m_watcher;
    Observable<std::optional<NowPlaying>> m_nowPlaying;
    QList<int> m_listed;
    int m_buildCount = 0;
    bool m_builtDark = false;

    QVBoxLayout* m_outer = nullptr;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_bottomBar = nullptr;
    QWidget* m_queuePart = nullptr;
    QWidget* m_filterHolder = nullptr;
    QWidget* m_headingHolder = nullptr;
    std::vector<Subscription> m_subscriptions;
    std::vector<Subscription> m_bodySubscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
