#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Raised when a value cannot be encoded (a type the wire format has no
// form for) or when received bytes are not a well-formed message.
class ChannelCodecError : public AppError {
public:
    using AppError::AppError;
};

// The binary value format shared by both sides of every method channel.
// Little-endian; each value is a type byte followed by its payload.
//
//   QVariant()                     null
//   bool                           true / false
//   int, qint64 and smaller ints   32-bit when the value fits, 64-bit otherwise
//   double, float                  64-bit float (aligned to 8)
//   QString                        UTF-8 string
//   QByteArray                     byte list
//   QList<qint32>                  int32 list (aligned to 4)
//   QList<qint64>                  int64 list (aligned to 8)
//   QList<double>                  float64 list (aligned to 8)
//   QVariantList, QStringList      list
//   QVariantMap, QVariantHash      map
//
// Decoding gives int for 32-bit integers, qint64 for 64-bit ones,
// QVariantList for lists and QVariantMap for maps. Map keys in this program
// are strings; a received map whose keys are 32/64-bit integers gets their
// decimal text as keys, any other key type is rejected, and so is a map in
// which two keys end up equal (nothing is silently dropped).
class StandardMessageCodec {
public:
    // Throws ChannelCodecError for a value with no wire form (a QDateTime,
    // an unsigned value above the 64-bit signed range, ...).
    static QByteArray encodeMessage(const QVariant& value);
    // Throws ChannelCodecError unless `message` is exactly one well-formed value.
    static QVariant decodeMessage(const QByteArray& message);
};

struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer to a method call: a value, an error with a code, an optional
// message and details, or "not implemented" (the other side has no handler).
struct MethodResult {
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::notImplemented;
    QVariant value;
    QString errorCode;
    std::optional<QString> errorMessage;
    QVariant errorDetails;

    static MethodResult success(QVariant value = {});
    static MethodResult error(QString code, std::optional<QString> message = std::nullopt, QVariant details = {});
    static MethodResult notImplemented();

    bool isSuccess() const { return kind == Kind::success; }
    bool isError() const { return kind == Kind::error; }
    bool isNotImplemented() const { return kind == Kind::notImplemented; }
};

// Method calls and reply envelopes over the value format. A call is the
// method name (a string value) followed by the argument; a success reply is
// byte 0 and the value; an error reply is byte 1, the code (string), the
// message (string or null) and the details; an empty reply means the other
// side does not implement the channel.
class StandardMethodCodec {
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    static MethodCall decodeMethodCall(const QByteArray& message);

    static QByteArray encodeSuccessEnvelope(const QVariant& value);
    static QByteArray encodeErrorEnvelope(const QString& code, const std::optional<QString>& message,
                                          const QVariant& details);
    // The envelope for `result`; empty for notImplemented.
    static QByteArray encodeResult(const MethodResult& result);
    // An empty envelope decodes to notImplemented.
    static MethodResult decodeEnvelope(const QByteArray& envelope);
};
