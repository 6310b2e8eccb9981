#pragma once

#include "platform/base/errors.h"

// The recitation engine's failure: one message for the listener, shown as
// it stands.
class QuranAudioException : public AppError {
public:
    using AppError::AppError;
};
