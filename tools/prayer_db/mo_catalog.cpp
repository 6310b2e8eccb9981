/*
 * Loads a gettext binary catalogue into a lookup table from message id to text. read hands the
 * file's bytes to parse, which checks the magic number and walks the id and text tables in step;
 * translate then looks up single messages. Damaged input raises an exception naming the file.
 */
#include "tools/prayer_db/mo_catalog.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

constexpr quint32 kMagic = 0x950412de;
constexpr quint32 kMagicSwapped = 0xde120495;

}  // namespace

MoCatalog MoCatalog::read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return parse(f.readAll(), path);
}

MoCatalog MoCatalog::parse(const QByteArray& bytes, const QString& name) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 20) fail(QStringLiteral("%1 is not a message catalogue").arg(name));
    quint32 magic = 0;
    std::memcpy(&magic, data, 4);
    // A reversed magic number means the file was written in the other byte order, so word swaps
    // each number it reads.
    const bool swapped = magic == kMagicSwapped;
    if (magic != kMagic && !swapped) fail(QStringLiteral("%1 is not a message catalogue").arg(name));
    const auto word = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > size) fail(QStringLiteral("%1 is cut short").arg(name));
        quint32 v = 0;
        std::memcpy(&v, data + at, 4);
        return swapped ? qbswap(v) : v;
    };
    const quint32 count = word(8);
    const quint32 ids = word(12);
    const quint32 texts = word(16);
    const auto string = [&](quint32 table, quint32 i) -> QByteArray {
        // A table entry is 8 bytes, length then offset: entry 3 of a table at 28 has its length at
        // 52 and its offset at 56.
        const quint32 length = word(qsizetype(table) + 8 * qsizetype(i));
        const quint32 offset = word(qsizetype(table) + 8 * qsizetype(i) + 4);
        if (qsizetype(offset) + qsizetype(length) > size) fail(QStringLiteral("%1 is cut short").arg(name));
        return QByteArray(bytes.constData() + offset, qsizetype(length));
    };
    MoCatalog catalogue;
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray id = string(ids, i);
        if (id.isEmpty() || id.contains('\0')) continue;  // the header, plural forms
        const QByteArray text = string(texts, i);
        // An untranslated message is left out, so translate returns an empty string for it, as for
        // an unknown id.
        if (text.isEmpty()) continue;
        catalogue.m_entries.insert(id, QString::fromUtf8(text));
    }
    return catalogue;
}

QString MoCatalog::translate(const QString& id, const QString& context) const {
    // gettext stores a message with context as context, byte 4, id, so the key is built the same
    // way.
    QByteArray key = context.isEmpty() ? QByteArray() : context.toUtf8() + '\x04';
    key += id.toUtf8();
    return m_entries.value(key);
}
