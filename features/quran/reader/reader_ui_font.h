#pragma once

#include <QFont>

// The interface face at a size in logical pixels and a weight on the
// 100..900 scale, as the reader's bars, menu and panels write their text.
QFont readerUiFont(qreal size, int weight);
