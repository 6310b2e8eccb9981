/*
 * Supplies the bottom sheets of the tafsir reader: index, text search, bookmarks and display
 * settings. The first part holds plain functions that turn book data into rows, filter them and
 * cut snippets; the sheets put those rows into one kind of painted list. Each row carries the
 * position of its entry in the book, so filtering or reordering cannot change what a tap means. A
 * tap closes the sheet with that position, which is checked against the number of entries before
 * the waiting caller gets it. The settings sheet returns nothing and reports each change through a
 * callback while it is open.
 */
#include "features/tafsir/tafsir_reader_sheets.h"

#include "core/l10n/numerals.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/tafsir/tafsir_ui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

// ----- rows, search and snippets

QList<TafsirSheetRow> tafsirSurahRows(const TafsirReaderData& data) {
    QList<TafsirSheetRow> out;
    for (const TafsirSurah& surah : data.content.surahs) {
        // The position of the surah's first entry, which is where a tap on the row leads. A surah
        // without entries gets 0, the start of the book. In a book with no entries at all that 0
        // is rejected later by chosenIndex(), as it is not below the count.
        const int first = [&] {
            for (int i = 0; i < data.entries.size(); ++i)
                if (data.entries.at(i).ayah.surah == surah.number) return i;
            return 0;
        }();
        // The mushaf's count, as the index page shows it; the book's own
        // records only where the Quran text gives none.
        const int ayahs = data.mushafAyahCounts.value(surah.number, int(surah.ayahs.size()));
        // The third value is only matched, not shown. It has the surah's number in plain digits,
        // whatever numerals the visible texts use, so typing 18 finds surah 18.
        out.append(
            {surah.titleAr,
             QCoreApplication::translate("TafsirReaderSheets", "%1 آية").arg(formatNumerals(QString::number(ayahs))),
             surah.titleAr + QLatin1Char(' ') + QString::number(surah.number), first});
    }
    return out;
}

// One row for each entry, in book order. The shown position counts from 1 and the stored one from
// 0. The number added for matching is that of the entry's record, so a passage merged from 18:1 to
// 18:3 is matched by 1 there.
QList<TafsirSheetRow> tafsirEntryRows(const TafsirReaderData& data) {
    QList<TafsirSheetRow> out;
    const QString total = formatNumerals(QString::number(data.entries.size()));
    for (int i = 0; i < data.entries.size(); ++i) {
        const TafsirReadingEntry& e = data.entries.at(i);
        const QString title = e.surah.titleAr + QStringLiteral(" · ") + e.ayahLabel();
        out.append({title,
                    QCoreApplication::translate("TafsirReaderSheets", "موضع %1 من %2")
                        .arg(formatNumerals(QString::number(i + 1)), total),
                    title + QLatin1Char(' ') + QString::number(e.ayah.ayah), i});
    }
    return out;
}

namespace {

// A name as a reader may type it: without its marks, hamza seats and final
// forms, without "سورة" before it and without the article of each word, so
// that «الكهف», «كهف» and «سورة الكهف» all find «الكَهف».
QString foldedForIndex(const QString& text) {
    // The normalising comes before the comparisons, which is why the word for surah is spelled
    // with a final ه here. For «سورة الكهف» the first word is dropped and the second loses its
    // article, leaving «كهف». A word of just two letters is kept, since removing the article could
    // leave nothing of it.
    QStringList words = StudyTextUtils::normalizeForMatch(text.toLower()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.first() == QStringLiteral("سوره")) words.removeFirst();
    for (QString& w : words)
        if (w.size() > 2 && w.startsWith(QStringLiteral("ال"))) w.remove(0, 2);
    return words.join(QLatin1Char(' '));
}

}  // namespace

QList<TafsirSheetRow> filterTafsirRows(const QList<TafsirSheetRow>& rows, const QString& query) {
    const QString q = foldedForIndex(query.trimmed());
    // Also reached when the query is only the word «سورة», which folds to nothing: the full list
    // stays instead of an empty one.
    if (q.isEmpty()) return rows;
    QList<TafsirSheetRow> out;
    // Both sides go through the same folding, or a query without the article would miss a name
    // that has it. It is a plain substring test, so 1 also finds 10 and 11, and several words must
    // stand together in the order typed.
    for (const TafsirSheetRow& row : rows)
        if (foldedForIndex(row.matchText).contains(q)) out.append(row);
    return out;
}

// Unlike the index filter, this looks for the exact characters: marks and hamza forms count, and
// nothing is folded. An empty query gives no results instead of all entries. The positions come
// back in book order.
QList<int> tafsirSearchResults(const TafsirReaderData& data, const QString& query) {
    QList<int> out;
    const QString q = query.trimmed();
    if (q.isEmpty()) return out;
    // The scan ends with the 80th hit, which bounds both the search and the number of rows built
    // on each keystroke. Later matches are not counted or announced.
    for (int i = 0; i < data.entries.size() && out.size() < 80; ++i) {
        const TafsirReadingEntry& e = data.entries.at(i);
        // The surah's name and the ayah label are searched together with the text. An entry can
        // therefore match although its text lacks the query, and its snippet then shows the
        // beginning of the text.
        const QString haystack =
            e.surah.titleAr + QStringLiteral(" · ") + e.ayahLabel() + QLatin1Char(' ') + e.ayah.textAr;
        if (haystack.contains(q, Qt::CaseSensitive)) out.append(i);
    }
    return out;
}

// Cuts a window of 45 characters before the first match and 90 after it. A match of 5 characters
// at 100 in a text of 400 gives 55 to 195, with dots on both sides; a match at 10 starts at 0 and
// has none in front. Without a match the first 150 characters are used.
QString tafsirSearchSnippet(const QString& text, const QString& query) {
    const qsizetype p = query.isEmpty() ? -1 : text.indexOf(query);
    if (p < 0) return text.size() <= 150 ? text : text.left(150) + QStringLiteral("...");
    const qsizetype from = qMax<qsizetype>(p - 45, 0);
    const qsizetype to = qMin<qsizetype>(p + query.size() + 90, text.size());
    QString out = text.mid(from, to - from);
    if (from > 0) out.prepend(QStringLiteral("..."));
    if (to < text.size()) out.append(QStringLiteral("..."));
    return out;
}

QString compactTafsirSnippet(const QString& text) {
    // Compiled once and kept for later calls. The Unicode option makes \s cover such characters as
    // the non-breaking space, which the plain class would leave in the snippet.
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Works on a copy, because replace() changes the string it is called on. Line breaks become
    // single spaces before the length is measured, so the limit of 150 counts what is shown.
    const QString flat = QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
    return flat.size() > 150 ? flat.left(150) + QStringLiteral("...") : flat;
}

QList<int> tafsirBookmarkedEntries(const TafsirReaderData& data, const QSet<QString>& ids) {
    QList<int> out;
    // Compares the id of the entry's record only, not the ids merged into it: in a passage of 18:1
    // to 18:3 the bookmark is "18:1". Ids that no entry of the book carries are passed over, and
    // the result follows the book, not the set.
    for (int i = 0; i < data.entries.size(); ++i)
        if (ids.contains(data.entries.at(i).ayah.id)) out.append(i);
    return out;
}

QString tafsirLineSpacingText(double scale) {
    // Both bounds belong to the middle word: 0.96 and 1.04 still read as normal, 0.95 as compact
    // and 1.05 as relaxed.
    if (scale < 0.96) return QCoreApplication::translate("TafsirReaderSheets", "مضغوط");
    if (scale > 1.04) return QCoreApplication::translate("TafsirReaderSheets", "مريح");
    return QCoreApplication::translate("TafsirReaderSheets", "عادي");
}

QString tafsirFontScaleText(double scale) {
    // Rounded and not truncated, since a scale such as 1.15 times 100 falls just under 115 in
    // binary and would show as 114.
    return formatNumerals(QString::number(qRound(scale * 100))) + QStringLiteral("٪");
}

// ----- shared pieces

namespace {

using tafsir_ui::kGold;
using tafsir_ui::label;
// The keys under which SheetList::fill() stores a row's values in its item and TileDelegate reads
// them back. They start above Qt::UserRole to stay clear of Qt's own roles; the title uses the
// ordinary display role.
enum TileRole { subtitleRole = Qt::UserRole + 1, indexRole, iconRole };

// Paints the rows of a sheet list as rounded tinted tiles: an optional gold
// icon at the start, a bold title, a subtitle of at most two lines and a
// chevron at the end; 4 px between tiles. Painted rather than built from
// widgets, so a book of thousands of entries lists at once.
class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Adds up what paint() lays out: 12 above, the title, 4 and the subtitle lines if there are
    // any, 12 below, and the 4 px gap to the next tile. With a title of 20 and two lines of 18
    // that is 88. The two methods must change together, or text is cut off or space is left over.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view may ask before it has given the option a width; 600 is assumed then. Narrower
        // widths than 200 are measured as 200.
        const int width = qMax(200, option.rect.width() > 0 ? option.rect.width() : 600);
        const int lines = subtitleLines(index.data(subtitleRole).toString(), textWidth(width, index)).size();
        const int title = QFontMetrics(bodyFont(14.5, 700)).height();
        const int sub = QFontMetrics(bodyFont(12.5)).lineSpacing();
        return QSize(width, 12 + title + (lines ? 4 + lines * sub : 0) + 12 + 4);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The list itself is see-through: its parent tells the theme.
        const QWidget* list = option.widget;
        const AppTheme& theme = AppTheme::of(list ? list->parentWidget() : nullptr);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The last 4 px of the row stay unpainted and form the gap that sizeHint() has added.
        const QRectF tile = QRectF(option.rect).adjusted(0, 0, 0, -4);
        QColor fill = theme.onSurface;
        // Hover and selection share one stronger tint, and the list needs mouse tracking for the
        // hover to be noticed. Keyboard focus is drawn separately, as a gold outline.
        const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        fill.setAlphaF(theme.dark ? (hot ? 0.09 : 0.05) : (hot ? 0.07 : 0.04));
        QPainterPath path;
        path.addRoundedRect(tile, 14, 14);
        p->fillPath(path, fill);
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(kGold, 1.5));
            p->drawPath(path);
        }
        // Right to left: the start is the right edge.
        qreal right = tile.right() - 14;
        const bool icon = index.data(iconRole).toBool();
        if (icon) {
            FaIcon::paint(*p, QRectF(right - 18, tile.top() + 12, 18, 18), faRegular(0xF02E), 16, kGold);
            // 18 px of icon and 10 px of space. textWidth() takes off the same 28, so that
            // wrapping is measured at the width that is painted.
            right -= 28;
        }
        // The 34 px hold the chevron: 10 before it, 16 for its box and 8 up to the text.
        const qreal left = tile.left() + 34;
        FaIcon::paint(*p, QRectF(tile.left() + 10, tile.center().y() - 8, 16, 16), faSolid(0xF053), 11,
                      AppColors::mutedTextFor(theme.dark));
        const QFont titleFont = bodyFont(14.5, 700);
        p->setFont(titleFont);
        p->setPen(theme.onSurface);
        const QFontMetrics tm(titleFont);
        const QRectF titleBox(left, tile.top() + 12, right - left, tm.height());
        // AlignAbsolute makes right mean the physical right. Without it a painter with a
        // right-to-left direction mirrors the flag and puts the text at the left edge.
        p->drawText(titleBox, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                    tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(titleBox.width())));
        // Wrapped with the same function that sizeHint() counted with, so the number of lines fits
        // the height reserved for them.
        const QStringList lines = subtitleLines(index.data(subtitleRole).toString(), int(right - left));
        const QFont subFont = bodyFont(12.5);
        p->setFont(subFont);
        p->setPen(AppColors::mutedTextFor(theme.dark));
        const QFontMetrics sm(subFont);
        qreal y = titleBox.bottom() + 4;
        for (const QString& line : lines) {
            p->drawText(QRectF(left, y, right - left, sm.lineSpacing()),
                        Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, line);
            y += sm.lineSpacing();
        }
        p->restore();
    }

private:
    static int textWidth(int width, const QModelIndex& index) {
        // The width paint() leaves between the chevron and the start edge. A row of 400 px with an
        // icon leaves 400 - 14 - 34 - 28 = 324.
        return width - 14 - 34 - (index.data(iconRole).toBool() ? 28 : 0);
    }

    // At most two lines, the second elided.
    static QStringList subtitleLines(const QString& text, int width) {
        // Covers a row without a subtitle and one too narrow for text. sizeHint() then gets no
        // lines and leaves out the 4 px above them as well.
        if (text.isEmpty() || width <= 0) return {};
        QTextLayout layout(text, bodyFont(12.5));
        QTextOption option(Qt::AlignRight);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList out;
        while (out.size() < 2) {
            QTextLine line = layout.createLine();
            // The text is used up, so a short subtitle ends with one line.
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // The second line takes all the remaining text, not only what wraps into it, and lets
            // the elision shorten it. This is what puts the dots at the end when there is more; a
            // remainder that fits is returned unchanged.
            if (out.size() == 1) {
                out.append(QFontMetrics(bodyFont(12.5)).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            out.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return out;
    }
};

// A list of tiles closing its sheet with the tapped row's entry index, or a
// centred message when there are none.
struct SheetList {
    // Plain pointers that own nothing: the widgets belong to the host, and the host to the layout
    // it is put in. The struct can thus be copied into the handlers of a sheet, but a copy is
    // usable only while those widgets live.
    QWidget* host = nullptr;
    QListWidget* list = nullptr;
    QLabel* empty = nullptr;

    // Replaces all rows, then shows either the list or the message. Giving the list to an item's
    // constructor already appends the item, so there is no separate call to add it.
    void fill(const QList<TafsirSheetRow>& rows, bool icon) {
        list->clear();
        for (const TafsirSheetRow& row : rows) {
            auto* item = new QListWidgetItem(row.title, list);
            item->setData(subtitleRole, row.subtitle);
            item->setData(indexRole, row.index);
            item->setData(iconRole, icon);
        }
        list->setVisible(!rows.isEmpty());
        empty->setVisible(rows.isEmpty());
    }
};

// The list gets the given object name and its message the same name with "Empty" added, so each
// can be found on its own. Neither is filled here: the caller does that with fill(), which also
// decides which of the two is visible.
SheetList sheetList(const QString& name, const QString& emptyText) {
    SheetList out;
    out.host = new QWidget;
    auto* column = new QVBoxLayout(out.host);
    column->setContentsMargins(0, 0, 0, 0);
    out.list = new QListWidget;
    out.list->setObjectName(name);
    out.list->setFrameShape(QFrame::NoFrame);
    // The tiles are tall and differ in height with the length of their subtitle. Scrolling by
    // whole items would jump, and a single assumed height would misplace the rows.
    out.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    out.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out.list->setUniformItemSizes(false);
    out.list->setMouseTracking(true);
    out.list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    out.list->viewport()->setAutoFillBackground(false);
    out.list->setLayoutDirection(Qt::RightToLeft);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it along with itself.
    out.list->setItemDelegate(new TileDelegate(out.list));
    // Lays the rows out again when the list changes its width, since the wrapping, and with it the
    // height of a row, depends on it.
    out.list->setResizeMode(QListView::Adjust);
    useThinScrollBars(out.list);
    column->addWidget(out.list, 1);
    out.empty = label(emptyText, 14, 400, AppColors::mutedTextFor(AppTheme::of(nullptr).dark));
    out.empty->setObjectName(name + QStringLiteral("Empty"));
    out.empty->setAlignment(Qt::AlignCenter);
    column->addWidget(out.empty, 1);
    QListWidget* list = out.list;
    // One press can emit both signals, for instance where the platform activates items on a single
    // click. The flag lets only the first one close the sheet; it is shared because each
    // connection holds its own copy of the handler.
    auto closed = std::make_shared<bool>(false);
    auto choose = [list, closed](QListWidgetItem* item) {
        if (!item || *closed) return;
        *closed = true;
        SmoothDraggableSheet::close(list, item->data(indexRole));
    };
    QObject::connect(list, &QListWidget::itemClicked, list, choose);
    QObject::connect(list, &QListWidget::itemActivated, list, choose);
    return out;
}

// A rounded filled one-line field, right to left, a magnifier at its start.
QWidget* searchField(const QString& hint, const QString& name, QLineEdit** out) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("tafsirSheetSearchBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    const AppTheme& theme = AppTheme::of(nullptr);
    QColor fill = theme.onSurface;
    fill.setAlphaF(theme.dark ? 0.07 : 0.05);
    // The alpha is part of the colour here, so the name is written as #AARRGGBB. The default form
    // would drop it and give an opaque fill.
    box->setStyleSheet(QStringLiteral("#tafsirSheetSearchBox { background: %1; border-radius: 14px; }")
                           .arg(fill.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 4, 12, 4);
    row->addWidget(new FaIcon(faSolid(0xF002), 14, AppColors::mutedTextFor(theme.dark)));
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setFrame(false);
    field->setLayoutDirection(Qt::RightToLeft);
    // AlignLeading follows the direction of the widget and so means the right side in this
    // right-to-left field.
    field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    field->setFont(bodyFont(14));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(field, 1);
    *out = field;
    return box;
}

// The frame shared by the index, search and bookmark sheets. The heading is already in the column
// handed back through the last argument, so what a caller adds follows below it.
QWidget* sheetBody(const QString& name, const QString& title, QVBoxLayout** column) {
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    sheet->setLayoutDirection(Qt::RightToLeft);
    *column = new QVBoxLayout(sheet);
    (*column)->setContentsMargins(16, 8, 16, 12);
    (*column)->setSpacing(10);
    QLabel* heading = label(title, 18, 700);
    heading->setAlignment(Qt::AlignCenter);
    (*column)->addWidget(heading);
    return sheet;
}

// A sheet that closes without a choice yields an empty value, which becomes no choice here. The
// range test lets callers use the result directly with at(): of 5 entries 4 passes and 5 does not,
// and an empty book accepts nothing.
std::optional<int> chosenIndex(const QVariant& value, qsizetype count) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const int i = value.toInt(&ok);
    if (!ok || i < 0 || i >= count) return std::nullopt;
    return i;
}

// The indexes must be valid for this data, as at() does not accept others. The snippet function is
// the only difference between the two uses: search shows the text around a match, bookmarks its
// beginning. The match text stays empty, because these rows are not filtered afterwards.
QList<TafsirSheetRow> entryTiles(const TafsirReaderData& data, const QList<int>& indexes,
                                 const std::function<QString(const QString&)>& snippet) {
    QList<TafsirSheetRow> rows;
    for (int i : indexes) {
        const TafsirReadingEntry& e = data.entries.at(i);
        rows.append({e.positionLabel(), snippet(e.ayah.textAr), QString(), i});
    }
    return rows;
}

}  // namespace

// ----- the sheets

QCoro::Task<std::optional<int>> showTafsirIndexSheet(QWidget* context, std::shared_ptr<const TafsirReaderData> data) {
    // The function suspends while the sheet is open and resumes with the value it was closed with.
    // The captured shared data keeps the book alive for as long as the sheet or this function
    // needs it.
    AdaptiveSheetOptions options;
    // What was typed outlives the content, which the sheet builds anew on a
    // change of theme.
    auto typed = std::make_shared<QString>();
    options.scrollableBuilder = [data, typed](QWidget*, SheetScrollController* controller) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* sheet = sheetBody(QStringLiteral("tafsirIndexSheet"),
                                   QCoreApplication::translate("TafsirReaderSheets", "فهرس التفسير"), &column);
        QLineEdit* field = nullptr;
        column->addWidget(searchField(QCoreApplication::translate("TafsirReaderSheets", "ابحث بسورة أو رقم آية..."),
                                      QStringLiteral("tafsirIndexSearch"), &field));
        // Both full lists are made once for each build of the content. A keystroke then only
        // filters them and does not walk the book again.
        const QList<TafsirSheetRow> surahs = tafsirSurahRows(*data);
        const QList<TafsirSheetRow> entries = tafsirEntryRows(*data);
        SheetList lists[2] = {sheetList(QStringLiteral("tafsirIndexSurahs"),
                                        QCoreApplication::translate("TafsirReaderSheets", "لا توجد سور مطابقة")),
                              sheetList(QStringLiteral("tafsirIndexEntries"),
                                        QCoreApplication::translate("TafsirReaderSheets", "لا توجد آيات مطابقة"))};
        auto* stackHost = new QWidget;
        auto* stack = new QStackedLayout(stackHost);
        stack->addWidget(lists[0].host);
        stack->addWidget(lists[1].host);
        // The surah list moves with the sheet; the entry list scrolls alone.
        if (controller) controller->attach(lists[0].list);
        auto* tabs = new AdaptiveSegmentedControl(
            AdaptiveSegmentedControl::Options{.labels = {QCoreApplication::translate("TafsirReaderSheets", "السور"),
                                                         QCoreApplication::translate("TafsirReaderSheets", "الآيات")},
                                              .onChanged = [stack](int i) { stack->setCurrentIndex(i); },
                                              .selectedFill = QColor(197, 160, 89, 46),
                                              .selectedLabelColor = kGold});
        tabs->setObjectName(QStringLiteral("tafsirIndexTabs"));
        column->addWidget(tabs);
        column->addWidget(stackHost, 1);
        // Both lists are refilled whichever tab is in front, so changing tabs shows the current
        // filter at once. The handler is mutable because fill() is not const and a lambda's copies
        // are const otherwise.
        auto refresh = [lists, surahs, entries, typed](const QString& text) mutable {
            *typed = text;
            lists[0].fill(filterTafsirRows(surahs, text), false);
            lists[1].fill(filterTafsirRows(entries, text), false);
        };
        // The text is restored before the signal is connected, so this does not trigger a refresh;
        // the single explicit call below fills the lists, also when the text is empty. The
        // connection has the sheet as its context and ends with it.
        field->setText(*typed);
        QObject::connect(field, &QLineEdit::textChanged, sheet, refresh);
        refresh(*typed);
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.6, std::move(options));
    co_return chosenIndex(chosen, data->entries.size());
}

// Results follow each keystroke, without a button or a delay. The typed text is kept outside the
// builder, as in the index sheet, so a rebuilt sheet repeats the search it showed.
QCoro::Task<std::optional<int>> showTafsirSearchSheet(QWidget* context, std::shared_ptr<const TafsirReaderData> data) {
    AdaptiveSheetOptions options;
    auto typed = std::make_shared<QString>();
    options.scrollableBuilder = [data, typed](QWidget*, SheetScrollController* controller) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* sheet = sheetBody(QStringLiteral("tafsirSearchSheet"),
                                   QCoreApplication::translate("TafsirReaderSheets", "بحث في التفسير"), &column);
        QLineEdit* field = nullptr;
        column->addWidget(searchField(QCoreApplication::translate("TafsirReaderSheets", "ابحث في نص التفسير..."),
                                      QStringLiteral("tafsirSearchField"), &field));
        // Created without a message, because the right one depends on the query and is set on each
        // refresh.
        SheetList results = sheetList(QStringLiteral("tafsirSearchResults"), QString());
        if (controller) controller->attach(results.list);
        column->addWidget(results.host, 1);
        auto refresh = [results, data, typed](const QString& text) mutable {
            *typed = text;
            // Search and snippet get the same trimmed text. With a trailing space left in, the
            // snippet would not find the place that the search had matched.
            const QString q = text.trimmed();
            results.fill(entryTiles(*data, tafsirSearchResults(*data, q),
                                    [q](const QString& t) { return tafsirSearchSnippet(t, q); }),
                         false);
            // An empty list has two reasons here: nothing typed yet, or nothing found.
            results.empty->setText(q.isEmpty() ? QCoreApplication::translate("TafsirReaderSheets", "ابدأ بكتابة كلمة")
                                               : QCoreApplication::translate("TafsirReaderSheets", "لا توجد نتائج"));
        };
        field->setText(*typed);
        QObject::connect(field, &QLineEdit::textChanged, sheet, refresh);
        refresh(*typed);
        // The field is not part of a visible sheet until the builder has returned, so the focus is
        // requested from the event loop. The timer is bound to the field and lapses if the field
        // is destroyed first.
        QTimer::singleShot(0, field, [field] { field->setFocus(); });
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.6, std::move(options));
    co_return chosenIndex(chosen, data->entries.size());
}

// The bookmarks are taken by value and stay as they were when the sheet was opened, also if the
// content is built anew.
QCoro::Task<std::optional<int>> showTafsirBookmarksSheet(QWidget* context, std::shared_ptr<const TafsirReaderData> data,
                                                         QSet<QString> bookmarks) {
    AdaptiveSheetOptions options;
    options.scrollableBuilder = [data, bookmarks](QWidget*, SheetScrollController* controller) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* sheet = sheetBody(QStringLiteral("tafsirBookmarksSheet"),
                                   QCoreApplication::translate("TafsirReaderSheets", "محفوظات التفسير"), &column);
        const QList<int> marked = tafsirBookmarkedEntries(*data, bookmarks);
        // Returns before a list exists, so the scroll controller has nothing to be attached to in
        // this case.
        if (marked.isEmpty()) {
            auto* empty = new QWidget;
            empty->setObjectName(QStringLiteral("tafsirBookmarksEmpty"));
            auto* emptyColumn = new QVBoxLayout(empty);
            // With one part of the free space above and two below, the message sits above the
            // middle of the sheet.
            emptyColumn->addStretch(1);
            emptyColumn->addWidget(new FaIcon(faSolid(0xF02E), 40, kGold), 0, Qt::AlignHCenter);
            QLabel* title = label(QCoreApplication::translate("TafsirReaderSheets", "لا توجد آيات محفوظة"), 16, 700);
            title->setAlignment(Qt::AlignCenter);
            emptyColumn->addWidget(title);
            QLabel* body = label(
                QCoreApplication::translate("TafsirReaderSheets", "اضغط علامة الحفظ أثناء قراءة الآية لإضافتها هنا."),
                13, 400, AppColors::mutedTextFor(AppTheme::of(nullptr).dark));
            body->setAlignment(Qt::AlignCenter);
            emptyColumn->addWidget(body);
            emptyColumn->addStretch(2);
            column->addWidget(empty, 1);
            return sheet;
        }
        SheetList rows = sheetList(QStringLiteral("tafsirBookmarkRows"), QString());
        if (controller) controller->attach(rows.list);
        rows.fill(entryTiles(*data, marked, compactTafsirSnippet), true);
        column->addWidget(rows.host, 1);
        return sheet;
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.6, std::move(options));
    co_return chosenIndex(chosen, data->entries.size());
}

namespace {

// A bordered row: the label and its gold value at the start, a decrease
// and an increase button at the end.
struct ScaleControl {
    // Pointers to parts that belong to the row, copied into the refresh function of the settings
    // sheet.
    QWidget* row = nullptr;
    QLabel* value = nullptr;
    AdaptiveIconButton* down = nullptr;
    AdaptiveIconButton* up = nullptr;
};

// The buttons do no more than call the given functions, and the value label starts empty. Text and
// enabled state come from the refresh function of the sheet, which has to run once before the row
// is complete. The name also serves as the style selector, which keeps the border off the row's
// children.
ScaleControl scaleControl(const QString& title, const QString& name, std::function<void()> down,
                          std::function<void()> up) {
    ScaleControl out;
    out.row = new QWidget;
    out.row->setObjectName(name);
    out.row->setAttribute(Qt::WA_StyledBackground);
    out.row->setStyleSheet(
        QStringLiteral("#%1 { border: 1px solid rgba(128,128,128,0.25); border-radius: 14px; }").arg(name));
    auto* line = new QHBoxLayout(out.row);
    line->setContentsMargins(14, 8, 10, 8);
    line->setSpacing(8);
    line->addWidget(label(title, 15, 600));
    out.value = label(QString(), 14, 700, kGold);
    out.value->setObjectName(name + QStringLiteral("Value"));
    line->addWidget(out.value);
    line->addStretch(1);
    out.down = new AdaptiveIconButton(faSolid(0xF068), std::move(down),
                                      QCoreApplication::translate("TafsirReaderSheets", "تصغير"), 14, 40);
    out.down->setObjectName(name + QStringLiteral("Down"));
    out.up = new AdaptiveIconButton(faSolid(0xF067), std::move(up),
                                    QCoreApplication::translate("TafsirReaderSheets", "تكبير"), 14, 40);
    out.up->setObjectName(name + QStringLiteral("Up"));
    line->addWidget(out.down);
    line->addWidget(out.up);
    return out;
}

}  // namespace

QCoro::Task<void> showTafsirSettingsSheet(QWidget* context, ReaderDisplaySettings settings,
                                          std::function<void(const ReaderDisplaySettings&)> changed) {
    AdaptiveSheetOptions options;
    options.minSize = 0.32;
    options.maxSize = 0.7;
    // Kept outside the builder: the sheet builds its content anew on a
    // change of theme and must show the settings as they are by then.
    auto shown = std::make_shared<ReaderDisplaySettings>(settings);
    options.builder = [shown, changed](QWidget*) -> QWidget* {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("tafsirSettingsSheet"));
        sheet->setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(20, 4, 20, 16);
        column->setSpacing(12);
        auto* handle = new QWidget;
        handle->setFixedSize(40, 5);
        handle->setAttribute(Qt::WA_StyledBackground);
        handle->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.45); border-radius: 2px;"));
        column->addWidget(handle, 0, Qt::AlignHCenter);
        column->addWidget(label(QCoreApplication::translate("TafsirReaderSheets", "العرض"), 18, 700));
        // The buttons need a way to refresh the sheet before the controls to be refreshed exist.
        // So they share this holder, empty for now, and the function is put in below once all
        // controls are made. Nothing may call it before then, as an empty std::function throws.
        auto refresh = std::make_shared<std::function<void()>>();
        // The one path for every change: store the new settings, bring the controls up to date,
        // then tell the caller. The next press starts from the stored value, so repeated presses
        // add up.
        auto apply = [shown, refresh, changed](const ReaderDisplaySettings& next) {
            *shown = next;
            (*refresh)();
            if (changed) changed(next);
        };
        ScaleControl size = scaleControl(
            QCoreApplication::translate("TafsirReaderSheets", "حجم النص"), QStringLiteral("tafsirFontScale"),
            [shown, apply] { apply(shown->stepped(-1)); }, [shown, apply] { apply(shown->stepped(1)); });
        // Each press moves the line spacing by 0.04 from the value held at that moment. The other
        // settings are passed as nullopt and only this one gets a number.
        ScaleControl spacing = scaleControl(
            QCoreApplication::translate("TafsirReaderSheets", "تباعد السطور"), QStringLiteral("tafsirLineSpacing"),
            [shown, apply] { apply(shown->copyWith(std::nullopt, shown->lineHeightScale - 0.04)); },
            [shown, apply] { apply(shown->copyWith(std::nullopt, shown->lineHeightScale + 0.04)); });
        column->addWidget(size.row);
        column->addWidget(spacing.row);
        auto* justifyRow = new QWidget;
        auto* justifyLine = new QHBoxLayout(justifyRow);
        justifyLine->setContentsMargins(14, 4, 10, 4);
        justifyLine->addWidget(label(QCoreApplication::translate("TafsirReaderSheets", "ضبط المحاذاة"), 15, 600), 1);
        auto* toggle = new AdaptiveSwitch(
            AdaptiveSwitch::Options{.value = shown->justifyText, .onChanged = [shown, apply](bool on) {
                                        apply(shown->copyWith(std::nullopt, std::nullopt, on));
                                    }});
        toggle->setObjectName(QStringLiteral("tafsirJustify"));
        justifyLine->addWidget(toggle);
        column->addWidget(justifyRow);
        column->addStretch(1);
        // The refresh function holds bare pointers to children of the sheet, and the guard tells
        // whether they still exist. It does not capture its own holder, so the two do not keep
        // each other alive.
        QPointer<QWidget> guard(sheet);
        *refresh = [guard, shown, size, spacing, toggle] {
            if (!guard) return;
            // The values are read from the shared settings and not from the controls, so one
            // function serves both the first display and each later change. The size buttons are
            // disabled where the settings allow no further step.
            size.value->setText(tafsirFontScaleText(shown->fontScale));
            size.down->setEnabled(shown->canShrink());
            size.up->setEnabled(shown->canGrow());
            spacing.value->setText(tafsirLineSpacingText(shown->lineHeightScale));
            toggle->setValue(shown->justifyText);
        };
        (*refresh)();
        return sheet;
    };
    // Waits only for the sheet to close. Its result is ignored, since each change has already gone
    // out through the callback.
    co_await showAdaptiveSheet(context, 0.46, std::move(options));
}
