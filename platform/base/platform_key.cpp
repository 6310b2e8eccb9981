#include "platform/base/platform_key.h"

#include <QSysInfo>

QString platformKey() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
    // productType() names the distribution here, not the system.
    return QStringLiteral("linux");
#else
    return QSysInfo::productType();
#endif
}
