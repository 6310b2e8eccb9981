#pragma once

#include <QString>

#include <functional>

// Turns a study source's marked-up text into plain text; the study stores
// take it from whoever assembles them.
using StudyTextCleaner = std::function<QString(const QString&)>;
