/*
 * Checks which sentence each kind of failure gives, and the form of the fixed sentences. The first
 * part runs a table of exceptions through recitationFailureText; the second looks at the
 * punctuation and wording of three messages.
 */
#include "features/quran_audio/recitation_failure.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

TEST(RecitationFailureTest, EachFailureIsToldByItsCause) {
    using Kind = HttpError::Kind;
    const struct {
        const char* what;
        // The pointer is to the base class, as in a catch block, while the object keeps its real
        // type. The function under test depends on that type for its dynamic casts.
        std::shared_ptr<std::exception> failure;
        QString told;
    } cases[] = {
        {"refused or unknown host", std::make_shared<HttpError>(Kind::connection, QStringLiteral("host not found")),
         recitationNoConnectionMessage()},
        {"no answer in time", std::make_shared<HttpError>(Kind::connectTimeout, QStringLiteral("timeout")),
         recitationNoConnectionMessage()},
        {"a stalled body", std::make_shared<HttpError>(Kind::bodyIdleTimeout, QStringLiteral("idle")),
         recitationNoConnectionMessage()},
        // Not a lost connection: said as the transport words it.
        {"too large", std::make_shared<HttpError>(Kind::bodyTooLarge, QStringLiteral("too large")),
         QStringLiteral("too large")},
        {"our own", std::make_shared<QuranAudioException>(recitationSurahMissingMessage()),
         recitationSurahMissingMessage()},
        {"anything else", std::make_shared<std::runtime_error>("disk gone"), QStringLiteral("disk gone")},
    };
    // The label of the case is printed on failure, since the loop would otherwise not tell which
    // row was wrong.
    for (const auto& c : cases) EXPECT_EQ(recitationFailureText(*c.failure), c.told) << c.what;

    // One sentence each, and none sends the user to a setting.
    for (const QString& m :
         {recitationNoConnectionMessage(), recitationSurahMissingMessage(), recitationNoAddressMessage()}) {
        // One full stop in all and one at the end together mean that the sentence has no second
        // part.
        EXPECT_EQ(m.count(QLatin1Char('.')), 1) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QLatin1Char('.'))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("الإعدادات"))) << m.toStdString();
    }
}

}  // namespace
