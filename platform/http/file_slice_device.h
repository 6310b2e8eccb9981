#pragma once

#include <QFile>
#include <QIODevice>

#include <functional>

// Reads bytes [start, end) of a file as a device of its own, without
// holding them in memory, and tells after each block it hands on how many
// bytes of the slice have gone so far. Used as a streamed request body.
class FileSliceDevice : public QIODevice {
public:
    FileSliceDevice(const QString& path, qint64 start, qint64 end, std::function<void(qint64)> onBlock = {});

    // Opens the file over the slice; false when it cannot be read or is
    // shorter than the slice's end.
    bool openSlice();

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_end - m_start; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_start;
    qint64 m_end;
    qint64 m_handed = 0;  // the furthest point handed on
    std::function<void(qint64)> m_onBlock;
};
