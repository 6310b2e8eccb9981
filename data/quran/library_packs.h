#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

enum class LibraryPackKind { tafsir, translation };

struct LibraryPackInfo {
    QString id;
    QString title;  // the catalogue title trimmed, or the id without one
    std::optional<QString> language;
};

// The downloadable tafsir and translation packs installed on this computer.
// The library owns their download; this is what the Quran data reads.
class LibraryPacks {
public:
    virtual ~LibraryPacks() = default;

    // The installed packs of a kind; empty when the list is missing or
    // unreadable.
    virtual QList<LibraryPackInfo> installed(LibraryPackKind kind) = 0;
    // The pack's own folder (the kind's folder is made when missing).
    virtual QString folderOf(LibraryPackKind kind, const QString& id) = 0;
    // The bytes of "NNN.json.br" in the pack folder, none without that file.
    virtual std::optional<QByteArray> surahBytes(const QString& folder, int surah) = 0;
};

// Packs under "library_packs/<kind>/" in the application-support folder,
// listed in that folder's "installed.json" (an array of pack objects).
class InstalledLibraryPacks : public LibraryPacks {
public:
    // `root` defaults to "library_packs" in the application-support folder.
    explicit InstalledLibraryPacks(QString root = {});

    QList<LibraryPackInfo> installed(LibraryPackKind kind) override;
    QString folderOf(LibraryPackKind kind, const QString& id) override;
    std::optional<QByteArray> surahBytes(const QString& folder, int surah) override;

private:
    QString kindFolder(LibraryPackKind kind) const;
    QString m_root;
};
