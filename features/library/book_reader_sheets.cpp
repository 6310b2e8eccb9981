/*
 * Builds the contents, search and display settings sheets of the book reader and turns what is
 * picked in them into a typed result. Each sheet is a coroutine: it hands a builder to
 * showAdaptiveSheet, waits, and decodes the QVariant that a handler inside the sheet passed to
 * SmoothDraggableSheet::close. The contents sheet sends an index, the search sheet an index with
 * its query, and the settings sheet a map of edited values; an empty result becomes nullopt. State
 * that must last while a sheet is open sits in shared pointers captured by its handlers. Saving
 * the settings and moving the reader are left to the caller.
 */
#include "features/library/book_reader_sheets.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "features/library/book_reader_screen.h"
#include "features/library/book_search_text.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace book_reader;

// ----- settings

qreal BookReaderDisplaySettings::clampScale(std::optional<double> stored, qreal low, qreal high) {
    // A value that was not stored counts as 1.0, and one outside the range is pulled to the nearer
    // end: with 0.86 to 1.28, a stored 1.5 gives 1.28 and 0.5 gives 0.86.
    return qBound(low, qreal(stored.value_or(1.0)), high);
}

// Clamps both scales on the way in, so a stored number outside the current range still yields a
// usable setting. The ranges here are the same as those the settings sheet steps within, and the
// two must be changed together.
BookReaderDisplaySettings BookReaderDisplaySettings::load(Preferences& prefs) {
    BookReaderDisplaySettings s;
    s.fontScale = clampScale(prefs::readDouble(prefs, QLatin1String(kFontScaleKey)), 0.86, 1.28);
    s.lineHeightScale = clampScale(prefs::readDouble(prefs, QLatin1String(kLineHeightKey)), 0.88, 1.14);
    s.justifyText = prefs::readBool(prefs, QLatin1String(kJustifyKey)).value_or(true);
    s.showPageMarkers = prefs::readBool(prefs, QLatin1String(kPageMarkersKey)).value_or(true);
    return s;
}

// Writes the values as they are, without clamping; load() applies the limits when they are read
// again.
void BookReaderDisplaySettings::save(Preferences& prefs) const {
    prefs.setDouble(QLatin1String(kFontScaleKey), fontScale);
    prefs.setDouble(QLatin1String(kLineHeightKey), lineHeightScale);
    prefs.setBool(QLatin1String(kJustifyKey), justifyText);
    prefs.setBool(QLatin1String(kPageMarkersKey), showPageMarkers);
}

// Rounding rather than truncating hides the small binary errors that repeated 0.06 steps leave, so
// a scale a hair below 0.94 still reads "94%".
QString fontScaleText(qreal scale) { return QString::number(qRound(scale * 100)) + QLatin1Char('%'); }

// Names the spacing instead of giving a number. The limits themselves belong to the middle name,
// and one 0.06 step from 1.0 is enough to leave it: 0.94 falls below 0.96 and 1.06 lies above
// 1.04.
QString lineSpacingText(qreal scale) {
    if (scale < 0.96) return QCoreApplication::translate("BookReaderSheets", "مضغوط");
    if (scale > 1.04) return QCoreApplication::translate("BookReaderSheets", "مريح");
    return QCoreApplication::translate("BookReaderSheets", "عادي");
}

// Returns indexes into entries, in the order of entries, for those whose text or title contains
// the folded query. The caller owns folded and passes the same list on every call, so the texts
// are folded once rather than at each keystroke.
QList<int> bookSearchResults(const QList<SearchEntry>& entries, QList<QString>& folded, const QString& query) {
    QList<int> out;
    const QString q = foldBookQuery(query.trimmed());
    // The length is taken after trimming and folding, so a query that folds to a single character
    // finds nothing, just as an empty one does. This check also comes before the cache is built,
    // which delays that work until a real search.
    if (q.size() < 2) return out;
    // The cache is judged stale by its size alone. A folded list must therefore never be reused
    // with other entries of the same count, or the matches would come from the old texts.
    if (folded.size() != entries.size()) {
        folded.clear();
        for (const SearchEntry& e : entries) folded.append(BookSearchText(e.text).folded());
    }
    // Stops at 200 matches, so later ones are not reported and the sheet builds at most 200 tiles.
    // Titles are not cached: one is folded only when the text of its entry did not match, because
    // of the order of the two tests.
    for (int i = 0; i < entries.size() && out.size() < 200; ++i)
        if (folded.at(i).contains(q) || BookSearchText(entries.at(i).title).folded().trimmed().contains(q))
            out.append(i);
    return out;
}

namespace {

QColor muted(const QWidget* context) { return AppColors::mutedTextFor(AppTheme::of(context).dark); }

// Makes a wrapping label with no parent; the layout it is added to gives it one. With the default,
// invalid colour no text colour is set, so the label keeps the one it would have anyway.
QLabel* label(const QString& text, qreal size, int weight, const QColor& color = {}) {
    auto* l = new QLabel(text);
    l->setFont(bodyFont(size, weight));
    l->setWordWrap(true);
    if (color.isValid()) {
        setTextColour(l, color);
    }
    return l;
}

// Returns the framed box for the layout and hands the line edit inside it back through out, which
// must not be null. The caller connects to that field.
QWidget* searchField(const QString& hint, QLineEdit** out, const QString& name) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("bookSheetSearchBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    const AppTheme& theme = AppTheme::of(nullptr);
    // The selector names the box, so the border and fill do not spread to the icon and field
    // inside it. HexArgb keeps the alpha of the theme colours, which the default form of
    // QColor::name() would drop.
    box->setStyleSheet(
        QStringLiteral("#bookSheetSearchBox { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(theme.cardFill.name(QColor::HexArgb), theme.cardBorder.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 4, 12, 4);
    row->addWidget(new FaIcon(faSolid(0xF002), 14, muted(nullptr)));
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setFrame(false);
    field->setLayoutDirection(Qt::RightToLeft);
    field->setFont(bodyFont(14));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(field, 1);
    *out = field;
    return box;
}

QListWidget* plainList(const QString& name) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    // Rows differ in height and can be tall, so scrolling by whole items would jump; scrolling by
    // pixel moves the list smoothly.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { border: none; }"));
    list->viewport()->setAutoFillBackground(false);
    list->setLayoutDirection(Qt::RightToLeft);
    list->setSpacing(0);
    useThinScrollBars(list);
    return list;
}

// A row of the table of contents: title over subtitle, a chevron at the
// end, a hairline below.
QWidget* tocRow(const TocEntry& entry, const QWidget* context) {
    // The row is only a picture laid over a list item. Being transparent to the mouse, it lets a
    // click through to the list, which then emits itemClicked; without this the row would take the
    // click itself.
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 10, 8, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(entry.title, 15, 700));
    if (!entry.subtitle.trimmed().isEmpty()) texts->addWidget(label(entry.subtitle, 12.5, 400, muted(context)));
    line->addLayout(texts, 1);
    line->addWidget(new FaIcon(faSolid(0xF053), 11, muted(context)));
    row->setStyleSheet(QStringLiteral("QWidget#tocRow { border-bottom: 1px solid rgba(128,128,128,0.18); }"));
    row->setObjectName(QStringLiteral("tocRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    return row;
}

// Rebuilds the chapter rows for the current filter. Each item stores the position of its entry in
// all, not its row, so a choice still means the same entry after filtering. If two entries compare
// equal, both get the position of the first.
void fillToc(QListWidget* list, const QList<TocEntry>& entries, const QList<TocEntry>& all, QLabel* empty) {
    list->clear();
    for (const TocEntry& e : entries) {
        auto* item = new QListWidgetItem(list);
        item->setData(Qt::UserRole, int(all.indexOf(e)));
        QWidget* w = tocRow(e, list);
        // A widget set on an item does not size it, so the height is copied from the row by hand.
        // The width can stay 0 because a vertical list stretches its items across the view.
        item->setSizeHint(QSize(0, w->sizeHint().height()));
        list->setItemWidget(item, w);
    }
    list->setVisible(!entries.isEmpty());
    empty->setVisible(entries.isEmpty());
}

QWidget* sheetTitle(const QString& text) {
    QLabel* t = label(text, 18, 700);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

// A sheet's right-to-left column under its title.
QWidget* sheetBody(const QString& name, const QString& title, QVBoxLayout** column) {
    // The column is created on the sheet itself, so widgets added to it get the sheet as parent at
    // once. It comes back through column already holding the title, and callers append below that.
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    sheet->setLayoutDirection(Qt::RightToLeft);
    *column = new QVBoxLayout(sheet);
    (*column)->setContentsMargins(16, 8, 16, 12);
    (*column)->setSpacing(10);
    (*column)->addWidget(sheetTitle(title));
    return sheet;
}

}  // namespace

// The lists are taken by value because the coroutine still needs them after it resumes, when a
// caller's temporaries may be gone. Returns the chosen chapter or page, or nullopt when none was
// chosen.
QCoro::Task<std::optional<TocEntry>> showBookTocSheet(QWidget* context, QList<TocEntry> chapters,
                                                      QList<TocEntry> pages) {
    // Chapters and pages in one index list: chapters first.
    const QList<TocEntry> all = chapters + pages;
    AdaptiveSheetOptions options;
    options.scrollableBuilder = [chapters, pages, all](QWidget*, SheetScrollController* controller) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* sheet = sheetBody(QStringLiteral("bookTocSheet"),
                                   QCoreApplication::translate("BookReaderSheets", "فهرس الكتاب"), &column);
        QLineEdit* field = nullptr;
        column->addWidget(
            searchField(QCoreApplication::translate("BookReaderSheets", "ابحث في الفهرس أو رقم الصفحة..."), &field,
                        QStringLiteral("bookTocSearch")));
        auto* stackHost = new QWidget;
        auto* stack = new QStackedLayout(stackHost);
        QListWidget* lists[2] = {plainList(QStringLiteral("bookTocChapters")),
                                 plainList(QStringLiteral("bookTocPages"))};
        QLabel* empties[2] = {
            label(QCoreApplication::translate("BookReaderSheets", "لا توجد فصول مطابقة"), 14, 400, muted(nullptr)),
            label(QCoreApplication::translate("BookReaderSheets", "لا توجد صفحات مطابقة"), 14, 400, muted(nullptr))};
        // Each tab is a page holding a list and its "nothing found" label, of which one is visible
        // at a time. Index 0 is chapters and index 1 pages; the arrays, the tab labels and the
        // stack all rely on this order.
        for (int i = 0; i < 2; ++i) {
            auto* page = new QWidget;
            auto* pageColumn = new QVBoxLayout(page);
            pageColumn->setContentsMargins(0, 0, 0, 0);
            pageColumn->addWidget(lists[i], 1);
            empties[i]->setAlignment(Qt::AlignCenter);
            pageColumn->addWidget(empties[i], 1);
            stack->addWidget(page);
            // One press can emit both itemClicked and itemActivated, depending on the platform's
            // activation setting. Both connections copy the same handler, and the shared flag lets
            // only the first signal close the sheet.
            auto closed = std::make_shared<bool>(false);
            QListWidget* list = lists[i];
            auto choose = [list, closed](QListWidgetItem* item) {
                if (!item || *closed) return;
                *closed = true;
                SmoothDraggableSheet::close(list, item->data(Qt::UserRole));
            };
            QObject::connect(list, &QListWidget::itemClicked, list, choose);
            QObject::connect(list, &QListWidget::itemActivated, list, choose);
        }
        // Switches the visible page and, for chapters, attaches that list to the sheet's scroll
        // controller, which may be null. It is also called once by hand below, since building the
        // tabs is not relied on to report the first selection.
        auto select = [stack, controller, lists](int index) {
            stack->setCurrentIndex(index);
            if (controller && index == 0) controller->attach(lists[0]);
        };
        auto* tabs = new AdaptiveSegmentedControl(
            AdaptiveSegmentedControl::Options{.labels = {QCoreApplication::translate("BookReaderSheets", "الفصول"),
                                                         QCoreApplication::translate("BookReaderSheets", "الصفحات")},
                                              .onChanged = select,
                                              .selectedFill = QColor(197, 160, 89, 46),
                                              .selectedLabelColor = AppColors::gold()});
        tabs->setObjectName(QStringLiteral("bookTocTabs"));
        column->addWidget(tabs);
        column->addWidget(stackHost, 1);
        // Refills both tabs on each change of the text, not just the visible one, so switching
        // tabs shows the same filter without another pass.
        auto refresh = [=](const QString& text) {
            fillToc(lists[0], filtered(chapters, text, false), all, empties[0]);
            // Page entries sit after the chapters in the combined list.
            const QList<TocEntry> shownPages = filtered(pages, text, true);
            // This does not go through fillToc, which looks entries up in the combined list: a
            // page equal to a chapter would then lead to the chapter. Adding the chapter count to
            // the position among the pages avoids that. With 3 chapters, the second page gets 3 +
            // 1 = 4, which is where it stands in all.
            lists[1]->clear();
            for (const TocEntry& e : shownPages) {
                auto* item = new QListWidgetItem(lists[1]);
                item->setData(Qt::UserRole, int(chapters.size() + pages.indexOf(e)));
                QWidget* w = tocRow(e, lists[1]);
                item->setSizeHint(QSize(0, w->sizeHint().height()));
                lists[1]->setItemWidget(item, w);
            }
            lists[1]->setVisible(!shownPages.isEmpty());
            empties[1]->setVisible(shownPages.isEmpty());
        };
        QObject::connect(field, &QLineEdit::textChanged, sheet, refresh);
        select(0);
        // The field starts empty and has emitted nothing yet, so the lists are filled by hand the
        // first time.
        refresh(QString());
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.6, std::move(options));
    // This must come before toInt(), which turns an empty QVariant into 0 and would make a sheet
    // closed without a choice look like a choice of the first chapter.
    if (!chosen.isValid() || chosen.isNull()) co_return std::nullopt;
    const int i = chosen.toInt();
    if (i < 0 || i >= all.size()) co_return std::nullopt;
    co_return all.at(i);
}

// Returns the chosen entry with the trimmed query as it stood at that moment, so the caller can
// use the same words afterwards. An initialQuery reopens the sheet with its results already
// listed.
QCoro::Task<std::optional<std::pair<SearchEntry, QString>>>
showBookSearchSheet(QWidget* context, QList<SearchEntry> entries, QString initialQuery) {
    AdaptiveSheetOptions options;
    options.scrollableBuilder = [entries, initialQuery](QWidget*, SheetScrollController* controller) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* sheet = sheetBody(QStringLiteral("bookSearchSheet"),
                                   QCoreApplication::translate("BookReaderSheets", "بحث في الكتاب"), &column);
        QLineEdit* field = nullptr;
        column->addWidget(searchField(QCoreApplication::translate("BookReaderSheets", "ابحث داخل النص..."), &field,
                                      QStringLiteral("bookSearchField")));
        // Set before textChanged is connected, so this does not start a search; the single call to
        // refresh at the end of the builder does.
        field->setText(initialQuery);
        auto* list = plainList(QStringLiteral("bookSearchResults"));
        list->setSpacing(4);
        if (controller) controller->attach(list);
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("bookSearchEmpty"));
        auto* emptyColumn = new QVBoxLayout(empty);
        auto* badge = new FaIcon(faSolid(0xF002), 30, AppColors::gold());
        QLabel* emptyTitle = label(QString(), 16, 700);
        QLabel* emptyBody = label(QString(), 13, 400, muted(nullptr));
        emptyTitle->setObjectName(QStringLiteral("bookSearchEmptyTitle"));
        emptyTitle->setAlignment(Qt::AlignCenter);
        emptyBody->setAlignment(Qt::AlignCenter);
        emptyColumn->addStretch(1);
        emptyColumn->addWidget(badge, 0, Qt::AlignHCenter);
        emptyColumn->addWidget(emptyTitle);
        emptyColumn->addWidget(emptyBody);
        emptyColumn->addStretch(2);
        column->addWidget(list, 1);
        column->addWidget(empty, 1);
        // Shared so that the cache outlives each call of refresh, whose captures are const copies.
        // The entries captured beside it never change while the sheet is open, which keeps the
        // size test in bookSearchResults valid.
        auto folded = std::make_shared<QList<QString>>();
        auto closed = std::make_shared<bool>(false);
        // Runs on every change of the field: searches, throws away the old tiles and builds new
        // ones, then shows either the list or the empty face. The folded query is needed for
        // highlighting, while the snippet is cut using the query as typed.
        auto refresh = [=](const QString& text) {
            const QList<int> results = bookSearchResults(entries, *folded, text);
            list->clear();
            const QString q = foldBookQuery(text.trimmed());
            for (int i : results) {
                const SearchEntry& e = entries.at(i);
                auto* item = new QListWidgetItem(list);
                // Stores the index in entries rather than the row. If the only match is entry 57,
                // row 0 carries 57, and that is what is looked up once the sheet has closed.
                item->setData(Qt::UserRole, i);
                auto* tile = new QWidget;
                tile->setObjectName(QStringLiteral("bookSearchTile"));
                tile->setAttribute(Qt::WA_StyledBackground);
                tile->setAttribute(Qt::WA_TransparentForMouseEvents);
                tile->setStyleSheet(QStringLiteral(
                    "#bookSearchTile { border: 1px solid rgba(128,128,128,0.22); border-radius: 14px; }"));
                auto* line = new QHBoxLayout(tile);
                line->setContentsMargins(12, 10, 12, 10);
                auto* texts = new QVBoxLayout;
                auto* top = new QHBoxLayout;
                QLabel* title = label(e.title, 14.5, 700);
                title->setWordWrap(false);
                // The title stays on one line, so wrapping is turned off and text wider than 360
                // pixels is cut with an ellipsis. The measurement uses the label's own font, which
                // must be set before this.
                title->setText(QFontMetrics(title->font()).elidedText(e.title, Qt::ElideRight, 360));
                top->addWidget(title, 1);
                // The gold location label is added only for locations that begin with this letter;
                // for others the title has the line to itself.
                if (e.location.startsWith(QStringLiteral("ص")))
                    top->addWidget(label(e.location, 12, 600, AppColors::gold()));
                texts->addLayout(top);
                auto* snippet = new QLabel;
                snippet->setTextFormat(Qt::RichText);
                snippet->setWordWrap(true);
                snippet->setFont(AppTextStyles::bookText(14, 1.6).font());
                snippet->setText(QStringLiteral("<p dir=\"rtl\">") +
                                 bookTextHtml(bookSearchSnippet(e.text, text.trimmed()), q, false) +
                                 QStringLiteral("</p>"));
                // Limits the snippet to about three lines. With a line spacing of 20 the limit is
                // 20 * 3 + 8 = 68 pixels. It has to be set before the tile's size hint is read
                // below, since the item's height comes from that.
                snippet->setMaximumHeight(QFontMetrics(snippet->font()).lineSpacing() * 3 + 8);
                texts->addWidget(snippet);
                line->addLayout(texts, 1);
                line->addWidget(new FaIcon(faSolid(0xF053), 12, AppColors::gold()));
                item->setSizeHint(QSize(0, tile->sizeHint().height() + 8));
                list->setItemWidget(item, tile);
            }
            const bool none = results.isEmpty();
            list->setVisible(!none);
            empty->setVisible(none);
            // The empty face has two meanings. Blank text invites the reader to type, and anything
            // else says nothing was found; that includes a single letter, which is too short to be
            // searched.
            if (none) {
                const bool blank = text.trimmed().isEmpty();
                badge->setIcon(faSolid(blank ? 0xF002 : 0xF010));
                emptyTitle->setText(blank ? QCoreApplication::translate("BookReaderSheets", "ابدأ بكتابة كلمة")
                                          : QCoreApplication::translate("BookReaderSheets", "لا توجد نتائج"));
                emptyBody->setText(
                    blank ? QCoreApplication::translate("BookReaderSheets", "ابحث في متن الكتاب وعناوينه.")
                          : QCoreApplication::translate("BookReaderSheets", "جرّب كلمة أخرى أو جزءاً أقصر من العبارة."));
            }
        };
        QObject::connect(field, &QLineEdit::textChanged, sheet, refresh);
        auto choose = [list, field, closed](QListWidgetItem* item) {
            if (!item || *closed) return;
            *closed = true;
            // Entry and query travel together in a map, because closing a sheet carries just one
            // QVariant. The list is passed as a widget inside the sheet to be closed.
            SmoothDraggableSheet::close(list, QVariantMap{{QStringLiteral("entry"), item->data(Qt::UserRole)},
                                                          {QStringLiteral("query"), field->text().trimmed()}});
        };
        QObject::connect(list, &QListWidget::itemClicked, list, choose);
        QObject::connect(list, &QListWidget::itemActivated, list, choose);
        // Must follow the addWidget calls above: refresh makes the list or the empty face visible,
        // and showing a widget that has no parent yet would open it as a separate window.
        refresh(initialQuery);
        // Focus waits for the next turn of the event loop, because the sheet is not on screen
        // while the builder runs. With the field as context, the call is dropped if the field is
        // destroyed first. A reopened search keeps its results in view without taking focus.
        if (initialQuery.isEmpty()) QTimer::singleShot(0, field, [field] { field->setFocus(); });
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.6, std::move(options));
    const QVariantMap map = chosen.toMap();
    // A result that holds no map converts to an empty one. Testing this first keeps a missing
    // "entry" from being read as index 0.
    if (map.isEmpty()) co_return std::nullopt;
    const int i = map.value(QStringLiteral("entry")).toInt();
    if (i < 0 || i >= entries.size()) co_return std::nullopt;
    co_return std::make_pair(entries.at(i), map.value(QStringLiteral("query")).toString());
}

namespace {

// A labelled value between a decrease and an increase button.
QWidget* scaleControl(const QString& title, QLabel** value, const QString& name, std::function<void()> down,
                      std::function<void()> up) {
    // The control keeps no number of its own: the buttons call down and up, and the caller writes
    // the label returned through value. Object names are built from name, so "bookFontScale" gives
    // "bookFontScaleDown", "bookFontScaleUp" and "bookFontScaleValue".
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label(title, 15, 600), 1);
    auto* minus = new AdaptiveIconButton(faSolid(0xF068), std::move(down),
                                         QCoreApplication::translate("BookReaderSheets", "تصغير"), 14, 38);
    minus->setObjectName(name + QStringLiteral("Down"));
    auto* plus = new AdaptiveIconButton(faSolid(0xF067), std::move(up),
                                        QCoreApplication::translate("BookReaderSheets", "تكبير"), 14, 38);
    plus->setObjectName(name + QStringLiteral("Up"));
    *value = label(QString(), 14, 700, AppColors::gold());
    (*value)->setObjectName(name + QStringLiteral("Value"));
    (*value)->setMinimumWidth(56);
    (*value)->setAlignment(Qt::AlignCenter);
    line->addWidget(minus);
    line->addWidget(*value);
    line->addWidget(plus);
    return row;
}

// The switch starts at value and reports later changes through changed. Its object name matters
// beyond styling, as the settings sheet tells its switches apart by it.
QWidget* switchRow(const QString& title, const QString& body, bool value, std::function<void(bool)> changed,
                   const QString& name) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(title, 15, 600));
    texts->addWidget(label(body, 12.5, 400, muted(nullptr)));
    line->addLayout(texts, 1);
    auto* toggle = new AdaptiveSwitch(AdaptiveSwitch::Options{.value = value, .onChanged = std::move(changed)});
    toggle->setObjectName(name);
    line->addWidget(toggle);
    return row;
}

}  // namespace

// Edits a copy of the settings and returns it only when the done button is pressed; otherwise the
// result is nullopt and the caller's settings stand. Nothing is saved or applied here.
QCoro::Task<std::optional<BookReaderDisplaySettings>> showBookSettingsSheet(QWidget* context,
                                                                            BookReaderDisplaySettings settings) {
    AdaptiveSheetOptions options;
    options.minSize = 0.32;
    options.maxSize = 0.7;
    options.builder = [settings](QWidget*) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* sheet = sheetBody(QStringLiteral("bookSettingsSheet"),
                                   QCoreApplication::translate("BookReaderSheets", "إعدادات القراءة"), &column);
        column->setContentsMargins(20, 8, 20, 16);
        column->setSpacing(14);
        // The working copy that all controls write to. It is shared because the handlers outlive
        // the builder.
        auto edited = std::make_shared<BookReaderDisplaySettings>(settings);
        QLabel* size = nullptr;
        QLabel* spacing = nullptr;
        // The buttons need a way to refresh the labels before the labels exist, so they capture
        // this empty function, which is filled in further down. Calling it before then would throw
        // std::bad_function_call.
        auto show = std::make_shared<std::function<void()>>();
        column->addWidget(scaleControl(
            QCoreApplication::translate("BookReaderSheets", "حجم النص"), &size, QStringLiteral("bookFontScale"),
            [edited, show] {
                // Steps are clamped, so the end of the range shifts the later ones: going up from
                // 1.0 gives 1.06, 1.12, 1.18, 1.24 and then 1.28 instead of 1.30, and one step
                // back down gives 1.22, not 1.24.
                edited->fontScale = qBound(0.86, edited->fontScale - 0.06, 1.28);
                (*show)();
            },
            [edited, show] {
                edited->fontScale = qBound(0.86, edited->fontScale + 0.06, 1.28);
                (*show)();
            }));
        column->addWidget(scaleControl(
            QCoreApplication::translate("BookReaderSheets", "تباعد السطور"), &spacing,
            QStringLiteral("bookLineSpacing"),
            [edited, show] {
                // From 1.0 two steps down reach 0.88; upwards the steps are 1.06, 1.12 and then
                // 1.14, where the limit cuts the third one short.
                edited->lineHeightScale = qBound(0.88, edited->lineHeightScale - 0.06, 1.14);
                (*show)();
            },
            [edited, show] {
                edited->lineHeightScale = qBound(0.88, edited->lineHeightScale + 0.06, 1.14);
                (*show)();
            }));
        column->addWidget(switchRow(
            QCoreApplication::translate("BookReaderSheets", "محاذاة مضبوطة للنص"),
            QCoreApplication::translate("BookReaderSheets", "أوقفها إذا كانت المسافات بين الكلمات متعبة للقراءة."),
            settings.justifyText, [edited](bool on) { edited->justifyText = on; }, QStringLiteral("bookJustify")));
        column->addWidget(switchRow(
            QCoreApplication::translate("BookReaderSheets", "إظهار علامات الصفحات"),
            QCoreApplication::translate("BookReaderSheets", "تبقى الصفحات متاحة في الفهرس حتى عند إخفاء العلامات."),
            settings.showPageMarkers, [edited](bool on) { edited->showPageMarkers = on; },
            QStringLiteral("bookPageMarkers")));
        auto* buttons = new QHBoxLayout;
        // The handlers below hold the sheet weakly, so one that runs after the sheet is gone finds
        // null and returns instead of touching deleted labels.
        QPointer<QWidget> guard(sheet);
        auto* reset = new AdaptiveButton(
            AdaptiveButton::Options{.label = QCoreApplication::translate("BookReaderSheets", "إعادة الضبط"),
                                    .glyph = faSolid(0xF2EA),
                                    .onPressed = [edited, show] {
                                        *edited = BookReaderDisplaySettings{};
                                        (*show)();
                                    }});
        reset->setObjectName(QStringLiteral("bookSettingsReset"));
        auto* done = new AdaptiveButton(AdaptiveButton::Options{
            .label = QCoreApplication::translate("BookReaderSheets", "تم"),
            .onPressed =
                [edited, guard] {
                    if (!guard) return;
                    SmoothDraggableSheet::close(
                        guard, QVariantMap{{QStringLiteral("fontScale"), edited->fontScale},
                                           {QStringLiteral("lineHeightScale"), edited->lineHeightScale},
                                           {QStringLiteral("justifyText"), edited->justifyText},
                                           {QStringLiteral("showPageMarkers"), edited->showPageMarkers}});
                },
            .prominent = true});
        done->setObjectName(QStringLiteral("bookSettingsDone"));
        buttons->addWidget(reset, 1);
        buttons->addWidget(done, 1);
        column->addLayout(buttons);
        *show = [size, spacing, edited, guard] {
            if (!guard) return;
            size->setText(fontScaleText(edited->fontScale));
            spacing->setText(lineSpacingText(edited->lineHeightScale));
            // Needed for the reset button, which changes the settings without touching the
            // switches. Any switch not named "bookJustify" is given the page marker value, so a
            // third switch on this sheet would need its own case here.
            for (AdaptiveSwitch* s : guard->findChildren<AdaptiveSwitch*>())
                s->setValue(s->objectName() == QLatin1String("bookJustify") ? edited->justifyText
                                                                            : edited->showPageMarkers);
        };
        (*show)();
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.46, std::move(options));
    const QVariantMap map = chosen.toMap();
    if (map.isEmpty()) co_return std::nullopt;
    BookReaderDisplaySettings out;
    out.fontScale = map.value(QStringLiteral("fontScale")).toDouble();
    out.lineHeightScale = map.value(QStringLiteral("lineHeightScale")).toDouble();
    out.justifyText = map.value(QStringLiteral("justifyText")).toBool();
    out.showPageMarkers = map.value(QStringLiteral("showPageMarkers")).toBool();
    co_return out;
}
