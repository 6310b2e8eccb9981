#pragma once

#include "data/library/library_model.h"
#include "data/quran/quran_models.h"
#include "features/tafsir/reader_display_settings.h"
#include "features/tafsir/tafsir_reader_data.h"
#include "features/tafsir/tafsir_reader_logic.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LibraryRepository;
class QLabel;
class QuranRepository;
class SnappingPager;
class TafsirEntryPage;

// A tafsir book read passage by passage: one page per reading entry, the
// next coming in from the left, each with the Quran text of its ayahs over
// the passage. Every entry that becomes current is recorded as the book's
// reading place and as a visited study place; an entry can be bookmarked
// (the study tools' saved list follows), copied or shared, and another
// book opened at the same ayah.
class TafsirAyahReader : public QWidget {
    Q_OBJECT

public:
    using BookAdopted = std::function<void(const LibraryBook&, std::shared_ptr<const TafsirReaderData>)>;

    TafsirAyahReader(LibraryBook book, std::shared_ptr<const TafsirReaderData> data, int initialIndex,
                     std::optional<TafsirFocus> focus, std::shared_ptr<LibraryRepository> repository,
                     std::shared_ptr<QuranRepository> quranRepository, BookAdopted onBookAdopted,
                     QWidget* parent = nullptr);
    ~TafsirAyahReader() override;

    const LibraryBook& book() const { return m_book; }
    std::shared_ptr<const TafsirReaderData> data() const { return m_data; }
    int currentIndex() const { return m_current; }
    const std::optional<TafsirFocus>& focus() const { return m_focus; }
    const QSet<QString>& bookmarks() const { return m_bookmarks; }
    const ReaderDisplaySettings& settings() const { return m_settings; }
    bool isBusy() const { return m_busy; }
    SnappingPager* pager() const { return m_pager; }
    // The page built for the current entry, when it exists.
    TafsirEntryPage* currentPage() const;
    // The Quran text of an entry as far as its surah's verses have come.
    TafsirQuranText quranTextFor(const TafsirReadingEntry& entry) const;

    void goToRelative(int delta);
    QCoro::Task<void> jumpTo(int index);
    void toggleBookmark();
    void copyCurrent();
    void shareCurrent();
    void switchBook();
    void openIndex();
    void openSearch();
    void openSettings();

protected:
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void buildPager();
    void onPageChanged(int index);
    QCoro::Task<void> markRead(int index);
    void requestVerses(int surah);
    void rebind(std::optional<int> surah);
    QCoro::Task<void> fetchVerses(int surah);
    void refreshChrome();
    void placeOverlays();
    void applySettings(const ReaderDisplaySettings& settings);
    QCoro::Task<void> runSwitchBook();
    QCoro::Task<void> runSheet(int which);
    QCoro::Task<void> loadSettings();

    LibraryBook m_book;
    std::shared_ptr<const TafsirReaderData> m_data;
    std::optional<TafsirFocus> m_focus;
    std::shared_ptr<LibraryRepository> m_library;
    std::shared_ptr<QuranRepository> m_quran;
    BookAdopted m_onBookAdopted;
    int m_current = 0;
    ReaderDisplaySettings m_settings;
    QSet<QString> m_bookmarks;
    QHash<int, QList<VerseModel>> m_verses;  // a failed request keeps an empty list
    QSet<int> m_versesPending;
    std::function<void(QWidget*, int)> m_bind;
    bool m_busy = false;
    bool m_markedFirst = false;

    SnappingPager* m_pager = nullptr;
    QWidget* m_topBar = nullptr;
    QWidget* m_pill = nullptr;
    class QVariantAnimation* m_pillAnimation = nullptr;
    QLabel* m_pillSurah = nullptr;
    QLabel* m_pillAyah = nullptr;
    QWidget* m_bookmarkButton = nullptr;
    QWidget* m_toolbar = nullptr;
    QLabel* m_positionLabel = nullptr;
    QWidget* m_busyLayer = nullptr;
    Subscription m_scaleSubscription;
};
