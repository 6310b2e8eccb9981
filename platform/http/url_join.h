#pragma once

#include <QString>
#include <QUrl>

// Joins a base address and a path below it. Unlike QUrl::resolved, the
// base's last segment is kept ("https://h/api" + "v1/x" is
// "https://h/api/v1/x"); slashes at the seam are merged; a "?query" or
// "#fragment" in `path` is kept (after the base's own query, if any); an
// empty path gives the base. Percent escapes in `path` are kept, other
// characters are encoded. The result always stays on the base's host: a
// path that looks like an address ("//other/x") is only a path.
QUrl joinUrl(const QUrl& base, const QString& path);
