/*
 * Refuses construction when no folder could be made, so the other methods can count on one.
 */
#include "testing/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

TempDir::TempDir() {
    if (!m_dir.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::write(const QString& relative, const QByteArray& content) const {
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // A short write counts as a failure, and Truncate drops what an existing file held.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error(("cannot write " + p).toStdString());
    return p;
}

QByteArray TempDir::read(const QString& relative) const {
    QFile f(file(relative));
    // A file that cannot be opened reads as empty; exists() tells a missing one apart.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool TempDir::exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }
