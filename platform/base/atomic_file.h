#pragma once

#include <QByteArray>
#include <QString>

// Replaces `path` with `data` so that a reader sees either the old or the
// new content, never a mix: the bytes go to a part file of a fresh name
// beside it ("<path>.<random><suffix>", created exclusively and never
// through a link), are flushed and synced, then renamed over the old file.
// On failure the part file is removed, the old file is untouched and
// FileSystemError is thrown (kind diskFull when the disk ran out of space).
void writeFileAtomically(const QString& path, const QByteArray& data,
                         const QString& partSuffix = QStringLiteral(".part"));

// Moves an already written part file over `target`, replacing it.
// Throws FileSystemError; the part file is removed when the move fails.
void replaceFile(const QString& partPath, const QString& target);
