/*
 * Creates the chromes laid over the reader screen and fits them to its current layout. Two are
 * kept, both spanning the whole screen; place() chooses a layout for them from the reader's mode
 * and hands over the page number and, where the chrome sits on a page, the rectangle of that
 * page's paper. show() switches them on or off and places them when they appear. The foot for a
 * page scrolled sideways comes from the same factory but is handed to the caller.
 */
#include "features/quran/reader/reader_page_chromes.h"

#include "core/startup/detached_task.h"
#include "features/quran/hub/today_sheet.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <algorithm>

// Must run before show and setPalette, which use both pointers without a null check; place and
// refresh do nothing until then.
void ReaderPageChromes::build() {
    m_right = make(&m_screen);
    m_left = make(&m_screen);
    m_right->hide();
    m_left->hide();
}

// The callbacks capture the screen and not this object, so the screen has to outlive every chrome
// made here, the landscape foot included.
PersistentReaderChrome* ReaderPageChromes::make(QWidget* parent) {
    MushafReaderScreen* s = &m_screen;
    auto* chrome = new PersistentReaderChrome(s->m_ctrl,
                                              PersistentReaderChrome::Actions{
                                                  .openIndexTab = [s](int tab) { s->openIndex(tab); },
                                                  .toggleBookmark = [s](int page) { s->togglePageBookmark(page); },
                                                  .openPrayerTimes = [s] { startDetached(showTodaySheet(s)); },
                                              },
                                              parent);
    chrome->onOpenSavedPages = [s] { s->openBookmarksSheet(); };
    return chrome;
}

void ReaderPageChromes::place() {
    if (!m_right) return;
    MushafReaderScreen* s = &m_screen;
    ReaderPageView* view = s->m_view;
    const ReaderLayoutMode mode = s->m_mode;
    // Before there is a view, the screen's own current page stands in.
    const int shown = view ? view->shownPage() : s->currentPage();
    // Gives a page's paper in screen coordinates, or an empty rectangle if the page has no visible
    // widget or no paper yet. The chromes cover the screen from its origin, so the same
    // coordinates hold inside them.
    auto paperOf = [s, view](int p) {
        MushafPage* page = view && p >= 1 ? view->pageShowing(p) : nullptr;
        if (!page || !page->body() || page->paperRect().isEmpty() || !page->isVisible()) return QRectF();
        return page->paperRect().translated(page->body()->mapTo(s, QPoint(0, 0)));
    };
    m_right->setGeometry(s->rect());
    m_left->setGeometry(s->rect());
    // The left-hand chrome serves a spread only.
    if (mode != ReaderLayoutMode::spread) m_left->hide();
    // A screen of 844 x 390 counts as a phone on its side; 1280 x 800 does not, as its shorter
    // side reaches 600.
    const bool phoneLandscape = s->width() > s->height() && std::min(s->width(), s->height()) < 600;
    if (mode == ReaderLayoutMode::single && phoneLandscape) {
        // Pinned over a page that scrolls under it, lined up with its sides.
        const QMarginsF sides = MushafLandscapeScroll::of(QSizeF(s->size()), QMarginsF(), 1, 0).insets;
        m_right->setLayout(PersistentReaderChrome::Layout::landscapeHeader);
        m_right->setSidePadding(sides.left(), sides.right());
        m_right->setPage(shown, QRectF());
        return;
    }
    if (mode == ReaderLayoutMode::continuous) {
        // One header over the whole column, for the page being read.
        m_right->setLayout(PersistentReaderChrome::Layout::header);
        m_right->setPage(shown, QRectF());
        return;
    }
    if (mode == ReaderLayoutMode::spread) {
        // Pages 7 and 8 both give 7, the right-hand page of their spread.
        const int odd = shown % 2 ? shown : shown - 1;
        m_right->setLayout(PersistentReaderChrome::Layout::spreadRight);
        m_right->setPage(odd, paperOf(odd));
        // The left chrome follows the right one, so placing while the chrome is hidden does not
        // bring half of it up.
        m_left->setVisible(m_right->isVisible());
        m_left->setLayout(PersistentReaderChrome::Layout::spreadLeft);
        // With an odd last page, such as 5, there is no page 6 to face it: the left chrome gets
        // page 0 and an empty rectangle.
        m_left->setPage(odd + 1 <= s->lastPage() ? odd + 1 : 0, paperOf(odd + 1));
        return;
    }
    m_right->setLayout(PersistentReaderChrome::Layout::single);
    m_right->setPage(shown, paperOf(shown));
}

// The parent must already have its size, since the side padding is worked out from it here. The
// foot is not stored, so refresh and setPalette do not reach it; its ink is the palette's at the
// time of the call.
PersistentReaderChrome* ReaderPageChromes::landscapeFoot(QWidget* parent, int page) {
    PersistentReaderChrome* foot = make(parent);
    const MushafTheme* theme = m_screen.m_theme;
    const MushafPalette& palette = theme ? theme->palette() : MushafPalettes::defaultLight();
    foot->setObjectName(QStringLiteral("readerLandscapeFoot"));
    foot->setLayout(PersistentReaderChrome::Layout::footer);
    const QMarginsF sides = MushafLandscapeScroll::of(QSizeF(parent->size()), QMarginsF(), 1, 0).insets;
    foot->setSidePadding(sides.left(), sides.right());
    foot->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold));
    foot->setPage(page, QRectF());
    return foot;
}

void ReaderPageChromes::show(bool quiet, bool left) {
    // An unchanged state returns without placing, so a change of size or layout needs its own call
    // to place.
    if (quiet == m_right->isVisible() && left == m_left->isVisible()) return;
    m_right->setVisible(quiet);
    m_left->setVisible(left);
    // Comes after the visibility is set, because in a spread place copies it from the right chrome
    // to the left.
    if (quiet) place();
}

void ReaderPageChromes::refresh() {
    for (PersistentReaderChrome* c : {m_right, m_left})
        if (c) c->refresh();
}

void ReaderPageChromes::setPalette(const MushafPalette& palette, const QColor& ground) {
    for (PersistentReaderChrome* c : {m_right, m_left}) {
        // The ink is derived from the palette, while the ground is the caller's and may differ
        // from the palette's background.
        c->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold));
        c->setGround(ground, palette.isDark);
    }
}
