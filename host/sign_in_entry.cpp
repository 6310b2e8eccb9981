/*
 * Turns the sign-in command into the text of an autostart file and back. Writing adds two layers:
 * execFromCommand quotes the program for the Exec key, then escapeValue escapes that result for
 * the key file. Reading removes them in the opposite order, unescapeValue first and
 * commandFromExec second. Each pair has to change together, or a stored command would read back as
 * a different one.
 */
#include "host/sign_in_entry.h"

#include <QStringList>

namespace {

const QString entryGroup = QStringLiteral("[Desktop Entry]");

// Inside a quoted Exec argument these four are written with a backslash.
bool needsExecEscape(QChar c) {
    // The percent sign is not among them: it is doubled instead, inside and outside the quotes.
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}

// A single percent sign in an Exec value starts a field code such as %u, so a literal one is
// written twice.
QString doublePercent(QString text) { return text.replace(QLatin1Char('%'), QStringLiteral("%%")); }
QString singlePercent(QString text) { return text.replace(QStringLiteral("%%"), QStringLiteral("%")); }

// Key-file value escapes.
QString escapeValue(const QString& value) {
    QString out;
    // A blank needs its escape only at the start, where the reader's trimming would drop it: " x"
    // is stored as "\sx".
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Both characters are consumed here, so in "\\n" the second backslash does not start a
        // line break: the result is a backslash and an n.
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

}  // namespace

QString execFromCommand(const QString& command) {
    // The quoted program ends at the last quote followed by a blank (or at
    // the final quote), so a quote inside the path stays part of it.
    qsizetype close = -1;
    if (command.startsWith(QLatin1Char('"'))) {
        close = command.lastIndexOf(QStringLiteral("\" "));
        // Without arguments the closing quote must be the last character; the size check keeps a
        // lone quote from serving as both ends.
        if (close <= 0 && command.size() > 1 && command.endsWith(QLatin1Char('"'))) close = command.size() - 1;
    }
    if (close <= 0) return doublePercent(command);
    QString quoted = QStringLiteral("\"");
    for (const QChar c : command.mid(1, close - 1)) {
        if (needsExecEscape(c)) quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return doublePercent(quoted + command.mid(close + 1));
}

// Ends the program at the first quote without a backslash before it, then halves the doubled
// percent signs: "/a b/\$x%%" becomes "/a b/$x%". Quotes inside the path come back bare, as the
// command form has them.
QString commandFromExec(const QString& exec) {
    if (!exec.startsWith(QLatin1Char('"'))) return singlePercent(exec);
    QString path;
    qsizetype i = 1;
    for (; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            path += exec.at(++i);
        } else if (c == QLatin1Char('"')) {
            break;
        } else {
            path += c;
        }
    }
    // If the closing quote is missing, the loop ran to the end: nothing is left over, and the
    // program still gets its closing quote below.
    const QString rest = i < exec.size() ? exec.mid(i + 1) : QString();
    return QLatin1Char('"') + singlePercent(path) + QLatin1Char('"') + singlePercent(rest);
}

// A dollar sign in a quoted path shows both layers: $ becomes \$ in the Exec value and \\$ in the
// file.
QByteArray autostartFileContent(const QString& command) {
    const QStringList lines{
        entryGroup,
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Sabelune"),
        QStringLiteral("Exec=") + escapeValue(execFromCommand(command)),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
    };
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Collects the keys first and decides at the end, because Hidden or the desktop's switch may stand
// before or after Exec. If a key is repeated, its last value counts.
std::optional<QString> commandFromAutostartFile(const QByteArray& content) {
    bool inEntry = false;
    std::optional<QString> exec;
    bool hidden = false;
    bool switchedOff = false;
    for (const QString& raw : QString::fromUtf8(content).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == entryGroup;
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        // Trimming comes before unescaping, so a leading blank stored as "\s" is kept.
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Exec"))
            exec = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            // The desktop's own start-up settings switch an entry off here
            // instead of removing it; such an entry does not start anything.
            switchedOff = value == QLatin1String("false");
    }
    if (!exec || hidden || switchedOff) return std::nullopt;
    return commandFromExec(*exec);
}
