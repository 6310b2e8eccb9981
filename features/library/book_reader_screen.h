#pragma once

#include "data/library/library_model.h"
#include "features/library/book_reader_content.h"
#include "features/library/book_reader_sheets.h"
#include "features/tafsir/reader_display_settings.h"
#include "features/tafsir/tafsir_book_switcher.h"
#include "features/tafsir/tafsir_reader_data.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class IndexedRowList;
class LibraryRepository;
class Preferences;
class QLabel;
class QStackedLayout;

// The rich text of a block: Quran passages in ornate brackets in the Quran
// face (for books written in that script), footnote numerals small, and the
// matches of the folded highlight on a gold ground.
// `tone` is the block's own colour and pixel size, which the numerals
// (fainter) and the Quran passages (a little larger) are drawn from.
struct BookTextTone {
    QColor color;
    qreal size = 0;
};
QString bookTextHtml(const QString& text, const std::optional<QString>& highlight, bool quranStyle,
                     const BookTextTone& tone = {});

// One prose book as one scrolled column of rows, with the heading and page
// of the reading line in its bars, reading progress recorded block by
// block, the last block read restored, and its table of contents, search
// and display settings. A tafsir book reads the same way passage by
// passage, under a bar that switches to another tafsir book, with the
// tafsir index, search, bookmarks and display sheets.
class BookReaderScreen : public QWidget {
    Q_OBJECT

public:
    BookReaderScreen(LibraryBook book, std::shared_ptr<LibraryRepository> repository, QWidget* parent = nullptr);
    ~BookReaderScreen() override;

    IndexedRowList* list() const { return m_list; }
    const LibraryBook& book() const { return m_book; }
    bool isLoaded() const { return hasContent(); }
    bool loadFailed() const { return m_failed; }
    const QString& currentHeading() const { return m_heading; }
    const QString& currentPageLabel() const { return m_pageLabel; }
    QString appBarTitle() const;
    const BookReaderDisplaySettings& displaySettings() const { return m_settings; }
    const std::optional<QString>& highlight() const { return m_highlight; }
    const book_reader::Layout& layout() const { return m_layout; }
    bool isTafsir() const { return m_book.type == LibraryBookType::tafsirBook; }
    std::shared_ptr<const TafsirReaderData> tafsirData() const { return m_tafsir; }
    const ReaderDisplaySettings& tafsirSettings() const { return m_tafsirSettings; }
    // How the reader opens pages of its own (the tafsir packs page).
    void setPageOpener(TafsirPageOpener opener) { m_openPage = std::move(opener); }

    void openBookmarks();
    void switchBook();

    void openSearch();
    void openToc();
    void openDisplaySettings();
    void endSearch();
    // Runs the reading-line scan now (it otherwise runs after each frame).
    void scanReadingLine();

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadTafsir();
    void showLoadingFace();
    void showErrorFace(const QString& title, const QString& detail);
    QCoro::Task<void> runTafsirSheet(int which);
    QCoro::Task<void> runTafsirSettings();
    QCoro::Task<void> runSwitchBook();
    QWidget* buildTafsirRow(int row);
    bool hasContent() const { return m_content.has_value() || m_tafsir != nullptr; }
    QCoro::Task<void> restoreInitialPosition();
    QCoro::Task<void> runSearch();
    QCoro::Task<void> runToc();
    QCoro::Task<void> runSettings();
    QCoro::Task<void> goTo(QString blockId, int row, qreal alignment);
    void relayRows();
    QWidget* buildRow(int row, bool continuing);
    void scheduleScan();
    void scanTafsirLine();
    void updateReaderPosition(bool atTop, const QString& heading, const QString& label);
    void refreshChrome();
    void placeOverlays();

    LibraryBook m_book;
    std::shared_ptr<LibraryRepository> m_repository;
    std::optional<BookContent> m_content;
    std::shared_ptr<const TafsirReaderData> m_tafsir;
    ReaderDisplaySettings m_tafsirSettings;
    TafsirPageOpener m_openPage;
    QWidget* m_bookmarksButton = nullptr;
    std::optional<QString> m_initialBlockId;
    bool m_initialReady = false;
    bool m_failed = false;
    QString m_error;
    BookReaderDisplaySettings m_settings;
    QString m_pageLabel;
    QString m_heading;
    bool m_restored = false;
    bool m_scanScheduled = false;
    // While a jump from the contents or a search is on its way, the rows it
    // passes over are not read: only the block it lands on is marked.
    bool m_jumping = false;
    quint64 m_jumpNumber = 0;
    book_reader::Layout m_layout;
    QString m_lastQuery;
    std::optional<QString> m_highlight;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_errorFace = nullptr;
    QWidget* m_reader = nullptr;
    IndexedRowList* m_list = nullptr;
    QWidget* m_appBar = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_endSearch = nullptr;
    QLabel* m_pageButtonLabel = nullptr;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
