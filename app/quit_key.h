#pragma once

#include <functional>

class QWidget;

// Ctrl+Q anywhere in the window ends the program as the notification-area
// icon's Exit does: a sounding adhan is stopped first, then the event loop
// ends, and the host takes its window, icon and engine down.
namespace QuitKey {

void install(QWidget* root);

// What ends the event loop: QCoreApplication::exit(0) unless replaced
// (tests, whose own loop must go on); an empty function puts it back.
void setExitForTesting(std::function<void()> exit);

}  // namespace QuitKey
