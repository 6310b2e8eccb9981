#pragma once

#include "core/constants/adhan_sounds.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AudioPlayer;
class AdhanVoiceStore;
class SettingsGroup;
class SettingsRow;
class SheetScrollController;
class SettingsObserver;

// What one sound picker shows and does.
struct PrayerSoundPickerRequest {
    QString title;
    QString subtitle;
    QList<AdhanSoundOption> options;
    AdhanSoundOption current;
    // A fresh list after the catalogue was read anew; none keeps the list.
    std::function<QList<AdhanSoundOption>()> liveOptions{};
    // Stores the choice; the sheet closes after it.
    std::function<void(const AdhanSoundOption&)> onSelected{};
};

// The trailing marks of one option: the download ring or glyph, the preview
// control and the check mark.
class SoundOptionMarks : public QWidget {
    Q_OBJECT

public:
    struct State {
        bool selected = false;
        bool previewing = false;
        bool downloadable = false;
        bool installed = false;
        std::optional<double> progress;
        bool canPreview = false;
    };
    SoundOptionMarks(State state, std::function<void()> onPreview, QWidget* parent = nullptr);

    const State& state() const { return m_state; }
    QRect previewRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    State m_state;
    std::function<void()> m_onPreview;
    int m_spin = 0;
};

// The sheet's content: heading, count of sounds and one row per option.
class PrayerSoundPickerSheet : public QWidget {
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

    PrayerSoundPickerSheet(PrayerSoundPickerRequest request, AdhanVoiceStore& store, PlayerFactory players,
                           QWidget* parent = nullptr);
    ~PrayerSoundPickerSheet() override;

    // The player the sheet's previews use (the session-safe player over
    // libmpv unless a test gives another).
    static PlayerFactory defaultPlayers();

    const QList<AdhanSoundOption>& shownOptions() const { return m_shown; }
    const std::optional<QString>& previewingId() const { return m_previewing; }
    const QSet<QString>& failedIds() const { return m_failed; }
    SettingsRow* rowFor(const QString& id) const;
    // The count of sounds and the hint to drag the list.
    QString countText() const;
    // The note of a voice to download while no voice server is named.
    static QString noVoiceServerText();
    // Whether an option has a preview control.
    bool canPreview(const AdhanSoundOption& option) const;

    QCoro::Task<void> togglePreview(AdhanSoundOption option);
    QCoro::Task<void> select(AdhanSoundOption option);

private:
    QWidget* buildRows();
    void rebuild();
    QCoro::Task<void> refreshCatalog();

    PrayerSoundPickerRequest m_request;
    AdhanVoiceStore& m_store;
    std::unique_ptr<AudioPlayer> m_player;
    QList<AdhanSoundOption> m_shown;
    std::optional<QString> m_previewing;
    QSet<QString> m_failed;
    SettingsObserver* m_rows = nullptr;
    class SettingsText* m_count = nullptr;
};

// Opens the picker in a draggable sheet (78 % of the height, 48 % to 94 %)
// and completes when it closes.
QCoro::Task<void> showPrayerSoundPicker(QWidget* context, PrayerSoundPickerRequest request);
