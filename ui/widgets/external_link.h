#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Opens an address with the desktop's program for it, and says so in a
// toast when no program takes it: a link that silently does nothing looks
// like a dead button.
namespace ExternalLink {

// The toast shown when nothing opened the address.
QString noProgramText();

// True when a program took the address; otherwise shows `failureText` (or
// noProgramText()) over `context` and gives false.
bool open(QWidget* context, const QUrl& url, const QString& failureText = {});

}  // namespace ExternalLink
