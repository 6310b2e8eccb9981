#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The translations of a GNU message catalogue (.mo), keyed as gettext keys
// them: the message id, or the context, the byte 0x04 and the id. Plural
// entries and the empty header entry are left out.
class MoCatalog {
public:
    // Throws std::runtime_error on a file that is not a catalogue.
    static MoCatalog read(const QString& path);
    static MoCatalog parse(const QByteArray& bytes, const QString& name);

    QString translate(const QString& id, const QString& context = {}) const;
    int size() const { return int(m_entries.size()); }

private:
    QHash<QByteArray, QString> m_entries;
};
