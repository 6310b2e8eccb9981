#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// The small actions offered beside the support entry: the about and help
// pages, sharing an invitation to the program, and rating it in its store.
class AppSupportActions {
public:
    using Push = std::function<void(QWidget* from, const QString& route)>;

    // The product's addresses are settings of the build; an address not set
    // leaves its line out of the invitation.
    static constexpr const char* kAppleStorePreference = "share_store_apple";
    static constexpr const char* kAndroidStorePreference = "share_store_android";
    static constexpr const char* kWebSitePreference = "share_web_site";
    // The program's page in a desktop store, where it can be rated; empty
    // by default, and then no rate action is offered.
    static constexpr const char* kDesktopStorePreference = "desktop_store_address";

    static void openAbout(QWidget* from, const Push& push);
    static void openHelp(QWidget* from, const Push& push);
    // The invitation: the name and tagline, a blank line, then the store
    // pages and the web site.
    static QString shareText();
    static QCoro::Task<void> shareApp(QWidget* from);
    // The desktop store page as set, trimmed; empty when none is named.
    static QString storeAddress();
    // Tries each store address in turn; when none opens, says so.
    static QCoro::Task<void> rateApp(QWidget* from, QStringList storeAddresses = {});
};
