#pragma once

#include "platform/compress/stream_codec.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct HadithCollection;
struct LibraryPackInfo;

enum class LibraryBookType { hadithCollection, proseBook, tafsirBook, adhkarBook, placeholder };
enum class LibraryBookStatus { available, comingSoon, downloadable };
enum class LibrarySourceKind { asset, hadith, placeholder, remote, download };

struct LibraryCategory {
    QString id;
    QString titleAr;
    QString subtitleAr;
    QString icon = QStringLiteral("book");
    int sortOrder = 0;

    // Throws StateError for a missing required key or a value of the wrong type.
    static LibraryCategory fromJson(const QJsonObject& o);
};

struct LibraryBook {
    QString id;
    QString slug;
    QString categoryId;
    LibraryBookType type = LibraryBookType::placeholder;
    QString titleAr;
    std::optional<QString> shortTitleAr;
    QString subtitleAr;
    std::optional<QString> authorAr;
    std::optional<QString> coverAsset;
    bool hafsScript = false;
    LibraryBookStatus status = LibraryBookStatus::comingSoon;
    LibrarySourceKind sourceKind = LibrarySourceKind::placeholder;
    std::optional<QString> asset;
    std::optional<qint64> hadithCollectionId;
    qint64 itemCount = 0;
    // A hadith collection the index names whose texts this device does not
    // have: it is listed, but counts nothing and opens nothing.
    bool notInstalled = false;
    int sortOrder = 0;
    std::optional<QString> displayUnitAr;

    static LibraryBook fromJson(const QJsonObject& o);
    static LibraryBook fromHadithCollection(const HadithCollection& collection);
    static LibraryBook fromTafsirPack(const LibraryPackInfo& pack, const QString& folder, int sortOrder);
};

struct LibraryIndex {
    QList<LibraryCategory> categories;
    QList<LibraryBook> books;

    std::optional<LibraryBook> book(const QString& id) const;
};

// The cover of a hadith collection's book, none for a slug without one.
std::optional<QString> hadithCoverAsset(const QString& slug);

// A prose book as chapters, sections and blocks.
enum class ContentBlockType { heading, paragraph, quote, reference, footnote };

struct ContentBlock {
    QString id;
    ContentBlockType type = ContentBlockType::paragraph;
    QString textAr;
    std::optional<QString> tocTitleAr;
    std::optional<QString> reference;
    std::optional<int> page;
};

struct BookSection {
    QString id;
    QString titleAr;
    std::optional<QString> tocTitleAr;
    QList<ContentBlock> blocks;
    bool untitled = false;
};

struct BookChapter {
    QString titleAr;
    QList<BookSection> sections;
    bool untitled = false;
};

struct BookContent {
    QList<BookChapter> chapters;

    // Throws StateError for a missing title or a value of the wrong type.
    static BookContent fromJson(const QJsonObject& book, const QString& bookId);
};

// Tafsir, numbered in the reading of its source.
struct TafsirAyah {
    QString id;
    int surah = 0;
    int ayah = 0;
    QString textAr;

    static TafsirAyah fromJson(const QJsonObject& o);
    // None for a block that names no ayah of 1 or more.
    static std::optional<TafsirAyah> fromLegacyBlock(const QJsonObject& block, int surah);
};

struct TafsirSurah {
    int number = 0;
    QString titleAr;
    QList<TafsirAyah> ayahs;

    static TafsirSurah fromJson(const QJsonObject& o);
    // A per-surah file's decoded JSON: [[ayah, text], ...] in file order,
    // blank texts left out. Throws StateError on any other shape.
    static TafsirSurah fromSurahFile(const QByteArray& json, const LibraryBook& book, int surah);
    // The same from the compressed file, read while the rest of it is still
    // being decoded. Throws CompressionError when it does not decode.
    static TafsirSurah fromCompressedSurahFile(CompressionFormat format, const QByteArray& compressed,
                                               const LibraryBook& book, int surah);
};

struct TafsirContent {
    LibraryBook book;
    QList<TafsirSurah> surahs;

    QList<TafsirAyah> ayahs() const;
    static TafsirContent fromJson(const LibraryBook& book, const QJsonObject& o);
};
