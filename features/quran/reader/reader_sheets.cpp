/*
 * Opens the reader's menu, settings, index and bookmark sheets and keeps the chrome informed,
 * pairing `sheetOpened` with `sheetClosed` for the three sheets. A menu choice comes back as an id
 * and runs through a set of actions built from what the screen can do at that moment. The settings
 * and bookmark sheets run as detached coroutines, each with an open flag that blocks a second copy
 * until the first has closed. Work that resumes after a sheet closes first checks a guarded
 * pointer, since the screen may have gone meanwhile.
 */
#include "features/quran/reader/reader_sheets.h"

#include "features/quran/reader/mushaf_reader_screen.h"

#include "core/services/appearance_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran/reader/page_bookmarks_sheet.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_recitation.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

void ReaderSheets::openMenu() {
    // A second click while the menu is up does not stack another.
    if (m_menuPanel) return;
    QWidget* button = m_screen.m_bars.menuButton();
    // The button's own origin is mapped into window coordinates, so the anchor does not depend on
    // which bar holds the button.
    const QRectF anchor(button->mapTo(m_screen.window(), QPoint(0, 0)), QSizeF(button->size()));
    const ReaderMenuActions actions = menuActions();
    QPointer<MushafReaderScreen> self(&m_screen);
    m_menuPanel = ReaderMenuPanel::open(&m_screen, anchor,
                                        offeredReaderMenuSections(m_screen.overviewAvailable(), actions.offered()),
                                        [self](std::optional<QString> id) {
                                            // No id means the menu closed without a choice, and
                                            // then nothing runs.
                                            if (self && id) self->m_sheets.runMenuAction(*id);
                                        });
}

// The overview is switched on directly, without touching the hide timer. Other ids run with
// automatic hiding cancelled first and restarted afterwards.
void ReaderSheets::runMenuAction(const QString& id) {
    if (id == QLatin1String("overview")) {
        m_screen.setOverview(true);
        return;
    }
    m_screen.m_chrome->cancelAutoHide();
    // Built again rather than kept from `openMenu`, so the choice meets the screen's present
    // state.
    const ReaderMenuActions actions = menuActions();
    actions.run(&m_screen, id);
    m_screen.m_chrome->restartAutoHide();
}

// Sets a function only where the screen has what it needs and leaves the others empty. The
// functions may be called later, so each checks that the screen still exists.
ReaderMenuActions ReaderSheets::menuActions() {
    ReaderMenuActions actions;
    QPointer<MushafReaderScreen> self(&m_screen);
    if (m_screen.overviewAvailable())
        actions.openOverview = [self] {
            if (self) self->setOverview(true);
        };
    if (m_screen.m_recitation)
        actions.openAudio = [self] {
            if (self) startDetached(self->m_recitation->openAudioDownloadsSheet());
        };
    // Without a way to push routes, search, routes, browsing and the saved screen all stay unset,
    // even if `m_openSavedScreen` is present.
    if (!m_screen.m_pushNamed) return actions;
    actions.openSearch = [self] {
        if (self) self->m_pushNamed(QStringLiteral("/quran/search"), {});
    };
    actions.pushRoute = [self](const QString& route) {
        if (self) self->m_pushNamed(route, {});
    };
    actions.browseFeature = [self](const QString& feature) {
        if (self) self->m_pushNamed(QStringLiteral("/quran/browse"), {{QStringLiteral("feature"), feature}});
    };
    if (m_screen.m_openSavedScreen)
        actions.openSavedScreen = [self](const QString& id) {
            if (self && self->m_openSavedScreen) self->m_openSavedScreen(self, id);
        };
    return actions;
}

// Does nothing without settings or while the sheet is already up. A running auto scroll is paused
// and is not resumed here on closing.
void ReaderSheets::openSettings() {
    if (!m_screen.m_settings || m_settingsOpen) return;
    if (m_screen.autoScroll().running()) m_screen.autoScroll().pause();
    m_screen.m_chrome->sheetOpened();
    m_settingsOpen = true;
    AdaptiveSheetOptions options;
    AppearanceSettings* settings = m_screen.m_settings;
    options.builder = [settings, push = m_screen.m_pushNamed](QWidget*) -> QWidget* {
        auto* panel = new QuranReaderSettingsPanel(*settings, true);
        if (push) panel->setPushNamed(push);
        return panel;
    };
    options.minSize = 0.4;
    options.maxSize = 0.94;
    // The coroutine captures nothing and takes its state as parameters: parameters are copied into
    // the coroutine frame, while captures would die with the lambda when this function returns,
    // before the sheet closes.
    auto run = [](QPointer<MushafReaderScreen> self, AdaptiveSheetOptions options) -> QCoro::Task<void> {
        const qreal height = adaptiveSheetHeightFactor(self.data(), 0.84, 0.78, 0.74);
        co_await showAdaptiveSheet(self, height, std::move(options));
        if (!self) co_return;
        self->m_sheets.m_settingsOpen = false;
        // Applied again because the settings may have changed while the panel was up.
        self->m_keepAwake.apply();
        self->m_chrome->sheetClosed();
    };
    startDetached(run(QPointer<MushafReaderScreen>(&m_screen), std::move(options)));
}

// The chrome is told before the sheet exists, so a failed opening has to take that back at once;
// otherwise the sheet's `finished` signal does it.
void ReaderSheets::openIndex(int tab) {
    if (m_screen.autoScroll().running()) m_screen.autoScroll().pause();
    m_screen.m_chrome->cancelAutoHide();
    m_screen.m_chrome->sheetOpened();
    QPointer<MushafReaderScreen> self(&m_screen);
    SheetRoute* sheet = openQuranIndexSheet(&m_screen, tab);
    if (!sheet) {
        m_screen.m_chrome->sheetClosed();
        return;
    }
    QObject::connect(sheet, &SheetRoute::finished, &m_screen, [self] {
        if (self) self->m_chrome->sheetClosed();
    });
}

// ----- page bookmarks

void ReaderSheets::loadPageBookmarks() {
    // Replaces the whole cached set from the store, then refreshes the page chromes so their marks
    // match it.
    m_bookmarkedPages = MushafPageBookmarks::stored();
    m_screen.m_pageChromes.refresh();
}

// Writes first and reloads after, so the display shows what was stored. The toast's wording and
// icon follow the same `add` decision as the write.
void ReaderSheets::togglePageBookmark(int page) {
    // Whether to add follows what this reader shows; the write is made on
    // what is stored now, so another writer's pages stay.
    const bool add = !m_bookmarkedPages.contains(page);
    MushafPageBookmarks::toggle(page, add);
    loadPageBookmarks();
    AppToast::show(&m_screen,
                   add ? QCoreApplication::translate("MushafReaderScreen", "تم حفظ الصفحة")
                       : QCoreApplication::translate("MushafReaderScreen", "تم إزالة حفظ الصفحة"),
                   add ? faSolid(0xF02E) : faRegular(0xF02E));
}

void ReaderSheets::openBookmarksSheet() {
    if (m_bookmarksOpen) return;
    m_screen.autoScroll().pause();
    m_screen.m_chrome->cancelAutoHide();
    // A sorted snapshot taken at opening; later changes to the cached set do not reach the open
    // sheet through it.
    QList<int> pages = m_bookmarkedPages.values();
    std::sort(pages.begin(), pages.end());
    m_screen.m_chrome->sheetOpened();
    m_bookmarksOpen = true;
    QPointer<MushafReaderScreen> self(&m_screen);
    QuranController* quran = &m_screen.m_ctrl;
    auto build = [self, quran, pages](QWidget*) -> QWidget* {
        return new PageBookmarksSheet(
            pages, *quran,
            [self](int page) {
                if (self) startDetached(self->jumpToPage(page, ReaderJumpOrigin::bookmark));
            },
            [self] {
                if (self) self->m_sheets.loadPageBookmarks();
            });
    };
    auto run = [](QPointer<MushafReaderScreen> self, AppModalBottomSheet::Builder build) -> QCoro::Task<void> {
        // An exception escaping here would skip the lines below, leaving `m_bookmarksOpen` set and
        // the sheet impossible to open again.
        try {
            AppModalBottomSheet::HeightFactor height = [](const QWidget* context) {
                const int h = context && context->window() ? context->window()->height() : 800;
                // Shorter windows give the sheet a larger share: a height of 600 gives 0.82, or
                // 492; 800, also the fallback without a window, gives 0.72, or 576; 900 gives
                // 0.64, again 576.
                return h < 700 ? 0.82 : (h >= 860 ? 0.64 : 0.72);
            };
            QCoro::Task<QVariant> shown = AppModalBottomSheet::show(std::move(build), self.data(), std::move(height));
            co_await std::move(shown);
        } catch (...) {
            // The chrome comes back below whatever the sheet did.
        }
        if (!self) co_return;
        self->m_sheets.m_bookmarksOpen = false;
        self->m_chrome->sheetClosed();
    };
    startDetached(run(self, std::move(build)));
}
