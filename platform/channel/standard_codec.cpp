/*
 * Converts QVariant trees to a tagged binary format and back. Writer appends a type byte, then a
 * size where the type needs one, then the payload; Reader walks the same layout forward, checking
 * bounds before it reads. Fixed-width payloads of eight bytes and typed lists are padded relative
 * to the start of the message, so both sides must count from the same first byte. On top of this,
 * a method call is two values in a row, and a reply is a tag byte with its values, or no bytes at
 * all for "not implemented". Input that cannot be converted raises ChannelCodecError.
 */
#include "platform/channel/standard_codec.h"

#include <QList>
#include <QStringDecoder>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>

namespace {

// These numbers are the bytes on the wire, so changing one breaks the exchange with the other
// side. A byte without an entry, such as 5, is refused by the reader.
enum Type : quint8 {
    typeNull = 0,
    typeTrue = 1,
    typeFalse = 2,
    typeInt32 = 3,
    typeInt64 = 4,
    typeFloat64 = 6,
    typeString = 7,
    typeUint8List = 8,
    typeInt32List = 9,
    typeInt64List = 10,
    typeFloat64List = 11,
    typeList = 12,
    typeMap = 13,
};

// Received messages come from the other side of a channel; a deeply nested
// one must not exhaust the stack.
constexpr int kMaxDepth = 256;

// Marked noreturn so that functions with a result can end in this call without a return statement.
[[noreturn]] void malformed(const char* what) {
    throw ChannelCodecError(QStringLiteral("malformed channel message: ") + QLatin1String(what));
}

// Appends only. When a value is refused midway, bytes holds a partial message, so a Writer that
// has thrown must be dropped.
class Writer {
public:
    QByteArray bytes;

    void putByte(quint8 b) { bytes.append(static_cast<char>(b)); }

    // The byte order is fixed whatever the machine: 258 as a quint16 becomes 02 01.
    template <typename T>
    void putLittle(T value) {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        bytes.append(raw, sizeof(T));
    }

    // Copies the bit pattern instead of converting the number, so the byte order is applied to an
    // integer and the double comes back bit for bit.
    void putDouble(double d) { putLittle(std::bit_cast<quint64>(d)); }

    // Padding counts from the start of the whole message.
    void align(int alignment) {
        // A double sent alone has its type byte at offset 0, so the size is 1 and seven zeros move
        // the number to offset 8. Inside a success envelope the size is already 2 and six zeros
        // do.
        const qsizetype mod = bytes.size() % alignment;
        if (mod != 0) bytes.append(alignment - mod, '\0');
    }

    void putSize(qsizetype size) {
        if (size < 0 || static_cast<quint64>(size) > std::numeric_limits<quint32>::max())
            throw ChannelCodecError(QStringLiteral("channel value too large to encode"));
        // Sizes up to 253 take one byte; 254 and 255 are markers for a 2-byte or 4-byte size after
        // them. So 253 is FD, 254 is FE FE 00, and 65536 is FF 00 00 01 00.
        if (size < 254) {
            putByte(static_cast<quint8>(size));
        } else if (size <= 0xffff) {
            putByte(254);
            putLittle(static_cast<quint16>(size));
        } else {
            putByte(255);
            putLittle(static_cast<quint32>(size));
        }
    }

    // The width follows the number, not the type it was stored in: 2147483647 goes out in 32 bits,
    // 2147483648 in 64. A qint64 holding 7 is therefore decoded as an int.
    void putInteger(qint64 v) {
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            putByte(typeInt32);
            putLittle(static_cast<qint32>(v));
        } else {
            putByte(typeInt64);
            putLittle(v);
        }
    }

    void putString(const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        putByte(typeString);
        // The size counts UTF-8 bytes, not characters: "é" is written as 07 02 C3 A9.
        putSize(utf8.size());
        bytes.append(utf8);
    }

    void putValue(const QVariant& v) {
        // Chooses by the exact stored type, not by what QVariant could convert to, so a type
        // without a wire form is refused instead of silently turning into a string.
        const int id = v.metaType().id();
        switch (id) {
        // An empty variant and a null pointer become null. A null QString does not: its type is
        // still QString, so it goes out as an empty string.
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            putByte(typeNull);
            return;
        case QMetaType::Bool:
            putByte(v.toBool() ? typeTrue : typeFalse);
            return;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            putInteger(v.toLongLong());
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const quint64 u = v.toULongLong();
            // The wire has signed integers only. 9223372036854775808 would turn negative in the
            // cast below, so it is refused.
            if (u > static_cast<quint64>(std::numeric_limits<qint64>::max()))
                throw ChannelCodecError(QStringLiteral("channel integer out of the 64-bit range"));
            putInteger(static_cast<qint64>(u));
            return;
        }
        case QMetaType::Double:
        // A float is widened and decoded as a double.
        case QMetaType::Float:
            putByte(typeFloat64);
            align(8);
            putDouble(v.toDouble());
            return;
        case QMetaType::QString:
            putString(v.toString());
            return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            putByte(typeUint8List);
            putSize(b.size());
            bytes.append(b);
            return;
        }
        case QMetaType::QStringList: {
            // Has no type byte of its own: the strings go out as an ordinary list and are decoded
            // as a QVariantList, not a QStringList.
            const QStringList list = v.toStringList();
            putByte(typeList);
            putSize(list.size());
            for (const QString& s : list) putString(s);
            return;
        }
        case QMetaType::QVariantList: {
            const QVariantList list = v.toList();
            putByte(typeList);
            putSize(list.size());
            for (const QVariant& item : list) putValue(item);
            return;
        }
        case QMetaType::QVariantMap: {
            // QVariantMap iterates in key order, so the order of entries on the wire is stable;
            // for the hash below it is not.
            const QVariantMap map = v.toMap();
            putByte(typeMap);
            putSize(map.size());
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // Keys are full values with their own type byte, which lets the reader pass them
                // through getValue.
                putString(it.key());
                putValue(it.value());
            }
            return;
        }
        case QMetaType::QVariantHash: {
            const QVariantHash map = v.toHash();
            putByte(typeMap);
            putSize(map.size());
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                putString(it.key());
                putValue(it.value());
            }
            return;
        }
        default:
            break;
        }
        // Qt assigns the ids of these list types at run time, so they cannot be case labels in the
        // switch above.
        if (id == qMetaTypeId<QList<qint32>>()) {
            const auto list = v.value<QList<qint32>>();
            putByte(typeInt32List);
            putSize(list.size());
            // Padding comes after the size and before the elements. For a short list at the start
            // of a message, type and size take two bytes, so two zeros follow and the first
            // element sits at offset 4.
            align(4);
            for (qint32 x : list) putLittle(x);
            return;
        }
        if (id == qMetaTypeId<QList<qint64>>()) {
            const auto list = v.value<QList<qint64>>();
            putByte(typeInt64List);
            putSize(list.size());
            // Done for an empty list too: alone in a message it is 0A 00 and six zeros, and the
            // reader skips the same padding.
            align(8);
            for (qint64 x : list) putLittle(x);
            return;
        }
        if (id == qMetaTypeId<QList<double>>()) {
            const auto list = v.value<QList<double>>();
            putByte(typeFloat64List);
            putSize(list.size());
            align(8);
            for (double x : list) putDouble(x);
            return;
        }
        throw ChannelCodecError(QStringLiteral("channel cannot encode a value of type ") +
                                QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "?"));
    }
};

// A forward cursor over a message it does not own. Each read goes through need() before touching
// the data, so m_pos never passes the end.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos == m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    quint8 getByte() {
        need(1);
        return static_cast<quint8>(m_bytes[m_pos++]);
    }

    template <typename T>
    T getLittle() {
        need(sizeof(T));
        // Reads from an address of any alignment; the format's padding is a layout rule to follow,
        // not something this load depends on.
        const T v = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return v;
    }

    double getDouble() { return std::bit_cast<double>(getLittle<quint64>()); }

    QByteArray getBytes(qsizetype n) {
        need(n);
        QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }

    void align(int alignment) {
        const qsizetype mod = m_pos % alignment;
        if (mod != 0) {
            // A message that ends within its padding counts as cut short.
            need(alignment - mod);
            m_pos += alignment - mod;
        }
    }

    qsizetype getSize() {
        const quint8 b = getByte();
        // Mirrors putSize, but also takes a size in a longer form than needed: FE 05 00 reads as
        // 5.
        if (b < 254) return b;
        if (b == 254) return getLittle<quint16>();
        return static_cast<qsizetype>(getLittle<quint32>());
    }

    QVariant getValue(int depth = 0) {
        // The outermost value has depth 0 and each container adds one, so a value inside 256
        // containers is accepted and one inside 257 is refused.
        if (depth > kMaxDepth) malformed("nested too deeply");
        const quint8 type = getByte();
        switch (type) {
        case typeNull:
            return {};
        case typeTrue:
            return true;
        case typeFalse:
            return false;
        case typeInt32:
            return getLittle<qint32>();
        case typeInt64:
            return QVariant::fromValue(getLittle<qint64>());
        case typeFloat64:
            align(8);
            return getDouble();
        case typeString:
            return getString();
        case typeUint8List:
            return getBytes(getSize());
        case typeInt32List:
            return QVariant::fromValue(getTyped<qint32>(4));
        case typeInt64List:
            return QVariant::fromValue(getTyped<qint64>(8));
        case typeFloat64List: {
            // Not left to getTyped, because the elements must go through getDouble to be rebuilt
            // from their bits.
            const qsizetype n = getSize();
            align(8);
            need(n * 8);
            QList<double> list;
            list.reserve(n);
            for (qsizetype i = 0; i < n; ++i) list.append(getDouble());
            return QVariant::fromValue(list);
        }
        case typeList: {
            const qsizetype n = getSize();
            // Every element takes at least one byte: refuse a count the
            // message cannot hold before reserving anything.
            need(n);
            QVariantList list;
            list.reserve(n);
            for (qsizetype i = 0; i < n; ++i) list.append(getValue(depth + 1));
            return list;
        }
        case typeMap: {
            const qsizetype n = getSize();
            // An entry takes at least two bytes, one for its key's type and one for its value's.
            need(n * 2);
            QVariantMap map;
            for (qsizetype i = 0; i < n; ++i) {
                const QString key = getKey(depth + 1);
                // Integer keys become text, so the integer 1 and the string "1" collide. Refusing
                // the second keeps it from silently replacing the first value.
                if (map.contains(key)) malformed("duplicate map key");
                map.insert(key, getValue(depth + 1));
            }
            return map;
        }
        default:
            malformed("unknown value type");
        }
    }

    QString getString() {
        const QByteArray utf8 = getBytes(getSize());
        // Stateless makes a character cut off at the end an error instead of leaving it pending
        // for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The assignment to QString is what runs the decoder; hasError() means nothing before it.
        QString s = decoder(utf8);
        if (decoder.hasError()) malformed("invalid UTF-8 in a string");
        return s;
    }

private:
    void need(qsizetype n) {
        // Compares with what is left instead of adding n to m_pos, a sum that could overflow for a
        // huge n.
        if (n < 0 || n > remaining()) malformed("unexpected end of data");
    }

    template <typename T>
    QList<T> getTyped(int width) {
        const qsizetype n = getSize();
        align(width);
        // Checked after the padding is skipped, since only the bytes behind it hold elements, and
        // before reserve(), so a false count cannot cause a large allocation.
        need(n * width);
        QList<T> list;
        list.reserve(n);
        for (qsizetype i = 0; i < n; ++i) list.append(getLittle<T>());
        return list;
    }

    QString getKey(int depth) {
        // Decodes the key as an ordinary value, then narrows the type: -5 becomes "-5", while
        // null, a list or a double is refused. Encoding the map again writes such integer keys as
        // strings.
        const QVariant key = getValue(depth);
        switch (key.metaType().id()) {
        case QMetaType::QString:
            return key.toString();
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(key.toLongLong());
        default:
            malformed("map key is not a string or an integer");
        }
    }

    // A reference, so the message must outlive the reader.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// One message holds exactly its expected values: 00 00 decodes to a null at its first byte and is
// then refused for the second.
void expectEnd(const Reader& reader) {
    if (!reader.atEnd()) malformed("trailing bytes after the value");
}

}  // namespace

QByteArray StandardMessageCodec::encodeMessage(const QVariant& value) {
    // A fresh writer for each message, because padding is counted from the first byte in its
    // buffer.
    Writer w;
    w.putValue(value);
    return w.bytes;
}

QVariant StandardMessageCodec::decodeMessage(const QByteArray& message) {
    Reader r(message);
    QVariant v = r.getValue();
    expectEnd(r);
    return v;
}

MethodResult MethodResult::success(QVariant value) {
    MethodResult r;
    r.kind = Kind::success;
    r.value = std::move(value);
    return r;
}

MethodResult MethodResult::error(QString code, std::optional<QString> message, QVariant details) {
    MethodResult r;
    r.kind = Kind::error;
    r.errorCode = std::move(code);
    r.errorMessage = std::move(message);
    r.errorDetails = std::move(details);
    return r;
}

// Relies on notImplemented being the kind of a default-constructed result.
MethodResult MethodResult::notImplemented() { return MethodResult{}; }

// The two values follow each other without a wrapper: method "x" without arguments is 07 01 78 00.
QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    Writer w;
    w.putString(call.method);
    w.putValue(call.arguments);
    return w.bytes;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) {
    Reader r(message);
    const QVariant method = r.getValue();
    // Needed because toString() would also accept a number and turn it into a method name.
    if (method.metaType().id() != QMetaType::QString) malformed("method name is not a string");
    // Arguments must be present even when unused, as a null; a message ending after the method
    // name is malformed.
    MethodCall call{method.toString(), r.getValue()};
    expectEnd(r);
    return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& value) {
    Writer w;
    // The tag keeps a success distinct from "not implemented": even a null result is two bytes, 00
    // 00, never an empty reply.
    w.putByte(0);
    w.putValue(value);
    return w.bytes;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString& code, const std::optional<QString>& message,
                                                    const QVariant& details) {
    Writer w;
    w.putByte(1);
    w.putString(code);
    // An absent message is written as null and an empty one as an empty string, so the other side
    // can tell them apart. The slot is always filled because the details are found by position.
    if (message)
        w.putString(*message);
    else
        w.putByte(typeNull);
    w.putValue(details);
    return w.bytes;
}

QByteArray StandardMethodCodec::encodeResult(const MethodResult& result) {
    switch (result.kind) {
    case MethodResult::Kind::success:
        return encodeSuccessEnvelope(result.value);
    case MethodResult::Kind::error:
        return encodeErrorEnvelope(result.errorCode, result.errorMessage, result.errorDetails);
    case MethodResult::Kind::notImplemented:
        break;
    }
    // No bytes at all stands for "not implemented".
    return {};
}

MethodResult StandardMethodCodec::decodeEnvelope(const QByteArray& envelope) {
    // Must come before the first read, which would report an empty envelope as cut short.
    if (envelope.isEmpty()) return MethodResult::notImplemented();
    Reader r(envelope);
    const quint8 tag = r.getByte();
    if (tag == 0) {
        // Read with the same reader that took the tag, so padding is counted from the envelope's
        // first byte, as it was when written.
        MethodResult result = MethodResult::success(r.getValue());
        expectEnd(r);
        return result;
    }
    if (tag != 1) malformed("unknown reply envelope");
    const QVariant code = r.getValue();
    if (code.metaType().id() != QMetaType::QString) malformed("error code is not a string");
    const QVariant message = r.getValue();
    std::optional<QString> text;
    // A string is kept and null leaves the text absent, since null decodes to an invalid variant.
    // Another type is malformed.
    if (message.metaType().id() == QMetaType::QString)
        text = message.toString();
    else if (message.isValid())
        malformed("error message is neither a string nor null");
    // The details are the only read in this expression, so the order in which the arguments are
    // evaluated does not matter.
    MethodResult result = MethodResult::error(code.toString(), text, r.getValue());
    expectEnd(r);
    return result;
}
