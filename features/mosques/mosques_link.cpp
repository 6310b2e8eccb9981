/*
 * Turns a host setting and a coordinate pair into a map search address, or into nothing when
 * either is unusable.
 */
#include "features/mosques/mosques_link.h"

#include "core/hosts/server_hosts.h"

#include <QLocale>

#include <cmath>

QString shortestDecimal(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Negative zero prints as "-0", so a latitude of -0.0 would read @-0 in the address.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

std::optional<QUrl> mosquesSearchUrl(const QString& host, double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
    const std::optional<QUrl> hostUrl = hostBaseFor(host);
    if (!hostUrl) return std::nullopt;
    // Trailing slashes are cut because the path appended below starts with its own.
    QString base = hostUrl->toString();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QString text = base + QStringLiteral("/maps/search/مساجد+قريبة/@") + shortestDecimal(latitude) +
                         QLatin1Char(',') + shortestDecimal(longitude) + QStringLiteral(",15z");
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}
