/*
 * Hands an address to the desktop and turns a failure into a toast and a false result; without a
 * context widget the false result is the only sign.
 */
#include "ui/widgets/external_link.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_glyph.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace ExternalLink {

QString noProgramText() {
    return QCoreApplication::translate("ExternalLink", "لا يوجد على هذا الحاسوب برنامج يفتح هذا الرابط");
}

bool open(QWidget* context, const QUrl& url, const QString& failureText) {
    // An invalid address fails without the desktop being asked.
    const bool opened = url.isValid() && QDesktopServices::openUrl(url);
    if (!opened && context)
        AppToast::show(context, failureText.isEmpty() ? noProgramText() : failureText, faSolid(0xF0C1));
    return opened;
}

}  // namespace ExternalLink
