/*
 * Keeps Qt's own catalogue in step with the interface language, with one translator at most held
 * in a process-wide State. follow() applies the language in force and then subscribes, so each
 * later change runs apply() again, which drops the old catalogue before it looks for a new one.
 */
#include "core/l10n/qt_translations.h"

#include "core/l10n/app_language.h"
#include "platform/base/observable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <optional>

namespace {

struct State {
    std::unique_ptr<QTranslator> translator;
    QString file;
    std::optional<Subscription> subscription;
};

State& state() {
    static State s;
    return s;
}

void apply(const QString& language) {
    State& s = state();
    if (s.translator) {
        QCoreApplication::removeTranslator(s.translator.get());
        s.translator.reset();
        s.file.clear();
    }
    // English is Qt's own language.
    if (language != AppLanguage::arabic) return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)) {
        qDebug().noquote() << QStringLiteral("[l10n] no Qt translations for \"%1\" in %2").arg(language, folder);
        return;
    }
    // Qt does not take ownership of an installed translator, so State keeps it alive until it is
    // removed.
    QCoreApplication::installTranslator(translator.get());
    s.file = translator->filePath();
    s.translator = std::move(translator);
}

}  // namespace

namespace QtTranslations {

void follow() {
    State& s = state();
    // Without an application object nothing is subscribed, so a later call can still start the
    // following.
    if (s.subscription || !QCoreApplication::instance()) return;
    apply(AppLanguage::notifier().value());
    s.subscription = AppLanguage::notifier().subscribe([](const QString& language) { apply(language); });
}

QString loadedFile() { return state().file; }

}  // namespace QtTranslations
