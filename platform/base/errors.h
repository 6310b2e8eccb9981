#pragma once

#include <QString>
#include <stdexcept>

// Failures that break an operation carry a fixed, user-facing message.
// The message is kept as a QString so Arabic text survives unchanged;
// what() gives its UTF-8 form for logs and test output.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

class StateError : public AppError {
public:
    using AppError::AppError;
};

class FileSystemError : public AppError {
public:
    enum class Kind { other, notFound, diskFull, permission };

    explicit FileSystemError(const QString& message, const QString& path = {}, Kind kind = Kind::other, int osError = 0)
        : AppError(path.isEmpty() ? message : message + QStringLiteral(": ") + path), m_path(path), m_kind(kind),
          m_osError(osError) {}

    const QString& path() const noexcept { return m_path; }
    Kind kind() const noexcept { return m_kind; }
    int osError() const noexcept { return m_osError; }

private:
    QString m_path;
    Kind m_kind;
    int m_osError;
};
