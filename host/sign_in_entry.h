#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The sign-in entry as an XDG autostart file. The entry's command is kept in
// the form `"<executable>" <arguments>`; the file's Exec line holds the same
// command with the desktop-entry quoting, so any path (spaces, quotes,
// dollars, percent signs) starts the same program.

// The Exec value (before key-file escaping) for `command`.
QString execFromCommand(const QString& command);
// The command an Exec value stands for.
QString commandFromExec(const QString& exec);

QByteArray autostartFileContent(const QString& command);
// The command of an autostart file; empty when the file has no Exec in its
// "[Desktop Entry]" group, is marked hidden or is switched off by the
// desktop ("X-GNOME-Autostart-enabled=false").
std::optional<QString> commandFromAutostartFile(const QByteArray& content);
