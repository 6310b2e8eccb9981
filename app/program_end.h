#pragma once

// The program's end, run as its engine goes, while the application object
// and the window still live: the services go, newest first, then what they
// reached that lives outside the registry, and the crash reporter last, so
// that a fault of the end itself is still queued for the next start.
void endProgram();
