#pragma once

#include "data/support/ordered_json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class SupportPush;

// The installation's id: what the push bridge gives, else "install_id" in
// `directory` when it holds a valid id, else 32 new lowercase hexadecimal
// digits written there. None when it can be neither read nor made.
QCoro::Task<std::optional<QString>> supportInstallId(QString directory, SupportPush* push = nullptr);
bool isValidSupportInstallId(const QString& id);

// The device part of the description sent with support messages, in its
// fixed key order. The computer's name itself is never part of it.
OrderedJsonFields supportDeviceMeta();
