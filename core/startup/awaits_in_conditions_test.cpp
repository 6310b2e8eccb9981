#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

// GCC 12 mishandles a task awaited inside the condition of an if or a
// loop: in common shapes (an early co_return in the branch) the awaited
// frame is never freed, and when that task has to wait before it answers,
// the program crashes on resuming the caller. Every answer is therefore
// taken into a local first; this scan keeps the shape from coming back.
namespace {

// The scan works on the file's bytes with plain loops.
bool isWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// The text with comments and string or character literals blanked, so a
// condition named in a comment or a message is not taken for code.
std::string codeOnly(std::string out) {
    enum { code, line, block, str, chr } state = code;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case code:
            if (c == '/' && next == '/')
                state = line;
            else if (c == '/' && next == '*')
                state = block;
            else if (c == '"')
                state = str;
            else if (c == '\'' && !(i > 0 && isWordByte(out[i - 1])))
                state = chr;  // not 1'000
            else
                continue;
            break;
        case line:
            if (c == '\n') {
                state = code;
                continue;
            }
            break;
        case block:
            if (c == '*' && next == '/') {
                out[i] = ' ';
                out[++i] = ' ';
                state = code;
                continue;
            }
            break;
        case str:
        case chr:
            if (c == '\\') {
                out[i] = ' ';
                if (i + 1 < out.size()) out[++i] = ' ';
                continue;
            }
            if (c == (state == str ? '"' : '\'')) {
                state = code;
                continue;
            }
            break;
        }
        if (c != '\n') out[i] = ' ';
    }
    return out;
}

// Whether `word` stands at `at` as a whole word.
bool wordAt(const std::string& code, size_t at, std::string_view word) {
    if (at + word.size() > code.size()) return false;
    if (at > 0 && isWordByte(code[at - 1])) return false;
    if (at + word.size() < code.size() && isWordByte(code[at + word.size()])) return false;
    return std::string_view(code).substr(at, word.size()) == word;
}

size_t skipSpace(const std::string& code, size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
}

// "line: condition" for every if, while or switch whose parenthesised
// condition awaits something.
QStringList awaitsInConditions(const std::string& text) {
    const std::string code = codeOnly(text);
    QStringList found;
    for (size_t at = 0; at < code.size(); ++at) {
        size_t open = std::string::npos;
        for (const std::string_view keyword : {"if", "while", "switch"}) {
            if (!wordAt(code, at, keyword)) continue;
            size_t next = skipSpace(code, at + keyword.size());
            if (wordAt(code, next, "constexpr")) next = skipSpace(code, next + 9);
            if (next < code.size() && code[next] == '(') open = next;
            break;
        }
        if (open == std::string::npos) continue;
        size_t end = open + 1;
        for (int depth = 1; end < code.size() && depth > 0; ++end) {
            if (code[end] == '(')
                ++depth;
            else if (code[end] == ')')
                --depth;
        }
        const std::string condition = code.substr(open + 1, end - 1 - (open + 1));
        bool awaits = false;
        for (size_t a = condition.find("co_await"); a != std::string::npos && !awaits;
             a = condition.find("co_await", a + 1))
            awaits = wordAt(condition, a, "co_await");
        if (awaits)
            found << QStringLiteral("%1: %2")
                         .arg(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1)
                         .arg(QString::fromStdString(condition).simplified());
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
    for (const Case& c : cases) EXPECT_EQ(awaitsInConditions(c.text).size(), c.found) << c.text;
}

TEST(AwaitsInConditions, NoSourceFileAwaitsInsideACondition) {
    QStringList offenders;
    int scanned = 0;
    for (const char* folder : {"app", "core", "data", "features", "host", "platform", "testing", "tools", "bench"}) {
        // No name filters: they match through compiled expressions, which a
        // memory checker reports by the thousand.
        QDirIterator it(fixtures::sourcePath(QString::fromLatin1(folder)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1StringView(".cpp")) && !path.endsWith(QLatin1StringView(".h"))) continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++scanned;
            for (const QString& place : awaitsInConditions(file.readAll().toStdString()))
                offenders << file.fileName().mid(fixtures::sourcePath(QString()).size()) + QStringLiteral(":") + place;
        }
    }
    EXPECT_GT(scanned, 500);  // the tree was found
    EXPECT_TRUE(offenders.isEmpty()) << "take the awaited answer into a local first:\n"
                                     << offenders.join(u'\n').toStdString();
}

}  // namespace
