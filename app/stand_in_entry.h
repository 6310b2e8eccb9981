#pragma once

#include "core/widgets/fa_glyph.h"

#include <QString>

#include <functional>

class QWidget;

// The one card a stand-in shell page carries to a screen that exists
// already: an icon tile, a title and a chevron, 360 wide.
QWidget* standInEntryCard(QWidget* context, const QString& title, FaGlyph icon, const QString& objectName,
                          std::function<void()> open);
