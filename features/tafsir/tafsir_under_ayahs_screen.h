#pragma once

#include "data/library/library_model.h"
#include "features/tafsir/reader_display_settings.h"
#include "features/tafsir/tafsir_under_surah.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class IndexedRowList;
class LibraryRepository;
class QLabel;
class QStackedLayout;
class QuranRepository;

// The whole Quran as one column in mushaf order, each ayah in the Quran
// face and, under the ayah at which a passage of the chosen tafsir book
// ends, that passage. Follows the ayah at the top of the view (shown in the
// header, remembered, handed to `onPlace`), reads tafsir surah by surah
// around it, and switches books without losing the place.
class TafsirUnderAyahsScreen : public QWidget {
    Q_OBJECT

public:
    using OnPlace = std::function<void(const TafsirUnderPlace&)>;

    // Without a start, the screen opens where the mushaf reader is.
    TafsirUnderAyahsScreen(std::shared_ptr<LibraryRepository> library, std::shared_ptr<QuranRepository> quran,
                           std::optional<TafsirUnderPlace> start, std::optional<LibraryBook> book, OnPlace onPlace,
                           QWidget* parent = nullptr);
    ~TafsirUnderAyahsScreen() override;

    bool isStarting() const { return m_starting; }
    bool isSwitching() const { return m_switching; }
    const TafsirUnderPlace& place() const { return m_place; }
    const std::optional<LibraryBook>& currentBook() const { return m_book; }
    const QList<LibraryBook>& books() const { return m_books; }
    QList<int> cachedSurahs() const { return m_cache.keys(); }
    int generation() const { return m_generation; }
    IndexedRowList* list() const { return m_list; }
    const TafsirUnderIndex& index() const { return m_index; }
    const ReaderDisplaySettings& settings() const { return m_settings; }
    // Runs the place update now (it otherwise runs after the frame).
    void updatePlace();
    void chooseBook();
    void openPacks();

    static constexpr int kTopInset = 64;

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QCoro::Task<void> start();
    QCoro::Task<void> runChooseBook();
    QCoro::Task<void> runOpenPacks();
    QCoro::Task<std::optional<TafsirUnderSurah>> read(int surah, LibraryBook book);
    void load(int surah);
    QCoro::Task<void> runLoad(int surah, int generation, LibraryBook book);
    QWidget* buildItem(int index);
    void showFace();
    void refreshHeader();
    void anchorAt(int index, qreal top);
    void queuePlaceUpdate();
    void scheduleReset();
    void scrollPlaceTo(int index, qreal top);
    void keepPlace(const std::function<void()>& change);
    void placeOverlays();

    std::shared_ptr<LibraryRepository> m_library;
    std::shared_ptr<QuranRepository> m_quran;
    std::optional<TafsirUnderPlace> m_start;
    std::optional<LibraryBook> m_wantedBook;
    OnPlace m_onPlace;
    TafsirUnderPlace m_place;
    QList<LibraryBook> m_books;
    std::optional<LibraryBook> m_book;
    QList<SurahModel> m_surahs;
    TafsirUnderIndex m_index;
    int m_generation = 0;
    QHash<int, TafsirUnderSurah> m_cache;
    QSet<int> m_running;
    ReaderDisplaySettings m_settings;
    bool m_starting = true;
    bool m_switching = false;
    bool m_updateQueued = false;
    bool m_resetQueued = false;
    bool m_holding = false;
    QTimer m_saveTimer;
    Subscription m_scaleSubscription;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_spinnerFace = nullptr;
    QWidget* m_emptyFace = nullptr;
    QWidget* m_listFace = nullptr;
    IndexedRowList* m_list = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_surahLabel = nullptr;
    QLabel* m_ayahLabel = nullptr;
    QWidget* m_chip = nullptr;
    QWidget* m_busyLayer = nullptr;
};

// The place the screen opens at for a mushaf page: the remembered place
// when it lies on that page (or the page has no ayah regions), else the
// page's first ayah; none without a mushaf reader.
QCoro::Task<std::optional<TafsirUnderPlace>> tafsirUnderPlaceOnPage(int page);
// Moves the mushaf reader to the place's page unless the page in view
// already shows the ayah.
QCoro::Task<void> alignMushafWithPlace(TafsirUnderPlace place);

// Opens the screen over `from` at a mushaf ayah and completes once it has
// closed and the mushaf page follows the last place reached. Does nothing
// without the library or the Quran text.
QCoro::Task<void> openTafsirUnderAyahs(QWidget* from, int surah, int ayah,
                                       std::optional<LibraryBook> book = std::nullopt);
// The same from the mushaf reader: at the place of the page in view, or at
// the Quran's first ayah.
QCoro::Task<void> openTafsirUnderAyahsAtReader(QWidget* from);
