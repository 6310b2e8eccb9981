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

// The correction is offered in two places, each in its own order: the
// settings' date page runs −2, −1, 0, +1, +2 in reading order (from the
// right, the page being right to left in either language), with the minus
// sign U+2212; the home date sheet keeps +2 down to −2 with a plain "-".
TEST(HijriCorrectionOrder, TheSettingsPageRunsFromMinusTwoAndTheHomeSheetFromPlusTwo) {
    AppScope scope;
    Registry::instance().put(std::make_shared<SettingsController>()).onInit();
    GlobalBinding::bindSettingsGroups(Registry::instance());
    const QChar minus(0x2212);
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
        // The labels without the isolates that keep each sign with its digit.
        const auto bare = [](QString label) { return label.remove(QChar(0x2066)).remove(QChar(0x2069)); };
        for (int i = 0; i < 5; ++i)
            homeOrder.append({readingKey(&home, home.chipRect(i).left()),
                              bare(HijriCorrectionChips::label(HijriCorrectionChips::kValues[i]))});
        std::sort(homeOrder.begin(), homeOrder.end());
        QStringList homeLabels;
        for (const auto& [key, label] : homeOrder) homeLabels << label;
        EXPECT_EQ(homeLabels, (QStringList{QStringLiteral("+2"), QStringLiteral("+1"), QStringLiteral("0"),
                                           QStringLiteral("-1"), QStringLiteral("-2")}));

        SettingsDateScreen page;
        page.resize(800, 900);
        page.show();
        AppScope::pump(50);
        const QList<SettingsTimeChips*> groups = page.findChildren<SettingsTimeChips*>();
        ASSERT_EQ(groups.size(), 1);
        ASSERT_EQ(groups[0]->layoutDirection(), Qt::RightToLeft);
        QList<std::pair<int, QString>> pageOrder;
        for (SettingsChoiceChip* chip : groups[0]->chips())
            pageOrder.append({readingKey(groups[0], chip->x()), chip->label()});
        std::sort(pageOrder.begin(), pageOrder.end());
        QStringList pageLabels;
        for (const auto& [key, label] : pageOrder) pageLabels << label;
        ASSERT_EQ(pageLabels.size(), 5);
        const QStringList expected = {SettingsSummaries::hijriCorrectionLabel(-2),
                                      SettingsSummaries::hijriCorrectionLabel(-1), QStringLiteral("0"),
                                      SettingsSummaries::hijriCorrectionLabel(1),
                                      SettingsSummaries::hijriCorrectionLabel(2)};
        EXPECT_EQ(pageLabels, expected);
        EXPECT_TRUE(pageLabels[0].contains(minus + QStringLiteral("2"))) << pageLabels[0].toStdString();
        EXPECT_TRUE(pageLabels[4].contains(QStringLiteral("+2"))) << pageLabels[4].toStdString();
    }
    AppLanguage::adopt(QLocale(QLocale::Arabic));
}

}  // namespace
