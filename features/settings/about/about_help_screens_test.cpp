/*
 * Tests the about and help screens, the frame they stand in, and the lists behind them: content
 * sources, credits and help topics. The plain functions get small inputs with known results, and
 * the shipped source list is compared with its raw file and the voice credits. The screens are
 * built as widgets, clicked and typed at, and judged by the texts they show and the callbacks they
 * run. Links go to a recorder registered with QDesktopServices, which must be unregistered before
 * it goes out of scope.
 */
#include "core/startup/app_version_info.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/route_navigator.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/about/content_sources.h"
#include "features/settings/about/support_page.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/help/app_help_screen.h"
#include "features/support/app_support.h"
#include "features/settings/test_support/settings_render.h"
#include "platform/assets/asset_bundle.h"
#include "testing/debug_capture.h"
#include "testing/url_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <qcoro/qcorotimer.h>

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLayout>
#include <QTest>
#include <QUrl>

namespace {

using settings_render::settle;

class AboutHelpScreens : public ::testing::Test {
protected:
    // The root folder is a static setting that outlives the test, so TearDown() sets it again. The
    // tests of this fixture read the shipped assets from the folder named in the environment.
    void SetUp() override { AssetBundle::setRootFolder(qEnvironmentVariable("SABELUNE_DATA_DIR")); }
    void TearDown() override { AssetBundle::setRootFolder(QString()); }
};

QStringList texts(const QWidget* root, const QString& objectName = QString()) {
    QStringList out;
    for (auto* t : root->findChildren<SettingsText*>())
        if (objectName.isEmpty() || t->objectName() == objectName) out << t->text();
    return out;
}

bool waitFor(const std::function<bool()>& done, int limitMs) {
    // Time is counted in steps of 10 ms, and the last look comes after the last wait: a limit of
    // 3000 gives 300 waits and up to 301 looks, so a change in the final step still counts.
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (done()) return true;
        settle(10);
    }
    return done();
}

TEST(SupportPageFrame, ContentColumnIs672WideAndCentredInWideWindows) {
    // Half of what the window has beyond 672, but at least 24: 1200 leaves 528, so 264 a side; 722
    // leaves 50, so 25; 720 gives just 24, and at 400 the minimum holds.
    struct Case {
        int window, margin;
    } cases[] = {{1200, 264}, {1000, 164}, {722, 25}, {720, 24}, {400, 24}};
    for (const Case& c : cases) EXPECT_EQ(SupportPage::sideMargin(c.window), c.margin) << c.window;
    EXPECT_EQ(1200 - 2 * SupportPage::sideMargin(1200), 672);
}

TEST(ContentSourcesList, KeepsEntriesWithNameAndLicenceAndOpensOnlyHttpsLinks) {
    DebugCapture log;
    // The second entry has no licence and the third a blank name, so both are dropped and logged,
    // which is the 2 counted below. The last one stays without a link or a `what`, as those are
    // not required.
    const auto sources = ContentSources::parse(R"({"sources": [
        {"name": "أ", "what": "خط", "licence": "OFL-1.1", "link": "https://example.org/a"},
        {"name": "ب", "what": "بلا ترخيص", "link": "https://example.org/b"},
        {"name": "  ", "licence": "CC0"},
        {"name": "ج", "licence": "CC BY 4.0", "credit": "\"C\" by D, CC BY 4.0."}
    ]})");
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].name, QStringLiteral("أ"));
    EXPECT_EQ(sources[1].credit, QStringLiteral("\"C\" by D, CC BY 4.0."));
    EXPECT_EQ(log.count(QStringLiteral("Content source left out")), 2);
    EXPECT_TRUE(ContentSources::parse("not json").isEmpty());

    // Blank lines and lines starting with # are left out, indented ones too; the rest keep their
    // order.
    EXPECT_EQ(ContentSources::creditLines(QStringLiteral("# voices\n\nA b c https://x\n  # indented\nD e\n")),
              (QStringList{QStringLiteral("A b c https://x"), QStringLiteral("D e")}));

    struct Case {
        const char* link;
        bool openable;
    } cases[] = {{"https://www.geonames.org/", true},
                 {"http://www.geonames.org/", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://", false},
                 {"", false},
                 {"HTTPS://example.org/x", true},
                 {"ftp://example.org", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ContentSources::isOpenable(QString::fromLatin1(c.link)), c.openable) << c.link;

    UrlRecorder recorder;
    // Both schemes get a handler, so that an http link opened by mistake would show up in the
    // recorder.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "show");
    // These are EXPECT and not ASSERT, since leaving the test before the unset calls would keep
    // the handlers registered on a dead recorder.
    EXPECT_FALSE(ContentSources::open(QStringLiteral("http://example.org/")));
    EXPECT_TRUE(ContentSources::open(QStringLiteral("https://example.org/a")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))}));
}

TEST_F(AboutHelpScreens, ShippedSourcesHaveALicenceAndListEveryCreditedVoice) {
    // The raw array is read beside the parsed list because the parsed one no longer holds the
    // entries that were dropped; a difference in size shows them.
    const QByteArray raw = AssetBundle::root().load(QString::fromLatin1(ContentSources::kAsset));
    const QJsonArray all = QJsonDocument::fromJson(raw).object().value(QStringLiteral("sources")).toArray();
    const auto sources = ContentSources::load();
    ASSERT_FALSE(sources.isEmpty());
    EXPECT_EQ(sources.size(), all.size()) << "an entry lacks its name or licence";
    for (const ContentSource& s : sources) {
        EXPECT_FALSE(s.what.isEmpty()) << s.name.toStdString();
        EXPECT_TRUE(ContentSources::isOpenable(s.link)) << s.name.toStdString() << " " << s.link.toStdString();
    }

    QFile credits(AssetBundle::root().filePath(QStringLiteral("assets/audio/voices/CREDITS.txt")));
    ASSERT_TRUE(credits.open(QIODevice::ReadOnly)) << credits.fileName().toStdString();
    const QStringList lines = ContentSources::creditLines(QString::fromUtf8(credits.readAll()));
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const bool listed = std::any_of(sources.begin(), sources.end(), [&](const ContentSource& s) {
            // The credit has to be the start of the line. An empty credit is ruled out first, as
            // every line starts with the empty string and would pass.
            return !s.credit.isEmpty() && line.startsWith(s.credit);
        });
        EXPECT_TRUE(listed) << "not on the about screen: " << line.toStdString();
    }
}

TEST_F(AboutHelpScreens, AboutShowsVersionWhenReadAndEverySourceWithItsLicence) {
    settings_render::Look look(false, false);
    AppVersionInfo::resetForTesting();
    // The manifest read, held back until the test has looked (a gate, not a
    // delay, so a slow machine cannot read it before the first look).
    auto released = std::make_shared<bool>(false);
    // The loader looks at the flag every 10 ms and holds its own share of it. It wakes on a timer,
    // so it goes on only while events are processed.
    AppAboutScreen screen({}, [released]() -> QCoro::Task<AppVersionInfo> {
        while (!*released) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return co_await AppVersionInfo::load();
    });
    // Before the manifest is read the line says so.
    screen.resize(1200, 900);
    screen.show();
    settle(50);
    EXPECT_EQ(screen.versionText()->text(), QStringLiteral("الإصدار …"));
    *released = true;
    ASSERT_TRUE(waitFor([&] { return screen.versionText()->text() != QStringLiteral("الإصدار …"); }, 3000));
    // The expected text repeats the version the manifest gives, so the two have to change
    // together.
    EXPECT_EQ(screen.versionText()->text(), QStringLiteral("الإصدار 1.0.0 (1)"));
    EXPECT_EQ(screen.layoutDirection(), Qt::RightToLeft);

    const QStringList shown = texts(&screen);
    for (const ContentSource& s : screen.sources()) {
        EXPECT_TRUE(shown.contains(s.name)) << s.name.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("الترخيص: ") + s.licence)) << s.name.toStdString();
    }
    for (const char* heading : {"تواصل", "المصادر", "حقوق المصاحف", "الخصوصية"})
        EXPECT_TRUE(texts(&screen, QStringLiteral("supportSectionHeading")).contains(QString::fromUtf8(heading)));
    // The rights name what ships (the complex's text, set by the program)
    // and show no emblem of a print whose pages do not ship.
    EXPECT_TRUE(shown.contains(QStringLiteral("نص المصحف برواية قالون عن نافع")));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& line) {
        return line.contains(QStringLiteral("مجمع الملك فهد")) && line.contains(QStringLiteral("يصفّها البرنامج"));
    }));
    EXPECT_FALSE(std::any_of(shown.begin(), shown.end(),
                             [](const QString& line) { return line.contains(QStringLiteral("جمعية الدعوة")); }));

    auto* icon = screen.findChild<AboutImage*>(QStringLiteral("aboutAppIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isLoaded());
    EXPECT_EQ(screen.findChildren<AboutImage*>().size(), 1) << "only the program's icon";

    // Opened as the first page: nothing to go back to, so no back button.
    auto* page = screen.findChild<SupportPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->header()->leading(), nullptr);
    const QMargins margins = page->column()->layout()->contentsMargins();
    // The screen is 1200 wide, so each side gets (1200 - 672) / 2.
    EXPECT_EQ(margins.left(), 264);
    EXPECT_EQ(margins.right(), 264);

    // Without a support chat the contact row ignores taps.
    EXPECT_FALSE(screen.contactCard()->isPressable());
}

TEST_F(AboutHelpScreens, AboutContactAndSourceLinksActAndBackButtonShowsUnderANavigator) {
    struct Navigator : RouteNavigator {
        int pops = 0;
        bool canPop() const override { return true; }
        void pop() override { ++pops; }
    } navigator;
    // Declared after the navigator, so the host and the screen it owns are gone before the
    // navigator is.
    QWidget host;
    RouteNavigator::install(&host, &navigator);
    int opened = 0;
    auto* screen = new AppAboutScreen([&opened] { ++opened; }, &AppVersionInfo::load, &host);
    host.resize(700, 900);
    screen->resize(700, 900);
    host.show();
    settle(30);
    ASSERT_TRUE(screen->contactCard()->isPressable());
    QTest::mouseClick(screen->contactCard(), Qt::LeftButton, {}, screen->contactCard()->rect().center());
    EXPECT_EQ(opened, 1);
    auto* page = screen->findChild<SupportPage*>();
    EXPECT_NE(page->header()->leading(), nullptr);
    // 700 leaves only 14 a side beyond 672, so the minimum of 24 applies.
    EXPECT_EQ(page->column()->layout()->contentsMargins().left(), 24);

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");
    auto links = screen->findChildren<QWidget*>(QStringLiteral("aboutSourceLink"));
    // There must be one link widget for each source, found in the order of the list. The first is
    // clicked and the last opened with Return, to cover both mouse and keyboard.
    ASSERT_EQ(links.size(), screen->sources().size());
    QTest::mouseClick(links.first(), Qt::LeftButton, {}, links.first()->rect().center());
    links.last()->setFocus();
    QTest::keyClick(links.last(), Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(recorder.opened,
              (QList<QUrl>{QUrl(screen->sources().first().link), QUrl(screen->sources().last().link)}));

    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(navigator.pops, 1);
}

TEST(HelpTopics, EachPlatformGetsTheTopicsThatApplyInTableOrder) {
    const auto titles = [](const HelpPlatform& p) {
        QStringList out;
        for (const HelpTopic& t : helpTopicsFor(p)) out << t.title;
        return out;
    };
    // These eight are the topics of the platform the test runs on; with `desktop` false three more
    // follow the prayer times, which makes 11.
    EXPECT_EQ(titles(HelpPlatform::current()),
              (QStringList{"الرئيسية", "أوقات الصلاة", "الأذكار", "المسبّحة", "القبلة والمساجد", "التقويم والمناسبات",
                           "القرآن", "الاستماع"}));
    EXPECT_EQ(titles({.desktop = false}),
              (QStringList{"الرئيسية", "أوقات الصلاة", "الأذان والإشعارات", "منبّه الصلاة", "الحساب والمزامنة",
                           "الأذكار", "المسبّحة", "القبلة والمساجد", "التقويم والمناسبات", "القرآن", "الاستماع"}));
    const auto everything = titles({.desktop = false, .homeScreenWidgets = true, .android = true});
    // The two further flags add two topics to the 11: one lands at index 4, right after the prayer
    // alarm, and one closes the list.
    ASSERT_EQ(everything.size(), 13);
    EXPECT_EQ(everything[4], QStringLiteral("إسكات الهاتف عند الصلاة"));
    EXPECT_EQ(everything.last(), QStringLiteral("الودجات"));
    // This goes over the whole table, not over one platform's share of it.
    for (const HelpTopic& t : helpTopics()) EXPECT_FALSE(t.body.isEmpty() || t.icon.isNull()) << t.title.toStdString();
}

TEST(HelpScreen, OnlyTheTourAndSupportCardsActAndEachPassesThePage) {
    settings_render::Look look(false, false);
    QList<QWidget*> homeFrom, mushafFrom;
    int support = 0;
    // The actions write to locals by reference, so those are declared before the screen that keeps
    // the actions.
    AppHelpScreen screen({.homeTour = [&](QWidget* from) { homeFrom << from; },
                          .mushafTour = [&](QWidget* from) { mushafFrom << from; },
                          .openSupport = [&] { ++support; }});
    screen.resize(900, 900);
    screen.show();
    settle(30);
    const auto& cards = screen.cards();
    // Two tours, the eight topics of this platform, and the support card make 11, of which indexes
    // 0, 1 and 10 can be pressed.
    ASSERT_EQ(cards.size(), 2 + 8 + 1);
    for (int i = 0; i < cards.size(); ++i) {
        const bool acts = i < 2 || i == cards.size() - 1;
        EXPECT_EQ(cards[i]->isPressable(), acts) << i;
        EXPECT_EQ(cards[i]->findChild<SettingsText*>(QStringLiteral("helpCardAction")) != nullptr, acts) << i;
    }
    // The topic cards, indexes 2 to 9, are clicked although nothing should happen: a callback run
    // by one of them would show in the counts below.
    for (SupportCard* topic : cards.mid(2, 8)) QTest::mouseClick(topic, Qt::LeftButton, {}, topic->rect().center());
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, cards[1]->rect().center());
    cards[0]->setFocus();
    QTest::keyClick(cards[0], Qt::Key_Space);
    QTest::mouseClick(cards.last(), Qt::LeftButton, {}, cards.last()->rect().center());
    // There is one entry in each list, and it is the screen itself, not the card that was pressed.
    EXPECT_EQ(homeFrom, QList<QWidget*>{&screen});
    EXPECT_EQ(mushafFrom, QList<QWidget*>{&screen});
    EXPECT_EQ(support, 1);
    EXPECT_EQ(texts(cards[0], QStringLiteral("helpCardAction")), QStringList{QStringLiteral("ابدأ الجولة")});
    EXPECT_EQ(texts(cards.last(), QStringLiteral("helpCardAction")), QStringList{QStringLiteral("تواصل معنا")});

    EXPECT_TRUE(texts(cards.last(), QStringLiteral("helpCardBody")).join(QString()).contains(QStringLiteral("الرد")));

    // Without a support chat the closing card offers nothing to press and
    // promises no reply.
    AppHelpScreen bare(AppHelpScreen::Actions{});
    EXPECT_FALSE(bare.cards().last()->isPressable());
    EXPECT_EQ(bare.cards().last()->findChild<SettingsText*>(QStringLiteral("helpCardAction")), nullptr);
    // The help card and the contact row below are held to the same function's text, so both
    // screens say the same without a support chat.
    EXPECT_EQ(texts(bare.cards().last(), QStringLiteral("helpCardBody")), QStringList{AppSupport::notConfiguredText()});
    AppAboutScreen about({}, &AppVersionInfo::load);
    EXPECT_FALSE(about.contactCard()->isPressable());
    EXPECT_EQ(texts(about.contactCard(), QStringLiteral("aboutContactLine")),
              QStringList{AppSupport::notConfiguredText()});
}

}  // namespace
