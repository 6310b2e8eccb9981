#pragma once

#include "app/test_support/assembled_app.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include <QList>
#include <QString>

// Opens "/quran/mushaf" in the assembled program and waits until the
// reading position is restored: moves made before that would be overtaken by
// it. Null when the reader did not come up.
inline MushafReaderScreen* openMushafReader(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* reader = nullptr;
    AssembledApp::waitFor([&] { return (reader = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); },
                          5000);
    if (!reader) return nullptr;
    auto& quran = Registry::instance().find<QuranController>();
    AssembledApp::waitFor([&] { return !quran.surahsLoading.value(); }, 10000);
    AssembledApp::pump(100);
    return reader;
}

// The page's drawing is on the screen.
inline bool mushafPageDrawn(MushafPage* page) { return page && page->vectorPage()->baseSlot().verified(); }

// The reader's view stands on the reading position (the leaf of it in a
// spread), as it does once a change of layout has settled.
inline bool viewOnPosition(MushafReaderScreen* reader) {
    const int page = reader->currentPage();
    const ReaderLayoutMode mode = reader->layoutMode();
    return reader->view() && readerLeafIn(mode, reader->view()->shownPage()) == readerLeafIn(mode, page);
}

// One of the looks the reader's renders are made in: a language and a theme.
struct ReaderLook {
    QString language;  // "ar" or "en"
    QString theme;     // "light" or "dark"
    // "ar_light" and so on, for the render's name.
    QString suffix() const { return language + QLatin1Char('_') + theme; }
};

inline QList<ReaderLook> readerLooks() {
    return {{QStringLiteral("ar"), QStringLiteral("light")},
            {QStringLiteral("ar"), QStringLiteral("dark")},
            {QStringLiteral("en"), QStringLiteral("light")},
            {QStringLiteral("en"), QStringLiteral("dark")}};
}

// Puts a freshly started program in the look, as the user would choose it.
inline void takeLook(AssembledApp& app, const ReaderLook& look) {
    app.firstFrame();
    if (look.language == QLatin1String("en")) app.chooseLanguage(QLocale(QLocale::English));
    app.chooseTheme(look.theme);
}

// Puts a running program in the look, as the user would choose it. Renders
// go through every look on one program: a start costs seconds, and what
// they show is the look, not the start.
inline void chooseLook(AssembledApp& app, const ReaderLook& look) {
    app.chooseLanguage(look.language == QLatin1String("en") ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
    app.chooseTheme(look.theme);
}

// Back from the reader, and whatever was opened over it, to the home page.
inline bool backToHome(AssembledApp& app) {
    while (app.router().canPop()) app.router().pop();
    return AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 4000);
}
