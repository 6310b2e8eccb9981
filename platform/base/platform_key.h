#pragma once

#include <QString>

// The system the program runs on, as every request to the maker's server
// names it (device registration, broadcasts, update notices, crash
// reports), so that the server sees one name for one system: "windows",
// "linux", or Qt's product type elsewhere ("macos").
QString platformKey();
