/*
 * Loads the shipped font files into Qt's font database and maps the program's family names to real
 * faces. install remembers the path of each loaded file for the life of the process, then writes
 * the whole substitution table to QFont. It needs the application object to exist, as the font
 * database does.
 */
#include "ui/theme/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace {

QSet<QString>& loadedFiles() {
    static QSet<QString> files;
    return files;
}

const QHash<QString, QStringList>& substitutionTable() {
    static const QHash<QString, QStringList> table{
        {AppFonts::interface, {"Noto Sans Arabic", "Noto Sans", "DejaVu Sans", "Segoe UI"}},
        {AppFonts::interfaceLatin, {"Noto Sans", "DejaVu Sans", "Segoe UI"}},
        {AppFonts::quran, {"Amiri Quran", "Noto Naskh Arabic", "Traditional Arabic"}},
        {AppFonts::hafs, {"Amiri Quran", "Noto Naskh Arabic", "Traditional Arabic"}},
        {AppFonts::book, {"Noto Naskh Arabic", "Amiri Quran", "Traditional Arabic"}},
        {AppFonts::bookMarks, {"Amiri Quran", "Noto Naskh Arabic"}},
        {AppFonts::hadith, {"Amiri Quran", "Noto Naskh Arabic", "Traditional Arabic"}},
    };
    return table;
}

}  // namespace

// A family missing from the table gives an empty list.
QStringList AppFonts::substitutesOf(const QString& family) { return substitutionTable().value(family); }

int AppFonts::install(const QString& assetsFolder) {
    int added = 0;
    const QDir dir(QDir(assetsFolder).filePath(QStringLiteral("fonts")));
    const QStringList files =
        dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString path = dir.absoluteFilePath(name);
        if (loadedFiles().contains(path)) continue;
        // A negative id means the file could not be loaded; it is not remembered, so a later call
        // tries it again.
        if (QFontDatabase::addApplicationFont(path) >= 0) {
            loadedFiles().insert(path);
            ++added;
        }
    }
    for (auto it = substitutionTable().cbegin(); it != substitutionTable().cend(); ++it) {
        // insertSubstitutions adds to the list a family already has, so clearing it first leaves
        // just the table's names in their order.
        QFont::removeSubstitutions(it.key());
        QFont::insertSubstitutions(it.key(), it.value());
    }
    return added;
}

bool AppFonts::iconFontLoaded() {
    // Both faces share one family name, so finding the family alone would not show that both are
    // loaded.
    const QStringList styles = QFontDatabase::styles(iconFree);
    return styles.contains(QStringLiteral("Solid")) && styles.contains(QStringLiteral("Regular"));
}
