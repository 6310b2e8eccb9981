#include "features/crash_reporter/crash_text.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

using Re = QRegularExpression;

// Every pattern is compiled once; the reporter runs them for each error.
struct Scrub {
    Re pattern;
    QString replacement;
};

const QString kArabic =
    QStringLiteral("[\\x{0600}-\\x{06FF}\\x{0750}-\\x{077F}\\x{08A0}-\\x{08FF}\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]");

const QList<Scrub>& scrubRules() {
    static const QList<Scrub> rules = {
        // Runs of Arabic, joined across the spaces and direction marks
        // between words, so a phrase leaves one placeholder. White space is
        // meant in the Unicode sense here.
        {Re(kArabic + QStringLiteral("+(?:[\\s\\x{200C}\\x{200F}]+") + kArabic + QStringLiteral("+)*"),
            Re::UseUnicodePropertiesOption),
         QStringLiteral("<ar>")},
        {Re(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}")), QStringLiteral("<email>")},
        // "eyJ" is how every JSON object opening with a key starts in Base64url.
        {Re(QStringLiteral("\\beyJ[A-Za-z0-9_-]{8,}(?:\\.[A-Za-z0-9_-]+){0,2}")), QStringLiteral("<token>")},
        {Re(QStringLiteral("\\b(https?|wss?|file)://([^\\s?#'\")]*)[?#][^\\s'\")]*")),
         QStringLiteral("\\1://\\2?\u2026")},
        {Re(QStringLiteral("(/Users/|/home/|[A-Za-z]:[\\\\/]+Users[\\\\/]+)[^\\\\/\\s'\")]+")),
         QStringLiteral("\\1<user>")},
        {Re(QStringLiteral("\\b[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\b")),
         QStringLiteral("<id>")},
        {Re(QStringLiteral("\\b[0-9a-fA-F]{24,}\\b")), QStringLiteral("<id>")},
        {Re(QStringLiteral("\\b(?=[A-Za-z0-9_-]*[0-9])(?=[A-Za-z0-9_-]*[A-Za-z])[A-Za-z0-9_-]{32,}\\b")),
         QStringLiteral("<id>")},
        {Re(QStringLiteral("\\+?[0-9][0-9\\s-]{7,}[0-9]")), QStringLiteral("<n>")},
        {Re(QStringLiteral("([\"'])([^\"'\\n]{41,})\\1")), QStringLiteral("\\1<text>\\1")},
    };
    return rules;
}

const Re& keptLine() {
    static const Re re(QStringLiteral(
        "^\\s*(#[0-9]+\\s|\\*\\*\\* \\*\\*\\*|pid: |build_id|isolate_dso_base|vm_dso_base|<asynchronous suspension>)"));
    return re;
}

// Lines that hold addresses and build ids only: nothing in them to scrub,
// and scrubbing would turn the build id into a placeholder.
const Re& unscrubbedLine() {
    static const Re re(QStringLiteral("^\\s*(#[0-9]+\\s+abs\\s|build_id|isolate_dso_base|vm_dso_base|pid: )"));
    return re;
}

const Re& frameLine() {
    static const Re re(QStringLiteral("^\\s*#[0-9]+\\s"));
    return re;
}

const Re& rawFrameLine() {
    static const Re re(QStringLiteral("^\\s*#[0-9]+\\s+abs\\s"));
    return re;
}

bool counts(const QString& line) {
    return frameLine().match(line).hasMatch() && !rawFrameLine().match(line).hasMatch();
}

// A frame without its number, line and column, so the same fault in a
// slightly different build or call depth reads the same.
QString normalForm(QString line) {
    static const Re number(QStringLiteral("^\\s*#[0-9]+\\s+"));
    static const Re position(QStringLiteral(":[0-9]+(:[0-9]+)?\\)"));
    static const Re space(QStringLiteral("\\s+"));
    line.remove(number);
    line.replace(position, QStringLiteral(")"));
    line.replace(space, QStringLiteral(" "));
    return line.trimmed();
}

QStringList countingFrames(const QString& stack) {
    QStringList out;
    for (const QString& line : stack.split(QLatin1Char('\n')))
        if (counts(line)) out << normalForm(line);
    return out;
}

// The user's home folder, written as its own path or through links, as it
// may be named in an error: the folder's own name is often the user's.
QStringList homeForms() {
    QStringList forms;
    for (QString home : {QDir::homePath(), QDir(QDir::homePath()).canonicalPath()}) {
        while (home.size() > 1 && home.endsWith(QLatin1Char('/'))) home.chop(1);
        // The root folder as home would turn every path into one under it.
        if (home.size() > 1 && !forms.contains(home)) forms << home;
    }
    // The longer first, so that one that holds the other is taken whole.
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return forms;
}

// Paths under the home folder as "~/...".
QString homeAsTilde(QString text) {
    for (const QString& home : homeForms()) {
        const Re re(Re::escape(home) + QStringLiteral("(?=[/\\\\\\s'\")]|$)"));
        text.replace(re, QStringLiteral("~"));
    }
    return text;
}

QString withoutTrailingSpace(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    return line.left(end);
}

}  // namespace

QString scrubCrashText(const QString& text) {
    QString out = homeAsTilde(text);
    for (const Scrub& rule : scrubRules()) out.replace(rule.pattern, rule.replacement);
    return out;
}

QString trimCrashStack(const QString& stack) {
    constexpr int kMaxLines = 40;
    constexpr int kMaxLineLength = 300;
    constexpr int kMaxTotal = 8192;
    QStringList kept;
    int total = 0;
    for (const QString& raw : stack.split(QLatin1Char('\n'))) {
        QString line = withoutTrailingSpace(raw);
        if (!keptLine().match(line).hasMatch()) continue;
        // Even the lines of addresses can name a library under the home folder.
        line = unscrubbedLine().match(line).hasMatch() ? homeAsTilde(line) : scrubCrashText(line);
        if (line.size() > kMaxLineLength) line.truncate(kMaxLineLength);
        if (kept.size() == kMaxLines || total + line.size() + 1 > kMaxTotal) break;
        total += line.size() + 1;
        kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QString crashType(const CrashError& error) {
    if (error.mainThread) {
        static const Re leading(QStringLiteral("^([A-Za-z_$][A-Za-z0-9_$]*)(?::|\\s\\()"));
        const QRegularExpressionMatch m = leading.match(error.text);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("UncaughtError");
    }
    static const Re outside(QStringLiteral("[^A-Za-z0-9_$<>,.? ]"));
    QString type = error.typeName;
    type.remove(outside);
    if (type.isEmpty()) return QStringLiteral("Error");
    return type.left(80);
}

QString crashMessage(const CrashError& error) {
    QStringList lines;
    for (const QString& line : scrubCrashText(error.text).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        lines << trimmed;
        if (lines.size() == 2) break;
    }
    const QString message = lines.join(QStringLiteral(" \u00B7 "));
    if (message.size() > 300) return message.left(299) + QStringLiteral("\u2026");
    return message;
}

QStringList defaultOwnCrashPackages() {
    return {QStringLiteral("sabelune"),     QStringLiteral("whats_new"),    QStringLiteral("app_support"),
            QStringLiteral("account_sync"), QStringLiteral("quran_audio"),  QStringLiteral("khatma_plan"),
            QStringLiteral("mushaf_pack"),  QStringLiteral("mushaf_share"), QStringLiteral("quran_search"),
            QStringLiteral("tasmee_asr")};
}

QStringList ownFrames(const QString& stack, const QStringList& ownPackages) {
    QStringList out;
    for (const QString& line : stack.split(QLatin1Char('\n'))) {
        if (!counts(line)) continue;
        for (const QString& name : ownPackages) {
            if (line.contains(QStringLiteral("package:") + name + QLatin1Char('/'))) {
                out << normalForm(line);
                break;
            }
        }
    }
    return out;
}

QString crashStackSignature(const QString& stack) {
    const QStringList frames = countingFrames(stack).mid(0, 8);
    if (frames.isEmpty()) return QString();
    return fnvHex(frames.join(QLatin1Char('\n')));
}

QString crashFingerprint(const QString& type, const QString& stack, const QString& message,
                         const QStringList& ownPackages) {
    QStringList frames = ownFrames(stack, ownPackages).mid(0, 5);
    if (frames.isEmpty()) frames = countingFrames(stack).mid(0, 5);
    QString body;
    if (frames.isEmpty()) {
        static const Re digits(QStringLiteral("[0-9]+"));
        body = QString(message).replace(digits, QStringLiteral("#"));
    } else {
        body = frames.join(QLatin1Char('\n'));
    }
    return fnvHex(type + QLatin1Char('\n') + body);
}

QString fnvHex(const QString& text) {
    quint32 first = 0x811C9DC5u;
    quint32 second = 0x050C5D1Fu;
    for (const char byte : text.toUtf8()) {
        const auto b = static_cast<quint8>(byte);
        first = (first ^ b) * 0x01000193u;
        second = (second ^ b) * 0x01000193u;
    }
    return QStringLiteral("%1%2").arg(first, 8, 16, QLatin1Char('0')).arg(second, 8, 16, QLatin1Char('0'));
}
