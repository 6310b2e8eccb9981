#pragma once

#include "platform/base/errors.h"

// A number in a label's path text that does not read as a decimal.
class PrintLabelFormatError : public AppError {
public:
    explicit PrintLabelFormatError(const QString& number)
        : AppError(QStringLiteral("Invalid double")), m_number(number) {}
    const QString& number() const noexcept { return m_number; }

private:
    QString m_number;
};
