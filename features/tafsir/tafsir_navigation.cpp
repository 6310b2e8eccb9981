/*
 * Opens the tafsir reader, the book chooser and the packs screen as pages over a given widget,
 * using the stores found in the registry. The chooser sheet answers with a string, either a book
 * id or the packs marker, and showTafsirChoices turns that answer into a page. Pages go through
 * openPage, whose task lasts until the page has closed; the lookup by id starts the reader
 * detached instead, so that its answer need not wait. The asking widget can be destroyed while a
 * coroutine is suspended, so the two that use it after a wait hold it in a QPointer and test it
 * again.
 */
#include "features/tafsir/tafsir_navigation.h"

#include "core/navigation/navigator.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/tafsir/tafsir_choice_tile.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "features/tafsir/tafsir_ui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tafsir_navigation {

namespace {

// Travels in the same string result as the book ids, so no book may have this id:
// showTafsirChoices tests for it before it looks for a book.
const QString kPacksChoice = QStringLiteral("__packs__");

// The chooser's list: a row per book, then the way to more books; with no
// book, the note that there is none.
QWidget* choicesSheet(const QList<LibraryBook>& books, SheetScrollController* controller) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tafsirChoices"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(8);
    QLabel* title = tafsir_ui::label(QCoreApplication::translate("TafsirNavigation", "اختر التفسير"), 20, 600);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(scroll);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // The row and button callbacks run later and reach the sheet through this guard, so a click
    // after the sheet is gone does nothing.
    QPointer<QWidget> self(sheet);
    if (books.isEmpty()) {
        QLabel* none = tafsir_ui::label(tafsir_ui::noTafsirBooksText(), 15, 500);
        none->setObjectName(QStringLiteral("tafsirChoicesEmpty"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(80);
        rows->addWidget(none);
    }
    for (const LibraryBook& book : books) {
        const QString author = tafsirAuthorLine(book);
        const QString id = book.id;
        // An empty author line is passed as no line at all. The tap closes the sheet with the
        // book's id, which becomes the answer of showAdaptiveSheet.
        rows->addWidget(new TafsirChoiceTile(book.titleAr, author.isEmpty() ? std::nullopt : std::optional(author),
                                             faSolid(0xF518), false, [self, id] {
                                                 if (self) SmoothDraggableSheet::close(self, id);
                                             }));
    }
    auto* more = new QPushButton(QCoreApplication::translate("TafsirNavigation", "تفاسير أخرى للتنزيل"));
    more->setObjectName(QStringLiteral("tafsirChoicesMore"));
    more->setFlat(true);
    more->setCursor(Qt::PointingHandCursor);
    more->setFont(bodyFont(15, 700));
    more->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 10px; }").arg(tafsir_ui::kGold.name()));
    QObject::connect(more, &QPushButton::clicked, sheet, [self] {
        if (self) SmoothDraggableSheet::close(self, kPacksChoice);
    });
    auto* moreRow = new QHBoxLayout;
    moreRow->addStretch(1);
    moreRow->addWidget(new FaIcon(faSolid(0xF019), 14, tafsir_ui::kGold));
    moreRow->addWidget(more);
    moreRow->addStretch(1);
    rows->addLayout(moreRow);
    // The scroll area stretches the list to its own height; this takes up the spare room so that a
    // few rows stay together at the top.
    rows->addStretch(1);
    scroll->setWidget(list);
    if (controller) controller->attach(scroll);
    column->addWidget(scroll, 1);
    return sheet;
}

}  // namespace

// The opener is built once, at the first call, so the returned reference stays valid for callers
// that keep it.
const TafsirPageOpener& pageOpener() {
    static const TafsirPageOpener value = [](QWidget* from, QWidget* page) -> QCoro::Task<void> {
        co_await navigation::showPageUntilClosed(from, page);
    };
    return value;
}

// Takes over `page` in either case, so callers can pass a new page straight in and need not delete
// it when there is no widget to show it over.
QCoro::Task<void> openPage(QWidget* from, QWidget* page) {
    if (!from) {
        delete page;
        co_return;
    }
    co_await navigation::showPageUntilClosed(from, page);
}

// Asks whether the library is registered before fetching it, so that its absence comes back as
// null, on which the openers below end early.
std::shared_ptr<LibraryRepository> library() {
    if (!Registry::instance().isRegistered<LibraryRepository>()) return nullptr;
    return Registry::instance().findShared<LibraryRepository>();
}

std::shared_ptr<QuranRepository> quranText() {
    // The deleter is empty because the registry owns the store: when the last of these shared
    // pointers goes, the store must stay.
    QuranRepository* quran = Registry::instance().tryFind<QuranRepository>();
    // The registry keeps the Quran text store for the whole run.
    return quran ? std::shared_ptr<QuranRepository>(quran, [](QuranRepository*) {}) : nullptr;
}

// Completes when the reader has closed, or at once if there is no library or no widget. The Quran
// text may be null and is passed on as it is. The book is taken by value so that the coroutine has
// its own copy while it is suspended.
QCoro::Task<void> openTafsirReader(QWidget* from, LibraryBook book, std::optional<int> surah, std::optional<int> ayah) {
    std::shared_ptr<LibraryRepository> repository = library();
    if (!repository || !from) co_return;
    co_await openPage(from, new TafsirReaderScreen(book, repository, quranText(), surah, ayah));
}

// Both a failed index read and an id that belongs to a book of another type answer false. True
// means that the reader was started, not that the user has finished with it.
QCoro::Task<bool> openTafsirBookById(QWidget* from, QString bookId, std::optional<int> surah, std::optional<int> ayah) {
    QPointer<QWidget> origin(from);
    std::shared_ptr<LibraryRepository> repository = library();
    if (!repository) co_return false;
    LibraryIndex index;
    try {
        index = co_await repository->getIndex();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("tafsir: library index not read — ") + QString::fromUtf8(e.what());
        co_return false;
    }
    // The page may have closed while the index was being read.
    if (!origin) co_return false;
    for (const LibraryBook& book : index.books)
        if (book.id == bookId && book.type == LibraryBookType::tafsirBook) {
            // The reader stays open after the caller's answer.
            startDetached(openTafsirReader(origin, book, surah, ayah));
            co_return true;
        }
    co_return false;
}

QCoro::Task<void> showTafsirChoices(QWidget* context, std::optional<int> surah, std::optional<int> ayah) {
    QPointer<QWidget> origin(context);
    std::shared_ptr<LibraryRepository> repository = library();
    if (!repository || !context) co_return;
    QList<LibraryBook> books;
    try {
        books = co_await tafsirSwitcherBooks(repository);
    } catch (const std::exception& e) {
        // A failed listing is not the end: the list stays empty, so the sheet still opens with its
        // note and the way to the packs.
        qDebug().noquote() << QStringLiteral("tafsir: books not listed — ") + QString::fromUtf8(e.what());
    }
    if (!origin) co_return;
    AdaptiveSheetOptions options;
    // The builder keeps its own copy of the books, so it does not depend on this coroutine's local
    // list.
    options.scrollableBuilder = [books](QWidget*, SheetScrollController* controller) -> QWidget* {
        return choicesSheet(books, controller);
    };
    const QString chosen =
        (co_await showAdaptiveSheet(origin, books.isEmpty() ? 0.36 : 0.62, std::move(options))).toString();
    // A sheet that gives no text as its result opens nothing. The origin is tested again because
    // it may have gone while the sheet was open.
    if (!origin || chosen.isEmpty()) co_return;
    if (chosen == kPacksChoice) {
        LibraryPacks* packs = Registry::instance().tryFind<LibraryPacks>();
        co_await openPage(origin,
                          new LibraryPacksScreen(LibraryPackKind::tafsir, packs ? *packs : LibraryPacks::instance()));
        co_return;
    }
    for (const LibraryBook& book : books)
        if (book.id == chosen) {
            // Saved before the reader opens, because the wait below lasts until the reader has
            // closed and the choice would be remembered only then.
            TafsirBookMemory::save(book.id);
            co_await openTafsirReader(origin, book, surah, ayah);
            co_return;
        }
}

}  // namespace tafsir_navigation
