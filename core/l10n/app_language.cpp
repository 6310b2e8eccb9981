#include "core/l10n/app_language.h"

#include "core/l10n/app_translations.h"

namespace {

struct EffectEntry {
    int id;
    AppLanguage::Effect effect;
};

struct EffectList {
    std::vector<EffectEntry> entries;
    int nextId = 0;
};

EffectList& effectList() {
    static EffectList list;
    return list;
}

}  // namespace

Observable<QString>& AppLanguage::notifier() {
    static Observable<QString> value{QString(arabic)};
    // The catalogue changes first, so that every listener told of the new
    // language already reads its words in it.
    static const Subscription catalogue = [] {
        Subscription subscription =
            value.subscribe([](const QString& languageCode) { AppTranslations::apply(languageCode); });
        // The first language's catalogue too (Arabic has one for its counted
        // phrases), if there is an application yet to install it in.
        AppTranslations::apply(value.value());
        return subscription;
    }();
    return value;
}

QCoro::Task<void> AppLanguage::load() {
    adopt(QLocale(QLocale::Arabic));
    co_return;
}

void AppLanguage::adopt(const QLocale& locale) {
    notifier().set(normalize(languageCodeOf(locale)));
    // An unchanged language tells no listener, yet its catalogue may not be
    // in force: the first value may have been read before there was an
    // application to install one in.
    AppTranslations::apply(notifier().value());
}

QString AppLanguage::normalize(const QString& languageCode) {
    return languageCode.toLower().startsWith(english) ? QString(english) : QString(arabic);
}

QString AppLanguage::languageCodeOf(const QLocale& locale) {
    // The C locale has no language; its code "C" normalizes to Arabic.
    return QLocale::languageToCode(locale.language());
}

bool AppLanguage::isArabic() { return notifier().value() == arabic; }

Qt::LayoutDirection AppLanguage::uiDirection() { return isArabic() ? Qt::RightToLeft : Qt::LeftToRight; }

const AppLocalizations& AppLanguage::strings() { return lookupAppLocalizations(notifier().value()); }

QLocale AppLanguage::resolve(const QList<QLocale>& systemLocales) {
    Q_UNUSED(systemLocales);
    return isArabic() ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
}

std::function<void()> AppLanguage::onChanged(Effect effect) {
    auto& list = effectList();
    const int id = ++list.nextId;
    list.entries.push_back({id, std::move(effect)});
    return [id] {
        auto& entries = effectList().entries;
        std::erase_if(entries, [id](const EffectEntry& e) { return e.id == id; });
    };
}

std::vector<AppLanguage::Effect> AppLanguage::effects() {
    std::vector<Effect> out;
    for (const auto& e : effectList().entries) out.push_back(e.effect);
    return out;
}
