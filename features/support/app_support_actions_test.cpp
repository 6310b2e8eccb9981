/*
 * Checks the invitation text and the rating action against a preferences store of the test's own.
 * The fixture installs that store as the global instance, so the static functions under test read
 * what each test has set. Rating is watched from two sides: a recorder stands in for the desktop's
 * https handler, and the current toast is read for its text.
 */
#include "features/support/app_support_actions.h"

#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "testing/url_recorder.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTest>

namespace {

using testing_support::awaitTask;

// Each test starts with an empty store in its own temporary directory. The store must stay
// installed until the toast is gone and must be uninstalled before the fixture's members are
// destroyed.
class AppSupportActionsTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setInstance(&store); }
    void TearDown() override {
        if (auto e = AppToast::current()) e->remove();
        // Lets the event loop run briefly, so that work left by the toast's removal is done while
        // the store is still installed.
        QTest::qWait(5);
        Preferences::setInstance(nullptr);
    }
    void set(const char* key, const QString& value) { store.setString(QString::fromLatin1(key), value); }
    // Declared before the store, whose initialiser takes its path from this directory.
    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
};

// The accessible name of the toast on screen, or an empty string when there is none or it is not
// mounted.
QString toastText() {
    const auto entry = AppToast::current();
    return entry && entry->isMounted() && entry->widget() ? entry->widget()->accessibleName() : QString();
}

// The invitation names only the addresses this build was given: a blank
// value is no address, and with none only the tagline goes.
TEST_F(AppSupportActionsTest, TheInvitationListsOnlyTheAddressesThatAreSet) {
    const QString tagline = QStringLiteral("Sabelune: رفيق المسلم اليومي للقرآن والأذكار ومواقيت الصلاة.");
    const struct {
        const char* name;
        QString apple, android, site;
        QString expected;
    } cases[] = {
        {"none", {}, {}, {}, tagline},
        {"blank values", QStringLiteral("  "), QString(), QStringLiteral(" "), tagline},
        {"the site only",
         {},
         {},
         QStringLiteral(" https://example.org "),
         tagline + QStringLiteral("\n\nالموقع: https://example.org")},
        {"all three", QStringLiteral("https://a.example/app"), QStringLiteral("https://b.example/app"),
         QStringLiteral("https://example.org"),
         tagline + QStringLiteral("\n\nآيفون وآيباد وماك: https://a.example/app\nأندرويد: https://b.example/app\n"
                                  "الموقع: https://example.org")},
    };
    // All three keys are written in each round, so no address is left over from the case before.
    for (const auto& c : cases) {
        set(AppSupportActions::kAppleStorePreference, c.apple);
        set(AppSupportActions::kAndroidStorePreference, c.android);
        set(AppSupportActions::kWebSitePreference, c.site);
        EXPECT_EQ(AppSupportActions::shareText(), c.expected) << c.name;
    }
}

// Rating opens the named store page; an address the desktop will not open
// (not https) ends in the one toast instead of silence.
TEST_F(AppSupportActionsTest, RatingOpensTheStorePageOrSaysItCouldNot) {
    EXPECT_TRUE(AppSupportActions::storeAddress().isEmpty());
    QWidget window;
    window.resize(600, 600);
    OverlayHost::attach(&window);
    window.show();
    UrlRecorder recorder;
    // Links with the https scheme now go to the recorder's "show" slot and open no browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");

    set(AppSupportActions::kDesktopStorePreference, QStringLiteral(" https://store.example/app "));
    // The blanks around the stored value are trimmed away, which the strict parse in rateApp
    // depends on.
    ASSERT_EQ(AppSupportActions::storeAddress(), QStringLiteral("https://store.example/app"));
    awaitTask(AppSupportActions::rateApp(&window, {AppSupportActions::storeAddress()}));
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://store.example/app"))});
    EXPECT_TRUE(toastText().isEmpty());

    // The http address must not reach the recorder, whose count stays at one, and must raise the
    // toast.
    awaitTask(AppSupportActions::rateApp(&window, {QStringLiteral("http://store.example/app")}));
    // The handler registration is global and points at a local object, so it is withdrawn before
    // the recorder goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(toastText(), QStringLiteral("تعذّر فتح المتجر"));
}

}  // namespace
