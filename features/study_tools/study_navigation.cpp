/*
 * Opens pages and routes through the callbacks the application gives, and opens the mushaf route
 * only after the reader has moved to the ayah.
 */
#include "features/study_tools/study_navigation.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/controller/quran_controller.h"

#include <QPointer>
#include <QWidget>

// Takes over the page: with no callback to hand it to, it is deleted, so callers must not rely on
// it afterwards.
void StudyNavigation::push(QWidget* from, QWidget* page) const {
    if (pushPage)
        pushPage(from, page);
    else
        delete page;
}

// Without a replace callback the page is pushed on top instead, under the same ownership rule.
void StudyNavigation::replace(QWidget* from, QWidget* page) const {
    if (replacePage)
        replacePage(from, page);
    else
        push(from, page);
}

namespace {

// Holds copies and a QPointer, since the caller has returned and `from` may be gone when the move
// ends.
QCoro::Task<void> moveAndOpen(QPointer<QWidget> from, StudyNavigation navigation, int surah, int ayah) {
    auto* quran = Registry::instance().tryFind<QuranController>();
    if (!quran) co_return;
    const bool found = co_await quran->navigateToAyah(surah, ayah);
    if (!found || !from || !navigation.pushRoute) co_return;
    navigation.pushRoute(from, QStringLiteral("/quran/mushaf"));
}

}  // namespace

void openMushafAyah(QWidget* from, const StudyNavigation& navigation, int surah, int ayah) {
    startDetached(moveAndOpen(QPointer<QWidget>(from), navigation, surah, ayah));
}
