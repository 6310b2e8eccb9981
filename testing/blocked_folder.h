#pragma once

#include <QString>

// Makes every write into `folder` fail while it lives, as when the folder
// has gone away: the folder is moved aside and a plain file takes its name,
// so nothing can be created in it. Access rights would not do, because the
// tests may run as root. The folder comes back, unchanged, on release().
class BlockedFolder {
public:
    explicit BlockedFolder(QString folder);
    ~BlockedFolder();
    BlockedFolder(const BlockedFolder&) = delete;
    BlockedFolder& operator=(const BlockedFolder&) = delete;

    void release();

private:
    QString m_folder;
    QString m_aside;
    bool m_existed = false;
    bool m_blocked = false;
};
