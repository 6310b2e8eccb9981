/*
 * Runs one table of addresses through both functions, so that each row checks the verdict and that
 * the reason is empty only for an allowed address, then checks what a reason may show.
 */
#include "platform/http/secure_address.h"

#include <gtest/gtest.h>

namespace {

TEST(SecureAddressTest, HttpsAnywhereAndPlainHttpOnlyFromThisComputer) {
    // The refused rows include near misses: "::2" is one past the loopback address, and
    // "localhost.example.com" only begins like a local name.
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://recitations.example/api/v3/reciters", true},
        {"HTTPS://Example.COM:8443/x?token=1", true},
        {"http://127.0.0.1:8080/catalog.json", true},
        {"http://127.1.2.3/x", true},
        {"http://localhost:9/x", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:9/x", true},
        {"http://example.com/x", false},
        {"http://10.0.0.7/x", false},
        {"http://192.168.1.2/x", false},
        {"http://[::2]/x", false},
        {"http://localhost.example.com/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as the loop shares one pair of checks.
        SCOPED_TRACE(c.address);
        const QUrl url(QString::fromLatin1(c.address));
        EXPECT_EQ(isSecureAddress(url), c.allowed);
        EXPECT_EQ(insecureAddressReason(url).isEmpty(), c.allowed);
    }
    // The reason names the host, never the rest of the address.
    const QString reason = insecureAddressReason(QUrl(QStringLiteral("http://cdn.example/a?key=secret")));
    EXPECT_TRUE(reason.contains(QStringLiteral("cdn.example")));
    EXPECT_FALSE(reason.contains(QStringLiteral("secret")));
}

}  // namespace
