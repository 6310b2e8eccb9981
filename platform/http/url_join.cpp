/*
 * Cuts `path` into path, query and fragment by hand and sets each on a copy of the base, so
 * scheme, host and port can only come from the base.
 */
#include "platform/http/url_join.h"

QUrl joinUrl(const QUrl& base, const QString& path) {
    if (path.isEmpty()) return base;

    QString rest = path;
    QString fragment;
    QString query;
    // The fragment goes first: in "a#b?c" the '?' belongs to the fragment, not to a query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest.truncate(question);
    }

    qsizetype start = 0;
    while (start < rest.size() && rest[start] == u'/') ++start;
    rest = rest.mid(start);

    QString basePath = base.path(QUrl::FullyEncoded);
    while (basePath.endsWith(u'/')) basePath.chop(1);

    QUrl joined = base;
    joined.setPath(basePath + u'/' + rest, QUrl::TolerantMode);
    if (question >= 0) {
        const QString baseQuery = base.query(QUrl::FullyEncoded);
        joined.setQuery(baseQuery.isEmpty() ? query : baseQuery + u'&' + query, QUrl::TolerantMode);
    }
    if (hash >= 0) joined.setFragment(fragment, QUrl::TolerantMode);
    return joined;
}
