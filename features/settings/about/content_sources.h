#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One source of what the program ships that others made: its name, what it
// is in the program, its licence and where to read more. An adhan voice also
// carries its credit line as the voice list states it.
struct ContentSource {
    QString name;
    QString what;
    QString licence;
    QString link;
    QString credit;
};

// The shipped list of sources, kept in one asset that developers append to
// when they add content.
namespace ContentSources {

inline constexpr const char* kAsset = "assets/data/content_sources.json";

// The entries of the list in order. An entry without a name or a licence is
// left out with one debug line; text that is not the list gives none.
QList<ContentSource> parse(const QByteArray& json);
// The shipped list; a missing or unreadable asset gives none (logged).
QList<ContentSource> load();

// The attribution lines of the voice credits file: empty lines and lines
// starting with "#" are left out.
QStringList creditLines(const QString& text);

// Only https addresses are handed to the desktop's opener.
bool isOpenable(const QString& link);
// Opens the address with the desktop's opener; false when it was refused.
bool open(const QString& link);

}  // namespace ContentSources
