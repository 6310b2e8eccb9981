#pragma once

#include "core/study_marks/browse_feature.h"
#include "core/study_marks/study_place.h"
#include "data/quran/quran_models.h"
#include "platform/base/observable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AyahContentCard;
class BrowseModeToggle;
class BrowseSearchField;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StudyTapCard;

// The place of an ayah of a browsed feature.
StudyPlace browsePlace(BrowseFeature feature, const SurahModel& surah, int ayah);

// Which surahs a query on the surah list finds: the Arabic name containing
// it, the English name containing it in any letter case, or the number in
// Western digits equal to it.
bool surahMatchesBrowseQuery(const SurahModel& surah, const QString& trimmedQuery);
// Which verses a query on the ayah list finds: the text containing it, or
// the ayah number in Western digits equal to it.
bool verseMatchesBrowseQuery(const VerseModel& verse, const QString& trimmedQuery);

// Whether ayah lists open in reading mode; one choice for every feature.
inline constexpr const char* kStudyBrowseReadingModeKey = "study_browse_reading_mode";

// The ayahs of one surah as cards of the feature's material, in browse or
// reading mode, with an ayah search and the study text size. It records
// where the user is: the ayah it opened at, the topmost card 400 ms after
// scrolling stops (without a search), and every card the user opens.
class AyahListView : public QWidget {
    Q_OBJECT

public:
    AyahListView(BrowseFeature feature, SurahModel surah, bool dark, std::function<void()> onBack,
                 std::optional<int> ayah, QWidget* parent = nullptr);
    ~AyahListView() override;

    bool isLoading() const { return m_loading; }
    bool isReading() const { return m_reading; }
    qreal fontScale() const { return m_scale; }
    const SurahModel& surah() const { return m_surah; }
    AyahContentCard* card(int ayah) const;
    // The cards the search leaves, in ayah order.
    QList<AyahContentCard*> shownCards() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    BrowseSearchField* searchField() const { return m_search; }
    BrowseModeToggle* modeToggle() const { return m_toggle; }
    void setReading(bool reading);
    void setScale(qreal scale);
    void showTextSize();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QCoro::Task<void> loadVerses();
    void buildCards();
    void applyQuery(const QString& query);
    void loadNearView();
    void recordTopmost();
    void realignPinned();
    void onStudyTextScale(double scale);

    BrowseFeature m_feature;
    SurahModel m_surah;
    bool m_dark;
    std::function<void()> m_onBack;
    std::optional<int> m_target;
    QList<VerseModel> m_verses;
    bool m_loading = true;
    QString m_query;
    bool m_reading = false;
    qreal m_scale = 1.0;
    // Every card is keyed by its ayah for the life of the list, so a card
    // always shows its own ayah's material, whatever the search hides.
    QHash<int, QPointer<QWidget>> m_cardKeys;
    QList<AyahContentCard*> m_cards;
    QTimer m_scrollSettle;
    QVBoxLayout* m_cardColumn = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_count = nullptr;
    BrowseSearchField* m_search = nullptr;
    BrowseModeToggle* m_toggle = nullptr;
    Subscription m_scaleSubscription;
    QPointer<QWidget> m_sizeSheet;
    QPointer<AyahContentCard> m_pinned;
    QElapsedTimer m_pinClock;
};

// Browsing one study feature over the Quran: the list of surahs, then the
// chosen surah's ayahs. Opened with a surah (and an ayah) it starts on that
// surah's ayahs.
class FeatureBrowseScreen : public QWidget {
    Q_OBJECT

public:
    FeatureBrowseScreen(BrowseFeature feature, std::optional<int> surah = std::nullopt,
                        std::optional<int> ayah = std::nullopt, QWidget* parent = nullptr);
    ~FeatureBrowseScreen() override;

    BrowseFeature feature() const { return m_feature; }
    bool surahsLoaded() const { return m_surahs.has_value(); }
    // The surah whose ayahs show; none on the surah list.
    std::optional<int> selectedSurah() const;
    AyahListView* ayahList() const { return m_ayahList; }
    // The surah cells the query leaves, in order.
    QList<StudyTapCard*> shownSurahCells() const;
    void openSurah(int number);
    void backToSurahs();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<void> loadSurahs();
    void showSurahList();
    void showAyahList();
    void applyQuery(const QString& query);
    void placeCells();

    BrowseFeature m_feature;
    std::optional<int> m_surah;
    std::optional<int> m_ayah;
    std::optional<QList<SurahModel>> m_surahs;
    std::optional<SurahModel> m_selected;
    QString m_query;
    QVBoxLayout* m_layout;
    QWidget* m_page = nullptr;
    AyahListView* m_ayahList = nullptr;
    QWidget* m_grid = nullptr;
    QList<StudyTapCard*> m_cells;
    QList<StudyTapCard*> m_shown;
    QWidget* m_noMatch = nullptr;
    QLabel* m_count = nullptr;
    int m_columns = 0;
};
