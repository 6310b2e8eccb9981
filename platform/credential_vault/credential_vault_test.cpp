/*
 * Tests the in-memory vault directly, then the shared vault with a session bus address that leads
 * nowhere, so that it has to fall back to memory.
 */
#include "platform/credential_vault/credential_vault.h"

#include "testing/debug_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(CredentialVaultTest, TheSessionVaultKeepsSecretsUntilRemoved) {
    SessionCredentialVault vault;
    EXPECT_EQ(vault.read(QStringLiteral("a")), std::nullopt);
    vault.write(QStringLiteral("a"), QStringLiteral("s1"));
    // A second write under the same name replaces the first.
    vault.write(QStringLiteral("a"), QStringLiteral("s2"));
    EXPECT_EQ(vault.read(QStringLiteral("a")), QStringLiteral("s2"));
    vault.remove(QStringLiteral("a"));
    EXPECT_EQ(vault.read(QStringLiteral("a")), std::nullopt);
    EXPECT_FALSE(vault.persistent());
}

// Without a session bus no keyring can answer: secrets last for the
// session, and the log says so once.
TEST(CredentialVaultTest, WithoutAKeyringTheVaultSaysOnceThatItIsForThisSession) {
    // A null result means the variable was unset, which the restore below tells apart from an
    // empty value.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // This must come before the first userCredentialVault() call in the process, because the
    // choice of vault is then kept.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sabelune-test-bus");
    DebugCapture log;
    std::shared_ptr<CredentialVault> vault = userCredentialVault();
    vault->write(QStringLiteral("support-token:/x"), QStringLiteral("tok-visible-nowhere"));
    // The same object comes back, so the log line counted below is not written again.
    EXPECT_EQ(userCredentialVault(), vault);
    if (bus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    EXPECT_FALSE(vault->persistent());
    EXPECT_EQ(vault->read(QStringLiteral("support-token:/x")), QStringLiteral("tok-visible-nowhere"));
    EXPECT_EQ(log.count(QStringLiteral("for this session only")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("tok-visible-nowhere")));
}

}  // namespace
