#include "app/test_support/app_scope.h"
#include "app/global_binding.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "ui/widgets/settings/settings_time_chips.h"
#include "features/home/dates/date_settings_sheet.h"
#include "features/settings/screens/settings_appearance_screen.h"
#include "features/settings/settings_summaries.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The correction is offered in two places, the home date sheet and the
// settings' date page; both must offer it in the same reading order, or a
// user who learnt one picks the wrong day on the other. (The settings pages
// read right to left in either language; the home sheet follows the
// interface.)
TEST(HijriCorrectionOrder, TheHomeSheetAndTheSettingsPageReadTheSameWay) {
    AppScope scope;
    Registry::instance().put(std::make_shared<SettingsController>()).onInit();
    GlobalBinding::bindSettingsGroups(Registry::instance());
    for (const QLocale::Language language : {QLocale::Arabic, QLocale::English}) {
        AppLanguage::adopt(QLocale(language));
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        // Chips in reading order: from the right edge in a right-to-left row.
        auto readingKey = [](const QWidget* row, int left) {
            return row->layoutDirection() == Qt::RightToLeft ? -left : left;
        };

        HijriCorrectionChips home(0, {});
        home.setLayoutDirection(AppLanguage::uiDirection());
        home.resize(home.sizeHint());
        QList<std::pair<int, QString>> homeOrder;
        for (int i = 0; i < 5; ++i) {
            const int value = HijriCorrectionChips::kValues[i];
            homeOrder.append({readingKey(&home, home.chipRect(i).left()),
                              value == 0 ? QStringLiteral("0") : SettingsSummaries::hijriCorrectionLabel(value)});
        }
        std::sort(homeOrder.begin(), homeOrder.end());

        SettingsDateScreen page;
        page.resize(800, 900);
        page.show();
        AppScope::pump(50);
        const QList<SettingsTimeChips*> groups = page.findChildren<SettingsTimeChips*>();
        ASSERT_EQ(groups.size(), 1);
        QList<std::pair<int, QString>> pageOrder;
        for (SettingsChoiceChip* chip : groups[0]->chips())
            pageOrder.append({readingKey(groups[0], chip->x()), chip->label()});
        std::sort(pageOrder.begin(), pageOrder.end());

        ASSERT_EQ(pageOrder.size(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(pageOrder[i].second, homeOrder[i].second) << "chip " << i;
        EXPECT_EQ(pageOrder[0].second, SettingsSummaries::hijriCorrectionLabel(2)) << "+2 comes first";
    }
    AppLanguage::adopt(QLocale(QLocale::Arabic));
}

}  // namespace
