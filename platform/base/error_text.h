#pragma once

#include "platform/base/errors.h"

#include <QString>

#include <exception>

// The text of a failure, for a debug line or a state the user sees: the
// fixed message of our own errors, what() of any other exception.
inline QString errorText(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
    return QString::fromUtf8(error.what());
}

// The text of a captured failure, for a debug line or an error reply: the
// fixed message of our own errors, what() of any other exception.
inline QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
