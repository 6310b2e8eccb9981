#pragma once

// A data folder that is the shipped one less some of its entries, for a
// program started as if those were never installed. Everything else is a
// link to the shipped file or folder; the program is pointed at it while the
// object lives.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class ShippedDataWithout {
public:
    // `leftOut`: paths relative to the data folder ("assets/data/library/tafsir").
    explicit ShippedDataWithout(QStringList leftOut)
        : m_previous(qEnvironmentVariable("SABELUNE_DATA_DIR")), m_leftOut(std::move(leftOut)) {
        mirror(QString());
        qputenv("SABELUNE_DATA_DIR", m_dir.path().toUtf8());
    }
    ~ShippedDataWithout() { qputenv("SABELUNE_DATA_DIR", m_previous.toUtf8()); }
    ShippedDataWithout(const ShippedDataWithout&) = delete;
    ShippedDataWithout& operator=(const ShippedDataWithout&) = delete;

private:
    void mirror(const QString& folder) {
        const QDir from(QDir(m_previous).filePath(folder));
        const QDir to(m_dir.path());
        to.mkpath(folder.isEmpty() ? QStringLiteral(".") : folder);
        for (const QString& entry : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString path = folder.isEmpty() ? entry : folder + QLatin1Char('/') + entry;
            if (m_leftOut.contains(path)) continue;
            const bool above = std::any_of(m_leftOut.cbegin(), m_leftOut.cend(),
                                           [&](const QString& out) { return out.startsWith(path + QLatin1Char('/')); });
            if (above)
                mirror(path);
            else
                QFile::link(from.filePath(entry), to.filePath(path));
        }
    }

    QString m_previous;
    QStringList m_leftOut;
    QTemporaryDir m_dir;
};
