#include "core/l10n/app_translations.h"

#include "core/l10n/app_language.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

namespace AppTranslations {

void apply(const QString& languageCode) {
    if (!QCoreApplication::instance()) return;
    auto& translator = installed();
    const bool english = languageCode == AppLanguage::english;
    if (english == static_cast<bool>(translator)) return;
    if (!english) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
        return;
    }
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(QStringLiteral(":/translations/sabelune_en.qm"))) {
        qDebug().noquote() << QStringLiteral("[l10n] the English catalogue is missing from the resources");
        return;
    }
    QCoreApplication::installTranslator(loaded.get());
    translator = std::move(loaded);
}

bool englishLoaded() { return static_cast<bool>(installed()); }

}  // namespace AppTranslations
