#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// GCC 12 never destroys a task awaited inside the condition of an if or a
// loop: each such call leaks the awaited coroutine's frame, and when that
// task has to wait before it answers, the caller is resumed through a
// freed frame and the program crashes. Every answer is therefore taken
// into a local first; this scan keeps the shape from coming back.
namespace {

// The text with comments and string or character literals blanked, so a
// condition named in a comment or a message is not taken for code.
QString codeOnly(const QString& text) {
    QString out = text;
    enum { code, line, block, str, chr } state = code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
            case code:
                if (c == u'/' && next == u'/') state = line;
                else if (c == u'/' && next == u'*') state = block;
                else if (c == u'"') state = str;
                else if (c == u'\'' && !(i > 0 && out[i - 1].isLetterOrNumber())) state = chr;  // not 1'000
                else continue;
                break;
            case line:
                if (c == u'\n') { state = code; continue; }
                break;
            case block:
                if (c == u'*' && next == u'/') { out[i] = u' '; out[++i] = u' '; state = code; continue; }
                break;
            case str:
            case chr:
                if (c == u'\\') { out[i] = u' '; if (i + 1 < out.size()) out[++i] = u' '; continue; }
                if (c == (state == str ? u'"' : u'\'')) { state = code; continue; }
                break;
        }
        if (c != u'\n') out[i] = u' ';
    }
    return out;
}

// "line: condition" for every if, while or switch whose parenthesised
// condition awaits something.
QStringList awaitsInConditions(const QString& text) {
    static const QRegularExpression keyword(QStringLiteral(R"(\b(if|while|switch)\s*(constexpr\s*)?\()"));
    const QString code = codeOnly(text);
    QStringList found;
    for (auto it = keyword.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype end = m.capturedEnd();
        for (int depth = 1; end < code.size() && depth > 0; ++end) {
            if (code[end] == u'(') ++depth;
            else if (code[end] == u')') --depth;
        }
        const QString condition = code.mid(m.capturedEnd(), end - 1 - m.capturedEnd());
        if (condition.contains(QRegularExpression(QStringLiteral(R"(\bco_await\b)"))))
            found << QStringLiteral("%1: %2").arg(code.left(m.capturedStart()).count(u'\n') + 1).arg(condition.simplified());
    }
    return found;
}

TEST(AwaitsInConditions, TheScanFindsEveryShapeAndPassesOverTheSafeOnes) {
    struct Case {
        const char* text;
        int found;
    };
    const Case cases[] = {
        {"if (!co_await f()) co_return;", 1},
        {"if (ready && co_await f()) {}", 1},
        {"while (!co_await\n  f(x)) {}", 1},
        {"do { x(); } while (!co_await f());", 1},
        {"if (auto v = co_await f()) use(v);", 1},
        {"switch (co_await kind()) {}", 1},
        {"const bool ok = co_await f();\nif (!ok) co_return;", 0},
        {"if (ok) co_await f();", 0},
        {"// if (!co_await f()) in a comment\nif (ok) {}", 0},
        {"log(\"if (co_await f())\"); if (ok) {}", 0},
        {"/* while (co_await f()) */ if (1'000 > n) {}", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(awaitsInConditions(QString::fromUtf8(c.text)).size(), c.found) << c.text;
}

TEST(AwaitsInConditions, NoSourceFileAwaitsInsideACondition) {
    QStringList offenders;
    int scanned = 0;
    for (const char* folder : {"app", "core", "data", "features", "host", "platform", "testing", "tools", "bench"}) {
        QDirIterator it(fixtures::sourcePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++scanned;
            for (const QString& place : awaitsInConditions(QString::fromUtf8(file.readAll())))
                offenders << file.fileName().mid(fixtures::sourcePath(QString()).size()) + QStringLiteral(":") + place;
        }
    }
    EXPECT_GT(scanned, 500);  // the tree was found
    EXPECT_TRUE(offenders.isEmpty()) << "take the awaited answer into a local first:\n"
                                     << offenders.join(u'\n').toStdString();
}

}  // namespace
