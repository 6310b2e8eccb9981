#pragma once

#include <QString>
#include <QUrl>

// What the program may fetch from: any host over https, and plain http only
// from this computer (127.0.0.0/8, ::1, "localhost"), where nothing crosses
// a network that could read or change it. Everything else is refused before
// a connection is made.
bool isLoopbackHost(const QString& host);
bool isSecureAddress(const QUrl& url);

// Why `url` may not be fetched, in a few words for the log (the host only:
// an address may carry tokens in its query); empty when it may.
QString insecureAddressReason(const QUrl& url);
