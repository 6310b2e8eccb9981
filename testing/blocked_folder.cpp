/*
 * Swaps a folder for a plain file and, on release or destruction, back again.
 */
#include "testing/blocked_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

// Cleaning drops a trailing slash, so "/t/a/" is moved to "/t/a.blocked" beside it, not inside.
BlockedFolder::BlockedFolder(QString folder)
    : m_folder(QDir::cleanPath(std::move(folder))), m_aside(m_folder + QStringLiteral(".blocked")) {
    // A folder not made yet is only kept from being made.
    m_existed = QFileInfo(m_folder).isDir();
    if (m_existed && !QDir().rename(m_folder, m_aside))
        throw std::runtime_error(("cannot move aside " + m_folder).toStdString());
    QFile stand(m_folder);
    if (!stand.open(QIODevice::WriteOnly)) {
        // The destructor does not run when the constructor throws, so the move is undone here.
        if (m_existed) QDir().rename(m_aside, m_folder);
        throw std::runtime_error(("cannot block " + m_folder).toStdString());
    }
    m_blocked = true;
}

BlockedFolder::~BlockedFolder() { release(); }

void BlockedFolder::release() {
    if (!m_blocked) return;
    m_blocked = false;
    QFile::remove(m_folder);
    if (m_existed) QDir().rename(m_aside, m_folder);
}
