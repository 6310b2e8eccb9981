/*
 * Shows the saved pages as a scrolling list of cards with a count and a search field, and lets the
 * user open or remove a page. The sheet keeps its own page list and search text, and rebuild()
 * redraws from them, so a change to either must be followed by that call. Typing, clearing and
 * removing all end there. The filtering itself is a free function that needs no widget. A removal
 * goes to the stored bookmarks first; opening closes the sheet and hands the page number to the
 * caller's callback.
 */
#include "features/quran/reader/page_bookmarks_sheet.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_badge.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/quran_base/controller/quran_controller.h"
#include "core/services/registry.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kAccent(0xC5, 0xA0, 0x59);

QFont sheetFont(double px, int weight) {
    // Rounding can bring a small size to 0, which Qt does not accept as a pixel size, hence the
    // floor of 1.
    QFont f(AppFonts::interface);
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor strongInk(bool dark) { return dark ? QColor(0xF2, 0xEE, 0xE6) : QColor(0x2A, 0x24, 0x1C); }
QColor mutedInk(bool dark) { return dark ? QColor(255, 255, 255, 150) : QColor(0x7A, 0x70, 0x62); }

QLabel* textLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    // HexArgb keeps the alpha: the dark muted ink, white at alpha 150, becomes #96ffffff, where
    // the plain name() would give opaque white.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return l;
}

// A saved page: a tap opens it, Enter or Space too.
class PageCard : public QAbstractButton {
public:
    PageCard(bool dark, QWidget* parent) : QAbstractButton(parent), m_dark(dark) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setMinimumHeight(64);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Only the dark theme answers the pointer, with alpha 26 instead of 15; the light fill is
        // the same either way.
        const QColor fill = m_dark ? QColor(255, 255, 255, underMouse() ? 26 : 15) : QColor(255, 255, 255, 235);
        const QColor edge = hasFocus() ? kAccent : (m_dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20));
        p.setPen(QPen(edge, hasFocus() ? 1.5 : 1));
        p.setBrush(fill);
        // A pen is centred on its path, so moving the outline half a pixel in puts a 1 px line
        // wholly on the outermost pixels instead of cutting it in half at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    // paintEvent() reads underMouse(), so entering and leaving must ask for a repaint or the hover
    // fill would lag behind.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    bool m_dark;
};

}  // namespace

// Keeps the order of the given pages and returns them all for a blank search. Matching is by
// substring over page number, surah name and juz joined with spaces: page 12 in juz 1 is found by
// "12", by "2", and by "1" through either number.
QList<int> pageBookmarksMatching(const QList<int>& pages, const QString& search, const QuranController& quran) {
    const QString typed = search.trimmed();
    const QString western = toWesternNumerals(typed);
    if (western.isEmpty()) return pages;
    QList<int> out;
    for (int page : pages) {
        QString surah, juz;
        // Without chrome for the page, surah and juz stay empty and the page can be found by its
        // number alone.
        if (const std::optional<MushafPageChrome> chrome = quran.peekChromeForLibyanPage(page)) {
            surah = chrome->surahName;
            // A page whose juz is not known has none to be found by.
            if (chrome->juz >= 1) juz = QString::number(chrome->juz);
        }
        const QString text = QString::number(page) + QLatin1Char(' ') + surah + QLatin1Char(' ') + juz;
        // The numbers in the text come from QString::number and so have Western digits; the
        // converted search is what lets other numerals find them, while the typed form is tried as
        // it stands.
        if (text.contains(western) || text.contains(typed)) out.append(page);
    }
    return out;
}

PageBookmarksSheet::PageBookmarksSheet(QList<int> pages, QuranController& quran, std::function<void(int)> openPage,
                                       std::function<void()> reload, QWidget* parent)
    : QWidget(parent), m_pages(std::move(pages)), m_quran(quran), m_openPage(std::move(openPage)),
      m_reload(std::move(reload)) {
    setObjectName(QStringLiteral("pageBookmarksSheet"));
    setLayoutDirection(Qt::RightToLeft);
    const bool dark = AppTheme::of(this).dark;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);

    auto* handle = new QWidget(this);
    handle->setFixedSize(42, 5);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg((dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 46)).name(QColor::HexArgb)));
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 4, 24, 0);
    header->setSpacing(8);
    header->addWidget(new FaIcon(faRegular(0xF02E), 18, kAccent, this));
    header->addWidget(textLabel(QCoreApplication::translate("PageBookmarksSheet", "الصفحات المحفوظة"),
                                sheetFont(17, 800), strongInk(dark), this));
    header->addStretch(1);
    m_count = textLabel({}, sheetFont(13, 600), mutedInk(dark), this);
    m_count->setObjectName(QStringLiteral("pageBookmarksCount"));
    header->addWidget(m_count);
    column->addLayout(header);

    m_searchRow = new QWidget(this);
    auto* searchLine = new QHBoxLayout(m_searchRow);
    searchLine->setContentsMargins(24, 0, 24, 0);
    searchLine->setSpacing(6);
    searchLine->addWidget(new FaIcon(faSolid(0xF002), 14, mutedInk(dark), m_searchRow));
    m_search = new QLineEdit(m_searchRow);
    m_search->setObjectName(QStringLiteral("pageBookmarksSearch"));
    m_search->setPlaceholderText(QCoreApplication::translate("PageBookmarksSheet", "ابحث برقم الصفحة أو السورة..."));
    m_search->setLayoutDirection(Qt::RightToLeft);
    m_search->setFont(sheetFont(14, 500));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                                           " border-radius: 10px; padding: 7px 10px; }")
                                .arg(strongInk(dark).name(),
                                     (dark ? QColor(255, 255, 255, 15) : QColor(255, 255, 255)).name(QColor::HexArgb),
                                     (dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 26)).name(QColor::HexArgb)));
    searchLine->addWidget(m_search, 1);
    m_clear = new QToolButton(m_searchRow);
    m_clear->setObjectName(QStringLiteral("pageBookmarksClear"));
    m_clear->setToolTip(QCoreApplication::translate("PageBookmarksSheet", "مسح"));
    m_clear->setAccessibleName(m_clear->toolTip());
    m_clear->setAutoRaise(true);
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(mutedInk(dark).name()));
    searchLine->addWidget(m_clear);
    column->addWidget(m_searchRow);
    // Each edit filters again at once, whether typed or set by setSearch().
    QObject::connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_searchText = text;
        rebuild();
    });
    QObject::connect(m_clear, &QToolButton::clicked, this, [this] { setSearch({}); });

    m_empty = textLabel({}, sheetFont(14, 600), mutedInk(dark), this);
    m_empty->setObjectName(QStringLiteral("pageBookmarksEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // This label and the scroll area below have the same stretch, and rebuild() shows one and
    // hides the other, so whichever is visible fills the rest of the sheet.
    column->addWidget(m_empty, 1);

    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    useThinScrollBars(area);
    m_listHost = new QWidget;
    // On the sheet's own surface, as the header above it.
    m_listHost->setAutoFillBackground(true);
    QPalette ground = m_listHost->palette();
    ground.setColor(QPalette::Window, AppTheme::of(this).surface);
    m_listHost->setPalette(ground);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(24, 8, 24, 24);
    m_list->setSpacing(8);
    // The layout is installed on the host before this call, as QScrollArea requires. From here the
    // host's parent is the viewport, a chain that rebuild() relies on to reach the scroll area.
    area->setWidget(m_listHost);
    column->addWidget(area, 1);
    // Must stay last: rebuild() uses the count, the search row, the clear button, the message and
    // the list, all of which have to exist by now.
    rebuild();
}

QList<int> PageBookmarksSheet::shownPages() const { return pageBookmarksMatching(m_pages, m_searchText, m_quran); }

// Finds a card by the "page" property that buildCard() sets, and gives null when the page is not
// saved or is filtered out. Cards being discarded are not found, because rebuild() takes them from
// the host at once instead of waiting for their deletion.
QWidget* PageBookmarksSheet::card(int page) const {
    for (QWidget* w : m_listHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("page").toInt() == page) return w;
    return nullptr;
}

// isHidden() tells whether the label itself was hidden; isVisible() would also be false whenever
// the sheet around it is not on screen, and the message would be lost.
QString PageBookmarksSheet::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }

void PageBookmarksSheet::setSearch(const QString& text) {
    // textChanged fires only when the text differs, so the search text and the list are also
    // brought up to date below for the case where it stays the same.
    m_search->setText(text);
    m_searchText = text;
    rebuild();
}

void PageBookmarksSheet::remove(int page) {
    // On what is stored now, so that a page another view saved meanwhile stays.
    MushafPageBookmarks::remove(page);
    m_pages.removeAll(page);
    rebuild();
    // The callback runs last, when both the store and this sheet no longer hold the page.
    if (m_reload) m_reload();
}

// Builds one card: number badge, title, subtitle and remove button. The title is the print's
// lettering of the surah name if there is any, else the name as text, else the page number. The
// card is a child of the list host, but the caller has to add it to the layout.
QWidget* PageBookmarksSheet::buildCard(int page, bool dark) {
    const std::optional<MushafPageChrome> chrome = m_quran.peekChromeForLibyanPage(page);
    const QString number = formatNumerals(QString::number(page));
    auto* card = new PageCard(dark, m_listHost);
    card->setProperty("page", page);
    card->setObjectName(QStringLiteral("pageBookmarkCard"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 10, 8, 10);
    line->setSpacing(12);
    line->addWidget(new KitBadge(QStringLiteral("pageBookmark"), number, card), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    std::optional<int> surah;
    // surah is set only when chrome holds a name, which is why the glyph branch can dereference
    // chrome after testing surah alone.
    if (chrome && !chrome->surahName.isEmpty()) surah = SuraNameFont::surahNumberOf(chrome->surahName);
    auto* labels = Registry::instance().tryFind<MushafPrintLabels>();
    if (surah && labels && labels->surah(*surah)) {
        // The print's own lettering of the name.
        auto* glyph = new SurahNameGlyph(*surah, chrome->surahName, 16, strongInk(dark), 1.5, card);
        // Lets clicks on the lettering reach the card beneath it.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(glyph, 0, Qt::AlignRight);
    } else if (chrome && !chrome->surahName.isEmpty()) {
        texts->addWidget(textLabel(QCoreApplication::translate("PageBookmarksSheet", "سورة %1").arg(chrome->surahName),
                                   sheetFont(15, 700), strongInk(dark), card));
    } else {
        texts->addWidget(textLabel(QCoreApplication::translate("PageBookmarksSheet", "صفحة %1").arg(number),
                                   sheetFont(15, 700), strongInk(dark), card));
    }
    QString subtitle = QCoreApplication::translate("PageBookmarksSheet", "صفحة %1").arg(number);
    // A juz below 1 means it is unknown, so the subtitle then ends after the page number.
    if (chrome && chrome->juz >= 1)
        subtitle += QStringLiteral(" · ") + QCoreApplication::translate("PageBookmarksSheet", "الجزء %1")
                                                .arg(formatNumerals(QString::number(chrome->juz)));
    texts->addWidget(textLabel(subtitle, sheetFont(13, 500), mutedInk(dark), card));
    line->addLayout(texts, 1);
    card->setAccessibleName(subtitle);
    QPointer<PageBookmarksSheet> self(this);
    auto* remove = new AdaptiveIconButton(
        faRegular(0xF2ED),
        [self, page] {
            // The guard makes a late press do nothing if the sheet has already been destroyed.
            if (self) self->remove(page);
        },
        QCoreApplication::translate("PageBookmarksSheet", "حذف"), 15, 36, mutedInk(dark), card);
    remove->setObjectName(QStringLiteral("pageBookmarkRemove"));
    remove->setAccessibleName(QCoreApplication::translate("PageBookmarksSheet", "حذف"));
    line->addWidget(remove, 0, Qt::AlignVCenter);
    QObject::connect(card, &QAbstractButton::clicked, this, [this, page] {
        // The sheet goes first, then the reader turns to the page.
        const auto open = m_openPage;
        // The callback was copied to a local first, so the call after closing does not read it
        // from the sheet's member.
        SmoothDraggableSheet::close(this);
        if (open) open(page);
    });
    return card;
}

void PageBookmarksSheet::rebuild() {
    const bool dark = AppTheme::of(this).dark;
    // The count is of all saved pages, not of the matches: 30 saved with 2 found still reads 30.
    // The numerals are converted last because translate() itself puts the number in place of %n.
    m_count->setText(m_pages.isEmpty() ? QString()
                                       : formatNumerals(QCoreApplication::translate("PageBookmarksSheet", "%n صفحة",
                                                                                    nullptr, int(m_pages.size()))));
    m_count->setVisible(!m_pages.isEmpty());
    m_searchRow->setVisible(m_pages.size() > kSearchAbove);
    m_clear->setVisible(!m_searchText.isEmpty());
    // A card may be the one whose button asked for this: it goes once the
    // event is over.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        // The trailing stretch is an item without a widget, so only its item is deleted. Deleting
        // a layout item leaves its widget alive, and an unparented card has no owner, so
        // deleteLater() is what frees it.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QList<int> shown = shownPages();
    // Nothing saved and nothing matched get different messages; an empty string means there are
    // cards to show.
    QString empty;
    if (m_pages.isEmpty())
        empty = QCoreApplication::translate("PageBookmarksSheet", "لا توجد صفحات محفوظة بعد.");
    else if (shown.isEmpty())
        empty = QCoreApplication::translate("PageBookmarksSheet", "لا توجد نتائج مطابقة.");
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());
    // Host, then viewport, then scroll area: the whole area is hidden so that the message can take
    // its room.
    m_listHost->parentWidget()->parentWidget()->setVisible(empty.isEmpty());
    for (int page : shown) m_list->addWidget(buildCard(page, dark));
    // Takes up the spare height, so that a few cards sit at the top instead of spreading out.
    m_list->addStretch(1);
}
