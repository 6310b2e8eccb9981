#pragma once

// Steps shared by the tests that walk the classic adhkar as a user does:
// the categories page, a category's card on it, and the reader it opens.

#include "app/test_support/assembled_app.h"

#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_detail_screen.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_home/adhkar_categories_screen.h"
#include "features/adhkar_home/adhkar_home_widgets.h"

// The first visible widget of that name under `under`.
template <typename T = QWidget>
T* visibleNamed(QWidget* under, const QString& name) {
    for (T* w : under->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// The categories page on top, its cards shown; nullptr when it does not
// come.
inline AdhkarCategoriesScreen* openAdhkarCategories(AssembledApp& app) {
    if (!app.router().push(QStringLiteral("/adhkar"))) return nullptr;
    auto* page = qobject_cast<AdhkarCategoriesScreen*>(app.router().currentPage());
    if (!page || !AssembledApp::waitFor([&] { return !page->showsProgress(); }, 5000)) return nullptr;
    return page;
}

// The visible card of the category with that Arabic name.
inline AdhkarCategoryCard* adhkarCardNamed(QWidget* page, const QString& name) {
    for (auto* card : page->findChildren<AdhkarCategoryCard*>())
        if (card->category().nameAr == name && card->isVisible()) return card;
    return nullptr;
}

// The reader on top once its category is loaded and shown: the view follows
// the load on the next turn of the event loop.
inline AdhkarDetailScreen* shownAdhkarReader(AssembledApp& app) {
    AdhkarDetailScreen* screen = nullptr;
    AdhkarController& controller = Registry::instance().find<AdhkarController>();
    AssembledApp::waitFor(
        [&] {
            screen = qobject_cast<AdhkarDetailScreen*>(app.router().currentPage());
            if (!screen || !screen->loadedCategoryId()) return false;
            // Empty while a rebuild the screen has asked for is still to
            // come (the Quran passages arriving clear the shown view).
            const QString state = screen->shownState();
            return !state.isEmpty() && state != QLatin1String("loading") &&
                   (state != QLatin1String("empty") || controller.activeAdhkar().isEmpty());
        },
        8000);
    return screen;
}

// The collections reader over a category, opened by the route the tab and
// the home cards use, once it shows its first card; nullptr when it does
// not come.
inline AdhkarV2ReaderScreen* openAdhkarV2Category(AssembledApp& app, const QString& categoryId, const QString& title) {
    if (!app.router().push(QStringLiteral("/adhkar/v2/category"),
                           QVariantMap{{QStringLiteral("categoryId"), categoryId}, {QStringLiteral("title"), title}}))
        return nullptr;
    AdhkarV2ReaderScreen* reader = nullptr;
    AssembledApp::waitFor(
        [&] {
            auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
            reader = page ? page->reader() : nullptr;
            return reader && reader->isVisible() && reader->count() > 0;
        },
        15000);
    return reader && reader->count() > 0 ? reader : nullptr;
}
