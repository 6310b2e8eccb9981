/*
 * Joins each base and path of a table and compares the fully encoded result, then the host alone;
 * the rows cover slashes, queries, fragments, escapes and paths that look like another address.
 */
#include "platform/http/url_join.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinUrlTest, KeepsTheBasesLastSegment) {
    const struct {
        const char* base;
        QString path;
        const char* expected;
    } cases[] = {
        {"https://h.example/api", QStringLiteral("v1/x"), "https://h.example/api/v1/x"},
        {"https://h.example/api/", QStringLiteral("/v1/x"), "https://h.example/api/v1/x"},
        {"https://h.example/api//", QStringLiteral("//v1/x"), "https://h.example/api/v1/x"},
        {"https://h.example", QStringLiteral("x.json"), "https://h.example/x.json"},
        {"https://h.example/", QStringLiteral(""), "https://h.example/"},
        {"https://h.example:8443/timing-data", QStringLiteral("12/3.json"),
         "https://h.example:8443/timing-data/12/3.json"},
        {"https://h.example/a/b", QStringLiteral("c?d=1&e=2"), "https://h.example/a/b/c?d=1&e=2"},
        {"https://h.example/a?key=k", QStringLiteral("b?x=2"), "https://h.example/a/b?key=k&x=2"},
        {"https://h.example/a?key=k", QStringLiteral("b"), "https://h.example/a/b?key=k"},
        {"https://h.example/a", QStringLiteral("b#top"), "https://h.example/a/b#top"},
        {"https://h.example/a", QStringLiteral("b%20c"), "https://h.example/a/b%20c"},
        {"https://h.example/a", QStringLiteral("b c"), "https://h.example/a/b%20c"},
        {"https://h.example/a", QStringLiteral("سورة/1"), "https://h.example/a/%D8%B3%D9%88%D8%B1%D8%A9/1"},
        // Never a way to another host.
        {"https://h.example/a", QStringLiteral("//other.example/x"), "https://h.example/a/other.example/x"},
        {"https://h.example/a", QStringLiteral("https://other.example/x"),
         "https://h.example/a/https://other.example/x"},
    };
    for (const auto& c : cases) {
        // `c.base` is a plain pointer, so one std::string is needed for + to join the texts.
        SCOPED_TRACE(c.base + std::string(" + ") + c.path.toStdString());
        const QUrl joined = joinUrl(QUrl(QString::fromUtf8(c.base)), c.path);
        // Compared in encoded form, where "b c" and "b%20c" both give "b%20c": a space is encoded
        // and an existing escape is not encoded twice.
        EXPECT_EQ(joined.toString(QUrl::FullyEncoded).toStdString(), c.expected);
        // Holds for "//other.example/x" too: its leading slashes are dropped, and the rest lands
        // below "/a" as plain path text.
        EXPECT_EQ(joined.host(), QStringLiteral("h.example"));
    }
}

}  // namespace
