/*
 * Carries out the side actions around the support entry. The two page openers hand a route to the
 * caller's push function, the invitation text is built from addresses held in preferences, and
 * rating tries given addresses until one opens. shareApp passes the result of shareText to the
 * share sheet, while rateApp reads no preference itself: its caller passes the addresses, for
 * instance the one from storeAddress.
 */
#include "features/support/app_support_actions.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/share_sheet.h"
#include "features/support/support_media.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

namespace {

// A key that is not set and one holding only blanks both come back as an empty string, which is
// what the callers test for.
QString preference(const char* key) {
    return prefs::readString(Preferences::instance(), QString::fromLatin1(key)).value_or(QString()).trimmed();
}

}  // namespace

void AppSupportActions::openAbout(QWidget* from, const Push& push) {
    if (push) push(from, QStringLiteral("/settings/about"));
}

void AppSupportActions::openHelp(QWidget* from, const Push& push) {
    if (push) push(from, QStringLiteral("/settings/help"));
}

QString AppSupportActions::shareText() {
    // The empty second entry becomes the blank line before the addresses. When no address follows,
    // the loop at the end drops it again, so the text is the tagline alone.
    QStringList lines{QStringLiteral("Sabelune: رفيق المسلم اليومي للقرآن والأذكار ومواقيت الصلاة."), QString()};
    const struct {
        const char* label;
        const char* key;
    } addresses[] = {{"آيفون وآيباد وماك: ", kAppleStorePreference},
                     {"أندرويد: ", kAndroidStorePreference},
                     {"الموقع: ", kWebSitePreference}};
    for (const auto& a : addresses) {
        const QString address = preference(a.key);
        if (!address.isEmpty()) lines << QString::fromUtf8(a.label) + address;
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines.join(u'\n');
}

QString AppSupportActions::storeAddress() { return preference(kDesktopStorePreference); }

QCoro::Task<void> AppSupportActions::shareApp(QWidget* from) {
    ShareSheet::shareText(from, shareText(), ShareSheet::anchorRect(from));
    co_return;
}

QCoro::Task<void> AppSupportActions::rateApp(QWidget* from, QStringList storeAddresses) {
    // Goes null if the widget is destroyed while an address is being opened, and then no toast is
    // shown.
    QPointer<QWidget> context(from);
    for (const QString& address : storeAddresses) {
        bool opened = false;
        try {
            // A throw counts as not opened, so the next address still gets its turn. With an empty
            // list the loop does nothing and the toast follows at once.
            opened = openSupportLink(QUrl(address, QUrl::StrictMode));
        } catch (...) {
            opened = false;
        }
        if (opened) co_return;
    }
    if (context)
        AppToast::show(context, QCoreApplication::translate("AppSupportActions", "تعذّر فتح المتجر"), faSolid(0xF005));
}
