#pragma once

#include "data/library/library_model.h"
#include "features/tafsir/tafsir_reader_data.h"
#include "features/tafsir/tafsir_reader_logic.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class LibraryRepository;
class QuranRepository;
class QStackedLayout;
class TafsirAyahReader;

// Reads the book and cuts it into entries, opening at the requested mushaf
// ayah, else at the passage last read, else at the first.
QCoro::Task<TafsirReaderData> readTafsirBookAt(LibraryBook book, std::shared_ptr<LibraryRepository> library,
                                               std::shared_ptr<QuranRepository> quran, std::optional<int> surah,
                                               std::optional<int> ayah);

// The tafsir reader's entry: it reads the whole book, then shows the
// book's surah index, or, when it was opened at an ayah, the ayah reader
// there in its own place (going back from it leaves the tafsir reader).
class TafsirReaderScreen : public QWidget {
    Q_OBJECT

public:
    TafsirReaderScreen(LibraryBook book, std::shared_ptr<LibraryRepository> repository,
                       std::shared_ptr<QuranRepository> quranRepository, std::optional<int> surah = std::nullopt,
                       std::optional<int> ayah = std::nullopt, QWidget* parent = nullptr);
    ~TafsirReaderScreen() override;

    const LibraryBook& book() const { return m_book; }
    std::shared_ptr<const TafsirReaderData> data() const { return m_data; }
    bool isLoaded() const { return m_data != nullptr; }
    bool loadFailed() const { return m_failed; }
    // The ayah reader shown in this screen's place after a hand-over.
    TafsirAyahReader* embeddedReader() const;
    std::optional<TafsirFocus> requestedFocus() const { return requestedTafsirFocus(m_surah, m_ayah); }

    // The actions of the index page.
    void openReaderAt(int index);
    void openSurah(int surah);
    void switchBook();
    void openSearch();
    void openBookmarks();

protected:
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runSwitchBook();
    QCoro::Task<void> runSheet(int which);
    void adoptBook(const LibraryBook& book, std::shared_ptr<const TafsirReaderData> data);
    void showLoading();
    void showFailure();
    void buildIndex();
    void handOver();
    QWidget* appBar(bool withActions);

    LibraryBook m_book;
    std::shared_ptr<LibraryRepository> m_library;
    std::shared_ptr<QuranRepository> m_quran;
    std::optional<int> m_surah;
    std::optional<int> m_ayah;
    std::shared_ptr<const TafsirReaderData> m_data;
    bool m_failed = false;
    bool m_handOverScheduled = false;
    int m_builtColumns = 0;
    quint64 m_loadNumber = 0;
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_face;
    QPointer<QWidget> m_embedded;
};
