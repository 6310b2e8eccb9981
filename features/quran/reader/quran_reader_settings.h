#pragma once

#include "platform/base/observable.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class ReaderSettings;
class RecitationAudioSettings;
class AppearanceSettings;

// Every option of the mushaf reader in one scrolling panel: continuous
// scroll, the page colours and the other appearance switches, the numerals
// and the recited ayah's shading, and the recitation's repeat and speed.
// Each control writes the settings store at once; the panel follows the
// store, so a change made elsewhere shows here too. Right to left whatever
// the interface language.
class QuranReaderSettingsPanel : public QWidget {
public:
    // In a sheet the panel draws a drag handle; as a page, a back button
    // (`onBack`) before the title.
    QuranReaderSettingsPanel(AppearanceSettings& settings, bool inSheet, std::function<void()> onBack = {},
                             QWidget* parent = nullptr);

    // The repeat choices and the one shown for a stored count.
    static const QList<int>& repeatValues();
    static QStringList repeatLabels();
    static int repeatIndexFor(int count);
    static QString repeatSubtitle(int count);
    static QString repeatTimesLabel(int count);
    static const QList<double>& speedSteps();
    static QStringList speedLabels();
    static int speedIndexFor(double speed);
    static QString speedSubtitle(double speed);
    static QString studyScaleSubtitle(double scale);

    // How the study tiles open their pages (the tafsir books, the browsing
    // of one study kind); without it only the text size is offered.
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;
    void setPushNamed(PushNamed push);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* buildList();
    QList<QWidget*> studyTiles();

    AppearanceSettings& m_settings;
    ReaderSettings& m_reader;
    RecitationAudioSettings& m_audio;
    bool m_inSheet;
    std::function<void()> m_onBack;
    PushNamed m_pushNamed;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_list = nullptr;
    bool m_rebuildPending = false;
    std::vector<Subscription> m_subscriptions;
};

// The same panel as a page of its own, on the reader's background.
class QuranReaderSettingsScreen : public QWidget {
public:
    explicit QuranReaderSettingsScreen(QWidget* parent = nullptr);
    QuranReaderSettingsPanel* panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QuranReaderSettingsPanel* m_panel;
};
