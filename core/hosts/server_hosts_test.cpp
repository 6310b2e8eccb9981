#include "core/hosts/server_hosts.h"

#include "platform/prefs/preferences.h"
#include "testing/env_scope.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ServerHostsTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::setInstance(&m_prefs); }
    void TearDown() override { Preferences::setInstance(nullptr); }

    TempDir m_dir;
    Preferences m_prefs{m_dir.file("preferences.json")};
};

TEST_F(ServerHostsTest, EveryHostHasItsOwnKeyAndVariableAndOnlyThePublicOnesHaveADefault) {
    std::set<std::string> keys, variables;
    int index = 0;
    for (const ServerHostRow& row : serverHostTable()) {
        EXPECT_EQ(static_cast<int>(row.host), index++) << row.preferenceKey << ": the table follows the enum";
        EXPECT_TRUE(keys.insert(row.preferenceKey).second) << row.preferenceKey;
        EXPECT_TRUE(variables.insert(row.environment).second) << row.environment;
        EXPECT_TRUE(QByteArray(row.environment).startsWith("SABELUNE_")) << row.environment;
        EXPECT_EQ(serverHostRowForKey(QLatin1StringView(row.preferenceKey)), &row);
        const bool isPublic = row.host == ServerHost::recitationCatalog || row.host == ServerHost::mosquesMap;
        EXPECT_EQ(QByteArray(row.defaultValue).isEmpty(), !isPublic) << row.preferenceKey;
        if (!isPublic) {
            EXPECT_FALSE(hostNamed(row.host)) << row.preferenceKey << " is named by nothing in this build";
        }
    }
    EXPECT_EQ(serverHostRowForKey(QLatin1StringView("no_such_host")), nullptr);
}

TEST_F(ServerHostsTest, TheEnvironmentWinsOverThePreferenceAndBlankNamesNothing) {
    const char* variable = serverHostRow(ServerHost::content).environment;
    const QString key = QString::fromLatin1(serverHostRow(ServerHost::content).preferenceKey);
    struct Case {
        const char* environment;
        std::optional<QString> stored;
        QString setting;
    };
    const std::vector<Case> cases = {
        {nullptr, std::nullopt, QString()},
        {nullptr, QStringLiteral("  content.example  "), QStringLiteral("content.example")},
        {"env.example", QStringLiteral("content.example"), QStringLiteral("env.example")},
        {"   ", QStringLiteral("content.example"), QStringLiteral("content.example")},
        {nullptr, QStringLiteral("   "), QString()},
    };
    for (const Case& c : cases) {
        EnvScope env(variable, c.environment);
        if (c.stored)
            m_prefs.setString(key, *c.stored);
        else
            m_prefs.remove(key);
        EXPECT_EQ(hostSetting(ServerHost::content), c.setting) << (c.environment ? c.environment : "(unset)");
        EXPECT_EQ(hostNamed(ServerHost::content), !c.setting.isEmpty());
    }
}

TEST_F(ServerHostsTest, ADefaultSurvivesAnAbsentKeyAndAnExplicitBlankTurnsItOff) {
    EnvScope env(serverHostRow(ServerHost::recitationCatalog).environment, nullptr);
    const QString key = QString::fromLatin1(serverHostRow(ServerHost::recitationCatalog).preferenceKey);
    EXPECT_EQ(hostSetting(ServerHost::recitationCatalog), QStringLiteral("https://mp3quran.net"));
    m_prefs.setString(key, QString());
    EXPECT_FALSE(hostNamed(ServerHost::recitationCatalog));
    m_prefs.setInt(key, 3);  // a value of the wrong type is no value
    EXPECT_EQ(hostSetting(ServerHost::recitationCatalog), QStringLiteral("https://mp3quran.net"));
}

TEST_F(ServerHostsTest, NoteImagesFallBackToTheContentServer) {
    EnvScope contentEnv(serverHostRow(ServerHost::content).environment, nullptr);
    EnvScope imagesEnv(serverHostRow(ServerHost::noteImages).environment, nullptr);
    m_prefs.setString(QStringLiteral("content_server"), QStringLiteral("content.example"));
    EXPECT_EQ(hostSetting(ServerHost::noteImages), QStringLiteral("content.example"));
    m_prefs.setString(QStringLiteral("note_images_server"), QStringLiteral("images.example"));
    EXPECT_EQ(hostSetting(ServerHost::noteImages), QStringLiteral("images.example"));
}

TEST(ServerHostBase, OneRuleMakesEverySettingAnAddressOrRefusesIt) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("content.example"), QStringLiteral("https://content.example")},
        {QStringLiteral("content.example:8443"), QStringLiteral("https://content.example:8443")},
        {QStringLiteral("https://content.example/base"), QStringLiteral("https://content.example/base")},
        {QStringLiteral("http://127.0.0.1:8765"), QStringLiteral("http://127.0.0.1:8765")},
        {QStringLiteral("http://localhost:8765"), QStringLiteral("http://localhost:8765")},
        {QStringLiteral("http://[::1]:8765"), QStringLiteral("http://[::1]:8765")},
        {QStringLiteral("http://content.example"), QString()},
        {QStringLiteral("https://user:secret@content.example"), QString()},
        {QStringLiteral("user@content.example"), QString()},
        {QStringLiteral("https://content.example/?token=1"), QString()},
        {QStringLiteral("https://content.example/#part"), QString()},
        {QStringLiteral("ftp://content.example"), QString()},
        {QStringLiteral("https://"), QString()},
        {QStringLiteral("a b"), QString()},
        {QString(), QString()},
    };
    for (const auto& [setting, expected] : cases) {
        const std::optional<QUrl> base = hostBaseFor(setting);
        EXPECT_EQ(base ? base->toString() : QString(), expected) << setting.toStdString();
    }
}

}  // namespace
