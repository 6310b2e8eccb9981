#pragma once

#include "data/library/library_model.h"
#include "features/hadith/hadith_controller.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LibraryRepository;
class QVBoxLayout;
class QStackedLayout;
class SliverScrollPage;

// The library's own data for its home: the index and the reading places.
struct LibraryHomeData {
    LibraryIndex index;
    QMap<QString, QString> progress;
    QMap<QString, qint64> progressTimestamps;
};

namespace library_home {

// The book of the continue-reading strip: the hadith collection or the
// prose or tafsir book touched last; at equal times the hadith collection,
// and within a kind the earlier book of the index.
std::optional<LibraryBook> lastReadBook(const HadithIdMap& lastRead, const HadithIdMap& lastTouched,
                                        const QList<LibraryBook>& books, const QMap<QString, QString>& progress,
                                        const QMap<QString, qint64>& timestamps);
// A category's books by their sort order.
QList<LibraryBook> shelfBooks(const LibraryIndex& index, const QString& categoryId);
// Pages of three in the compact layout.
int compactPageCount(int books);

}  // namespace library_home

// The library home: one shelf of books per category, a strip that goes
// back to the book read last, and the library search and saved hadiths.
// It is the shell's library page and, with a back button, the hadith
// route. Every reader it opens reloads it when it closes.
class HadithCollectionsScreen : public QWidget {
    Q_OBJECT

public:
    // Pushes a page over `from`; completes when it has been closed.
    using OpenPage = std::function<QCoro::Task<void>(QWidget* from, QWidget* page)>;
    // The list and the saved hadiths also open by name.
    static constexpr const char* kListRoute = "/hadith/list";
    static constexpr const char* kFavoritesRoute = "/hadith/favorites";

    HadithCollectionsScreen(HadithController& controller, std::shared_ptr<LibraryRepository> library, OpenPage openPage,
                            bool showBackButton, QWidget* parent = nullptr);
    ~HadithCollectionsScreen() override;

    const std::optional<LibraryHomeData>& data() const { return m_data; }
    bool loadFailed() const { return m_failed; }
    std::optional<LibraryBook> continueBook() const;
    // Opens a book as a tap on its card does.
    QCoro::Task<void> openItem(QWidget* from, LibraryBook book);
    void openSearch();
    void openFavorites();
    void refresh();

protected:
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<void> load();
    void rebuild();

    HadithController& m_controller;
    std::shared_ptr<LibraryRepository> m_library;
    OpenPage m_openPage;
    bool m_showBack;
    std::optional<LibraryHomeData> m_data;
    bool m_failed = false;
    QString m_error;
    quint64 m_loadNumber = 0;
    bool m_builtDesktop = false;
    int m_builtWidthClass = -1;
    QStackedLayout* m_stack = nullptr;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_face = nullptr;
    std::vector<Subscription> m_subscriptions;
};
