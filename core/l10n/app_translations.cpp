/*
 * Keeps one Qt translator in force for the interface language. A single record for the whole
 * process holds the translator with its language code: apply() compares it with the wanted
 * language, takes the old translator out, and fills the record again only once the new one is
 * loaded and installed. englishLoaded() reads the same record.
 */
#include "core/l10n/app_translations.h"

#include "core/l10n/app_language.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

#include <memory>

namespace {

struct Installed {
    QString languageCode;
    std::unique_ptr<QTranslator> translator;
};

Installed& installed() {
    static Installed current;
    return current;
}

}  // namespace

namespace AppTranslations {

void apply(const QString& languageCode) {
    if (!QCoreApplication::instance()) return;
    // Arabic has a catalogue too: the source texts are Arabic, but a counted
    // phrase needs Arabic's six plural forms, which only a catalogue can pick.
    const QString wanted = languageCode == AppLanguage::english ? AppLanguage::english : AppLanguage::arabic;
    Installed& current = installed();
    if (current.translator && current.languageCode == wanted) return;
    // The old translator leaves the application before it is destroyed. If the load below fails,
    // the record stays empty, so the next call tries again.
    if (current.translator) {
        QCoreApplication::removeTranslator(current.translator.get());
        current.translator.reset();
        current.languageCode.clear();
    }
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(QStringLiteral(":/translations/sabelune_%1.qm").arg(wanted))) {
        qDebug().noquote() << QStringLiteral("[l10n] the %1 catalogue is missing from the resources").arg(wanted);
        return;
    }
    QCoreApplication::installTranslator(loaded.get());
    current.translator = std::move(loaded);
    current.languageCode = wanted;
}

bool englishLoaded() {
    const Installed& current = installed();
    return current.translator && current.languageCode == AppLanguage::english;
}

}  // namespace AppTranslations
