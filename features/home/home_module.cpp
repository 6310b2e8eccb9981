/*
 * Describes the home pages to the application as routes and registers the services they draw on.
 * The route builders look up their data when a page is opened, not when the table is made, and
 * show a plain notice page where the verse or hadith data is absent. The hadith repository is
 * given two hooks here, so that it can ask for the Ramadan and curated texts through functions
 * handed to it.
 */
#include "features/home/home_module.h"

#include "core/navigation/route_rows.h"
#include "core/navigation/unavailable_page.h"
#include "core/services/registry.h"
#include "data/hadith/hadith_repository.h"
#include "data/quran/quran_repository.h"
#include "features/home/daily_content/daily_content_detail.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/home/ramadan/ramadan_card.h"
#include "features/home/ramadan/ramadan_hadith.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/prayer_times_module.h"
#include "platform/base/clock.h"

#include <QCoreApplication>

namespace {

// The day's other content the hadith of the day prefers: the Ramadan table
// and the curated hadiths of the daily content.
HadithRepository::DailyHooks hadithDailyHooks() {
    HadithRepository::DailyHooks hooks;
    // This lambda is a coroutine: it captures nothing and takes its arguments by value, so what it
    // needs after the co_await lives in its own frame, not in the lambda object. An added capture
    // would live in that object and could be gone by then.
    hooks.ramadan = [](qint64 dayIndex, int correction) -> QCoro::Task<std::optional<HadithRepository::RamadanDay>> {
        const auto entry = co_await RamadanHadith::forDayIndex(int(dayIndex), correction);
        if (!entry) co_return std::nullopt;
        co_return HadithRepository::RamadanDay{entry->day, entry->source, entry->text};
    };
    hooks.curated = []() -> std::optional<QList<QPair<QString, QString>>> {
        DailyContentPool& pool = DailyContentPool::instance();
        // No value means the pool has no origin at all; a pool that has one but holds no hadith
        // gives an empty list instead. Keep the two answers apart, since the return type lets the
        // caller tell them from each other.
        if (pool.origin() == DailyContentOrigin::none) return std::nullopt;
        QList<QPair<QString, QString>> items;
        for (const DailyContentItem& item : pool.collection(QStringLiteral("hadith")))
            items.append({item.text, item.source});
        return items;
    };
    return hooks;
}

}  // namespace

AppModule homeModule() {
    AppModule module;
    module.name = "home";
    module.routes = [] {
        std::vector<RouteDefinition> routes;
        // The duas open at {"index"} (the dua of the day without one); the
        // verse of the day takes no arguments.
        routes.push_back(RouteDefinition{QStringLiteral("/home/dua"), [](const QVariant& arguments) -> QWidget* {
                                             const QList<DailyContentItem> duas = kDuaItems();
                                             int index = 0;
                                             const auto given = route_rows::wholeNumber(
                                                 arguments.toMap().value(QStringLiteral("index")));
                                             // A given index is passed on as it is, without a
                                             // check against the list's size. Without one, the
                                             // day's dua is looked up only when there are duas;
                                             // with an empty list the index stays 0.
                                             if (given)
                                                 index = *given;
                                             else if (!duas.isEmpty())
                                                 index = dailyDuaIndexFor(Clock::get().today());
                                             return new DuaDetailScreen(duas, index);
                                         }});
        routes.push_back(RouteDefinition{QStringLiteral("/home/verse"), [](const QVariant&) -> QWidget* {
                                             // Looked up each time the page opens, so a repository
                                             // registered after the routes were built is still
                                             // found.
                                             auto* quran = Registry::instance().tryFind<QuranRepository>();
                                             if (!quran)
                                                 return new UnavailablePage(
                                                     QCoreApplication::translate("HomeModule", "آية اليوم"),
                                                     QCoreApplication::translate("HomeModule",
                                                                                 "نص القرآن غير متاح في هذا التشغيل."));
                                             return verseOfDayPage(*quran);
                                         }});
        // The hadith of the day opens with the hadith its card holds.
        routes.push_back(RouteDefinition{
            QString::fromLatin1(kHomeHadithRoute), [](const QVariant& argument) -> QWidget* {
                // An absent argument fails this test as well. Without it, value() would hand the
                // page a default-made hadith.
                if (!argument.canConvert<HadithModel>())
                    return new UnavailablePage(QCoreApplication::translate("HomeModule", "حديث اليوم"),
                                               QCoreApplication::translate("HomeModule", "لم يُحدَّد حديث لعرضه."));
                return new HomeHadithDetailScreen(argument.value<HadithModel>());
            }});
        // QT_TRANSLATE_NOOP only marks the title for the translation tools; the text passed on is
        // still the untranslated one.
        routes.push_back(prayerRoute("/home/ramadan", QT_TRANSLATE_NOOP("RouteTitles", "رمضان"), [] {
            return new RamadanDetailScreen(Registry::instance().find<PrayerTimesController>());
        }));
        return routes;
    };
    module.bindServices = [](Registry& registry) {
        // The hadith data, with the day's content the hadith of the day
        // prefers, made by the first screen that looks it up.
        if (!registry.isRegistered<HadithRepository>())
            registry.lazyPut<HadithRepository>([] {
                return std::make_shared<HadithRepository>(HadithRepository::buildSources(), hadithDailyHooks());
            });
        // Which home sections show, read at start.
        HomeLayoutController::ensureRegistered();
    };
    return module;
}
