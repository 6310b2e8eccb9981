#include "features/quran/tray/tray_tools.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <array>

namespace {

struct ToolText {
    const char* name;
    const char* label;
    const char* description;
};

// Indexed by the enumeration.
constexpr std::array<ToolText, kTrayToolCount> kTools{{
    {"tafsir", "تفسير الآية", "من كتب التفسير"},
    {"audio", "الاستماع", "الاستماع بصوت القارئ"},
    {"translation", "الترجمة", "ترجمة معاني الآية"},
    {"asbab", "أسباب النزول", "سياق نزول الآية"},
    {"irab", "إعراب", "إعراب كلمات الآية"},
    {"mutashabihat", "المتشابهات", "الآيات المتشابهة لفظًا"},
    {"wordMeanings", "معاني الكلمات", "غريب الكلمات ومعانيها"},
    {"sarf", "مشكل الإعراب", "ما أشكل من إعراب الآية"},
    {"balagha", "البلاغة", "الأساليب البلاغية في الآية"},
    {"topics", "موضوع الآية", "الموضوعات التي تتناولها الآية"},
    {"mawsuah", "التفسير الموضوعي", "موضوعات الموسوعة التي تذكر الآية"},
    {"waqafat", "وقفات", "تأملات وتدبّرات من أهل العلم"},
    {"qiraat", "القراءات", "اختلافات القراءات العشر"},
    {"surahInfo", "عن السورة", "معلومات السورة وفضائلها"},
    {"nasekh", "الناسخ والمنسوخ", "ما قيل في نسخ الآية"},
    {"ahkam", "أحكام القرآن", "ما يُستنبط من الآية من أحكام"},
    {"fatwas", "الفتاوى", "فتاوى أهل العلم المتصلة بالآية"},
    {"corpus", "تحليل الكلمات", "جذر كل كلمة وصرفها وإعرابها"},
    {"qa", "سؤال وجواب", "أسئلة وأجوبة على الآية"},
    {"sayings", "التفسير بالمأثور", "ما رُوي عن السلف في الآية"},
    {"nuzha", "نزهة الغلمان", "غريب القرآن من مقرر الأوقاف للكتاتيب"},
}};

const ToolText& textOf(TrayTool tool) { return kTools[static_cast<size_t>(tool)]; }

bool s_loaded = false;

Preferences& storeOr(Preferences* store) { return store ? *store : Preferences::instance(); }

QStringList namesOf(const QList<TrayTool>& tools) {
    QStringList names;
    for (TrayTool t : tools) names << trayToolName(t);
    return names;
}

}  // namespace

QList<TrayTool> allTrayTools() {
    QList<TrayTool> all;
    for (int i = 0; i < kTrayToolCount; ++i) all << static_cast<TrayTool>(i);
    return all;
}

QString trayToolName(TrayTool tool) { return QString::fromLatin1(textOf(tool).name); }

std::optional<TrayTool> trayToolNamed(const QString& name) {
    for (int i = 0; i < kTrayToolCount; ++i)
        if (name == QLatin1String(kTools[static_cast<size_t>(i)].name)) return static_cast<TrayTool>(i);
    return std::nullopt;
}

QString trayToolLabel(TrayTool tool) { return QString::fromUtf8(textOf(tool).label); }
QString trayToolDescription(TrayTool tool) { return QString::fromUtf8(textOf(tool).description); }

const QList<TrayTool>& TrayTools::defaultOrder() {
    using T = TrayTool;
    static const QList<TrayTool> order{T::tafsir,    T::wordMeanings, T::audio,   T::asbab,   T::mutashabihat,
                                       T::surahInfo, T::topics,       T::irab,    T::balagha, T::translation,
                                       T::sarf,      T::nasekh,       T::waqafat, T::qiraat,  T::ahkam,
                                       T::fatwas,    T::corpus,       T::qa,      T::sayings, T::nuzha};
    return order;
}

const QList<TrayTool>& TrayTools::defaultEight() {
    using T = TrayTool;
    static const QList<TrayTool> eight{T::tafsir,    T::wordMeanings, T::asbab, T::mutashabihat,
                                       T::surahInfo, T::topics,       T::irab,  T::qiraat};
    return eight;
}

const QList<TrayToolGroup>& TrayTools::groups() {
    using T = TrayTool;
    static const QList<TrayToolGroup> groups{
        {QStringLiteral("المعنى والتفسير"), {T::tafsir, T::translation, T::asbab, T::sayings, T::waqafat}},
        {QStringLiteral("الكلمات"), {T::wordMeanings, T::irab, T::corpus, T::qiraat}},
        {QStringLiteral("الأحكام والفوائد"), {T::ahkam, T::balagha, T::qa}},
        {QStringLiteral("الموضوع والسورة"), {T::topics, T::mutashabihat, T::surahInfo}},
    };
    return groups;
}

QList<TrayTool> TrayTools::mergeGroup(TrayTool tool) {
    using T = TrayTool;
    switch (tool) {
    case T::irab:
        return {T::irab, T::sarf};
    case T::topics:
        return {T::topics, T::mawsuah};
    case T::ahkam:
        return {T::ahkam, T::fatwas, T::nasekh};
    case T::wordMeanings:
        return {T::wordMeanings, T::nuzha};
    default:
        return {tool};
    }
}

bool TrayTools::isMergedHead(TrayTool tool) { return mergeGroup(tool).size() > 1; }

bool TrayTools::isCardTool(TrayTool tool) { return tool != TrayTool::mawsuah; }

Observable<QList<TrayTool>>& TrayTools::hidden() {
    static Observable<QList<TrayTool>> value{QList<TrayTool>{}};
    return value;
}

Observable<QList<TrayTool>>& TrayTools::order() {
    static Observable<QList<TrayTool>> value{QList<TrayTool>{}};
    return value;
}

bool TrayTools::loaded() { return s_loaded; }

void TrayTools::load(Preferences* store) {
    // Set first, so that a store that fails is not asked again this run.
    if (s_loaded) return;
    s_loaded = true;
    try {
        Preferences& prefs = storeOr(store);
        if (const std::optional<QStringList> names = prefs::readStringList(prefs, QString::fromLatin1(kHiddenKey))) {
            QList<TrayTool> set;
            for (TrayTool t : allTrayTools())
                if (names->contains(trayToolName(t))) set << t;
            if (prefs::readBool(prefs, QString::fromLatin1(kNuzhaShownKey)) != true &&
                set.removeAll(TrayTool::nuzha) > 0)
                prefs.setStringList(QString::fromLatin1(kHiddenKey), namesOf(set));
            hidden().set(set);
        }
        prefs.setBool(QString::fromLatin1(kNuzhaShownKey), true);
        if (const std::optional<QStringList> names = prefs::readStringList(prefs, QString::fromLatin1(kOrderKey))) {
            QList<TrayTool> stored;
            for (const QString& name : *names)
                if (const std::optional<TrayTool> t = trayToolNamed(name)) stored << *t;
            order().set(stored);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "tray tools: preferences not read —" << e.what();
    }
}

QList<TrayTool> TrayTools::ordered() {
    QList<TrayTool> list;
    for (TrayTool t : order().value())
        if (isCardTool(t)) list << t;
    const QList<TrayTool>& defaults = defaultOrder();
    if (list.isEmpty()) return defaults;
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        const TrayTool t = defaults[i];
        if (list.contains(t)) continue;
        if (i == 0) {
            list.prepend(t);
            continue;
        }
        const qsizetype at = list.indexOf(defaults[i - 1]);
        list.insert(at < 0 ? 0 : at + 1, t);
    }
    return list;
}

bool TrayTools::shownCompact(TrayTool tool) { return isCardTool(tool) && !hidden().value().contains(tool); }

bool TrayTools::headShown(TrayTool head) {
    for (TrayTool part : mergeGroup(head))
        if (shownCompact(part)) return true;
    return false;
}

QList<TrayTool> TrayTools::eightTools() {
    QList<TrayTool> heads;
    for (TrayTool t : compactTools())
        if (headShown(t)) heads << t;
    QList<TrayTool> list;
    if (order().value().isEmpty())
        for (TrayTool t : defaultEight())
            if (heads.contains(t)) list << t;
    for (TrayTool t : ordered()) {
        if (list.size() >= 8) break;
        if (hidden().value().contains(t)) continue;
        const TrayTool head = compactOf(t);
        if (heads.contains(head) && !list.contains(head)) list << head;
    }
    return list.mid(0, 8);
}

TrayTool TrayTools::compactOf(TrayTool tool) {
    for (TrayTool head : {TrayTool::irab, TrayTool::topics, TrayTool::ahkam, TrayTool::wordMeanings})
        if (mergeGroup(head).contains(tool)) return head;
    return tool;
}

QList<TrayTool> TrayTools::compactTools() {
    QList<TrayTool> tools;
    for (const TrayToolGroup& g : groups()) tools << g.tools;
    return tools;
}

QList<TrayToolGroup> TrayTools::restOfEight() {
    const QList<TrayTool> eight = eightTools();
    QList<TrayToolGroup> rest;
    for (const TrayToolGroup& g : groups()) {
        TrayToolGroup r{g.title, {}};
        for (TrayTool t : g.tools)
            if (!eight.contains(t) && headShown(t)) r.tools << t;
        rest << r;
    }
    return rest;
}

void TrayTools::setShown(TrayTool tool, bool shown, Preferences* store) {
    QList<TrayTool> set = hidden().value();
    set.removeAll(tool);
    if (!shown) set << tool;
    hidden().set(set);
    try {
        storeOr(store).setStringList(QString::fromLatin1(kHiddenKey), namesOf(set));
    } catch (const std::exception& e) {
        qDebug().noquote() << "tray tools: hidden tools not stored —" << e.what();
    }
}

void TrayTools::setOrder(const QList<TrayTool>& tools, Preferences* store) {
    order().set(tools);
    try {
        storeOr(store).setStringList(QString::fromLatin1(kOrderKey), namesOf(tools));
    } catch (const std::exception& e) {
        qDebug().noquote() << "tray tools: order not stored —" << e.what();
    }
}

void TrayTools::resetOrder(Preferences* store) {
    order().set({});
    try {
        storeOr(store).remove(QString::fromLatin1(kOrderKey));
    } catch (const std::exception& e) {
        qDebug().noquote() << "tray tools: order not removed —" << e.what();
    }
}

void TrayTools::resetForTesting() {
    s_loaded = false;
    hidden().set({});
    order().set({});
}
