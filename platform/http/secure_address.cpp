/*
 * Judges an address by its scheme and host text alone, with no name lookup; the refusal text
 * starts from the same check, so it is empty exactly when the address is allowed.
 */
#include "platform/http/secure_address.h"

#include <QHostAddress>

bool isLoopbackHost(const QString& host) {
    QString name = host.trimmed().toLower();
    // QHostAddress takes IPv6 without brackets.
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    if (name == QLatin1String("localhost")) return true;
    // Only a literal address parses here; a name such as "127.0.0.1.example.com" gives a null
    // address and does not count as loopback.
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

bool isSecureAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QString insecureAddressReason(const QUrl& url) {
    if (isSecureAddress(url)) return {};
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("not a web address");
    return QStringLiteral("plain http refused for %1: only https is allowed for hosts other than this computer")
        .arg(url.host());
}
