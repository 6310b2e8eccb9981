#include "app/test_support/assembled_app.h"

#include "data/quran/quran_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "data/study_json/study_content_repository.h"
#include "features/study_cards/tanzil_group_view.h"
#include "platform/assets/asset_bundle.h"
#include "platform/paths/app_paths.h"
#include "testing/assert_soon.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The running program finds the study stores in its registry. None of
// their content ships, so each answers empty and says which file it lacks;
// the ayah words come from the shipped Quran text.
TEST(StudyContentAppTest, TheRegisteredStoresReadWhatIsInstalled) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    Registry& registry = Registry::instance();

    StudyContentRepository& content = StudyContentRepository::instance();
    EXPECT_EQ(&content, &registry.find<StudyContentRepository>());
    EXPECT_TRUE(awaitTask(content.tanzilat())->ofAyah(2, 255).isEmpty());
    EXPECT_TRUE(awaitTask(content.readings())->isEmpty());
    EXPECT_TRUE(app.logged(QStringLiteral("[StudyContent] assets/data/tanzilat.json.gz is not installed")));
    EXPECT_TRUE(app.logged(QStringLiteral("[StudyContent] assets/data/word_readings.json.gz is not installed")));
    EXPECT_TRUE(awaitTask(registry.find<NuzhaRepository>().forAyah(2, 255)).isEmpty());
    EXPECT_THROW(awaitTask(registry.find<AsbabAlNuzoolRepository>().getAsbab(2, 255)), AssetMissingError);
    EXPECT_TRUE(awaitTask(registry.find<QiraatRepository>().getReadings(2, 255)).isEmpty());

    // The spoken words of the shipped text: no ayah number among them.
    const QStringList words = awaitTask(registry.find<StudyExtrasRepository>().spokenWordsOf(112, 1));
    ASSERT_EQ(words.size(), 4);
    for (const QString& word : words) EXPECT_FALSE(word.contains(QChar(0x0661))) << word.toStdString();

    SayingsPack& pack = SayingsPack::instance();
    EXPECT_EQ(pack.folder(), AppPaths::applicationSupport() + QStringLiteral("/library_packs/sayings"));
    EXPECT_FALSE(awaitTask(pack.isInstalled()));
    EXPECT_TRUE(awaitTask(SayingsRepository::instance().forAyah(2, 255)).isEmpty());

    // A tanzilat card names its places from the shipped surah list.
    auto group = std::make_shared<TanzilGroup>();
    group->id = 1;
    group->count = 2;
    group->places = {TanzilPlace{112, 1, 1, 1, 2, {{1, 1}}}, TanzilPlace{2, 255, 1, 255, 3, {}}};
    TanzilGroupView view(group, {112, 1}, Qt::black, Qt::gray, QColor(0x9C, 0x6B, 0x30), 1.0, {});
    view.show();
    ASSERT_SOON(view.hasRead());
    const QList<QLabel*> where = view.findChildren<QLabel*>(QStringLiteral("tanzilWhere"));
    ASSERT_EQ(where.size(), 2);
    const QList<SurahModel> surahs = awaitTask(registry.find<QuranRepository>().getAllSurahs());
    ASSERT_EQ(surahs.size(), 114);
    EXPECT_TRUE(where[0]->text().contains(surahs[111].nameAr)) << where[0]->text().toStdString();
    EXPECT_TRUE(where[1]->text().contains(surahs[1].nameAr)) << where[1]->text().toStdString();
    EXPECT_EQ(view.findChildren<QLabel*>(QStringLiteral("tanzilSnippet")).size(), 2);
}

}  // namespace
