#pragma once

#include "data/library/library_packs.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a pack may bring and how it is checked before it replaces anything.

// No pack the program offers comes near these; a server that sends more is
// not sending a pack.
inline constexpr qint64 kLibraryPackMaxBytes = 256LL * 1024 * 1024;
inline constexpr qint64 kLibraryPackMaxSurahFileBytes = 64LL * 1024 * 1024;
// A surah file unpacked (the longest surah of the longest tafsir is some
// megabytes of text).
inline constexpr qint64 kLibraryPackMaxSurahTextBytes = 128LL * 1024 * 1024;

// How far a pack's bytes may stray from the size its catalogue announces:
// 1% of it, at least 4 KiB.
qint64 libraryPackSizeMargin(qint64 announced);
// The most bytes a pack may bring: the announced size with its margin, but
// never past the cap; the cap when no size is announced.
qint64 libraryPackByteLimit(qint64 announced);
// Whether `total` bytes received are the pack the catalogue announced.
bool libraryPackSizeMatches(qint64 announced, qint64 total);

// One surah file as its readers take it: Brotli-compressed UTF-8 JSON, an
// array of [ayah number, text] (for tafsir exactly those two). Answers the
// number of entries with text; throws CompressionError or StateError saying
// what is wrong.
qint64 libraryPackSurahEntries(LibraryPackKind kind, const QByteArray& compressed);

// What a folder of surah files holds, read file by file ("NNN.json.br",
// 1 to 114; absent ones are skipped).
struct LibraryPackContents {
    qint64 bytes = 0;    // of the surah files as stored
    qint64 entries = 0;  // with text, over all files
    // SHA-256 of the surah files joined in surah order, 64 lower-case
    // hexadecimal digits: the form a catalogue's "sha256" takes.
    QString sha256;
    // Files that do not read as surah files of the kind, and why the first
    // of them does not.
    QList<int> damaged;
    QString problem;
};
LibraryPackContents readLibraryPackContents(LibraryPackKind kind, const QString& folder);
