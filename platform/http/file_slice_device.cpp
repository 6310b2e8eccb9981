/*
 * Serves part of a file by shifting each position by the slice's start; the file's own position
 * then tells how much is left to read.
 */
#include "platform/http/file_slice_device.h"

#include <algorithm>

FileSliceDevice::FileSliceDevice(const QString& path, qint64 start, qint64 end, std::function<void(qint64)> onBlock)
    : m_file(path), m_start(start), m_end(std::max(start, end)), m_onBlock(std::move(onBlock)) {}

bool FileSliceDevice::openSlice() {
    if (!m_file.open(QIODevice::ReadOnly) || m_file.size() < m_end || !m_file.seek(m_start)) return false;
    // Unbuffered, so QIODevice does not read ahead and the reported count stays with what the
    // reader took.
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool FileSliceDevice::seek(qint64 pos) {
    if (pos < 0 || pos > size() || !m_file.seek(m_start + pos)) return false;
    return QIODevice::seek(pos);
}

qint64 FileSliceDevice::readData(char* data, qint64 maxSize) {
    const qint64 left = m_end - m_file.pos();
    if (left <= 0) return -1;
    const qint64 n = m_file.read(data, std::min(maxSize, left));
    if (n <= 0) return n == 0 ? -1 : n;
    const qint64 at = m_file.pos() - m_start;
    // Bytes read again after a seek back are not reported twice: with 100 handed on, rereading up
    // to 60 stays silent.
    if (at > m_handed) {
        m_handed = at;
        if (m_onBlock) m_onBlock(m_handed);
    }
    return n;
}
