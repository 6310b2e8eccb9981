/*
 * Holds the fixed facts about the study tools (names, texts, default order, groups, merged cards)
 * and the user's choice of hidden tools and order. The choice lives in two process-wide
 * observables: load() fills them from the preferences, the setters publish to them and then store,
 * and the queries compute their lists afresh from them on each call. Stored data may name unknown
 * tools or lack new ones, so it is filtered on reading and completed in ordered(). load() has to
 * run before the queries can reflect a stored choice.
 */
#include "features/quran/tray/tray_tools.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QDebug>

#include <array>

namespace {

// `name` is the stored key and must stay as it is, or choices already saved under it are no longer
// recognised. The other two are source texts for translate().
struct ToolText {
    const char* name;
    const char* label;
    const char* description;
};

// Indexed by the enumeration.
constexpr std::array<ToolText, kTrayToolCount> kTools{{
    {"tafsir", QT_TRANSLATE_NOOP("TrayTools", "تفسير الآية"), QT_TRANSLATE_NOOP("TrayTools", "من كتب التفسير")},
    {"audio", QT_TRANSLATE_NOOP("TrayTools", "الاستماع"), QT_TRANSLATE_NOOP("TrayTools", "الاستماع بصوت القارئ")},
    {"translation", QT_TRANSLATE_NOOP("TrayTools", "الترجمة"), QT_TRANSLATE_NOOP("TrayTools", "ترجمة معاني الآية")},
    {"asbab", QT_TRANSLATE_NOOP("TrayTools", "أسباب النزول"), QT_TRANSLATE_NOOP("TrayTools", "سياق نزول الآية")},
    {"irab", QT_TRANSLATE_NOOP("TrayTools", "إعراب"), QT_TRANSLATE_NOOP("TrayTools", "إعراب كلمات الآية")},
    {"mutashabihat", QT_TRANSLATE_NOOP("TrayTools", "المتشابهات"),
     QT_TRANSLATE_NOOP("TrayTools", "الآيات المتشابهة لفظًا")},
    {"wordMeanings", QT_TRANSLATE_NOOP("TrayTools", "معاني الكلمات"),
     QT_TRANSLATE_NOOP("TrayTools", "غريب الكلمات ومعانيها")},
    {"sarf", QT_TRANSLATE_NOOP("TrayTools", "مشكل الإعراب"), QT_TRANSLATE_NOOP("TrayTools", "ما أشكل من إعراب الآية")},
    {"balagha", QT_TRANSLATE_NOOP("TrayTools", "البلاغة"),
     QT_TRANSLATE_NOOP("TrayTools", "الأساليب البلاغية في الآية")},
    {"topics", QT_TRANSLATE_NOOP("TrayTools", "موضوع الآية"),
     QT_TRANSLATE_NOOP("TrayTools", "الموضوعات التي تتناولها الآية")},
    {"mawsuah", QT_TRANSLATE_NOOP("TrayTools", "التفسير الموضوعي"),
     QT_TRANSLATE_NOOP("TrayTools", "موضوعات الموسوعة التي تذكر الآية")},
    {"waqafat", QT_TRANSLATE_NOOP("TrayTools", "وقفات"), QT_TRANSLATE_NOOP("TrayTools", "تأملات وتدبّرات من أهل العلم")},
    {"qiraat", QT_TRANSLATE_NOOP("TrayTools", "القراءات"), QT_TRANSLATE_NOOP("TrayTools", "اختلافات القراءات العشر")},
    {"surahInfo", QT_TRANSLATE_NOOP("TrayTools", "عن السورة"),
     QT_TRANSLATE_NOOP("TrayTools", "معلومات السورة وفضائلها")},
    {"nasekh", QT_TRANSLATE_NOOP("TrayTools", "الناسخ والمنسوخ"),
     QT_TRANSLATE_NOOP("TrayTools", "ما قيل في نسخ الآية")},
    {"ahkam", QT_TRANSLATE_NOOP("TrayTools", "أحكام القرآن"),
     QT_TRANSLATE_NOOP("TrayTools", "ما يُستنبط من الآية من أحكام")},
    {"fatwas", QT_TRANSLATE_NOOP("TrayTools", "الفتاوى"),
     QT_TRANSLATE_NOOP("TrayTools", "فتاوى أهل العلم المتصلة بالآية")},
    {"corpus", QT_TRANSLATE_NOOP("TrayTools", "تحليل الكلمات"),
     QT_TRANSLATE_NOOP("TrayTools", "جذر كل كلمة وصرفها وإعرابها")},
    {"qa", QT_TRANSLATE_NOOP("TrayTools", "سؤال وجواب"), QT_TRANSLATE_NOOP("TrayTools", "أسئلة وأجوبة على الآية")},
    {"sayings", QT_TRANSLATE_NOOP("TrayTools", "التفسير بالمأثور"),
     QT_TRANSLATE_NOOP("TrayTools", "ما رُوي عن السلف في الآية")},
    {"nuzha", QT_TRANSLATE_NOOP("TrayTools", "نزهة الغلمان"),
     QT_TRANSLATE_NOOP("TrayTools", "غريب القرآن من مقرر الأوقاف للكتاتيب")},
}};

// The enumeration's value is the index and is not range-checked, so the table's rows must stand in
// the enumeration's order, one for each tool.
const ToolText& textOf(TrayTool tool) { return kTools[static_cast<size_t>(tool)]; }

bool s_loaded = false;

// Called inside the try blocks, so that a failure to get the process's store is caught like a
// failure to read or write.
Preferences& storeOr(Preferences* store) { return store ? *store : Preferences::instance(); }

QStringList namesOf(const QList<TrayTool>& tools) {
    QStringList names;
    for (TrayTool t : tools) names << trayToolName(t);
    return names;
}

}  // namespace

// Counts from 0 to kTrayToolCount, so the enumeration must have no gaps and the count must grow
// with it.
QList<TrayTool> allTrayTools() {
    QList<TrayTool> all;
    for (int i = 0; i < kTrayToolCount; ++i) all << static_cast<TrayTool>(i);
    return all;
}

QString trayToolName(TrayTool tool) { return QString::fromLatin1(textOf(tool).name); }

// The match is exact and case-sensitive; an empty or unknown name gives nullopt, which load() uses
// to skip entries it does not know.
std::optional<TrayTool> trayToolNamed(const QString& name) {
    for (int i = 0; i < kTrayToolCount; ++i)
        if (name == QLatin1String(kTools[static_cast<size_t>(i)].name)) return static_cast<TrayTool>(i);
    return std::nullopt;
}

// Translated at the time of the call, so a translator installed later takes effect without
// rebuilding the table.
QString trayToolLabel(TrayTool tool) { return QCoreApplication::translate("TrayTools", textOf(tool).label); }
QString trayToolDescription(TrayTool tool) {
    return QCoreApplication::translate("TrayTools", textOf(tool).description);
}

// The sequence also serves stored orders: ordered() puts a missing tool right after the one before
// it here. A tool with a card that is left out of this list would not be added to a stored order.
const QList<TrayTool>& TrayTools::defaultOrder() {
    using T = TrayTool;
    static const QList<TrayTool> order{T::tafsir,    T::wordMeanings, T::audio,   T::asbab,   T::mutashabihat,
                                       T::surahInfo, T::topics,       T::irab,    T::balagha, T::translation,
                                       T::sarf,      T::nasekh,       T::waqafat, T::qiraat,  T::ahkam,
                                       T::fatwas,    T::corpus,       T::qa,      T::sayings, T::nuzha};
    return order;
}

// Each entry must also be listed in groups(), since eightTools() drops a default that is not among
// the compact tools.
const QList<TrayTool>& TrayTools::defaultEight() {
    using T = TrayTool;
    static const QList<TrayTool> eight{T::tafsir,    T::wordMeanings, T::asbab, T::mutashabihat,
                                       T::surahInfo, T::topics,       T::irab,  T::qiraat};
    return eight;
}

// Lists a merged card by its head alone; its other parts are reached through mergeGroup(). The
// listening tool is in no group, so it appears neither among the eight nor in the rest.
const QList<TrayToolGroup>& TrayTools::groups() {
    using T = TrayTool;
    static const QList<TrayToolGroup> groups{
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TrayTools", "المعنى والتفسير")),
         {T::tafsir, T::translation, T::asbab, T::sayings, T::waqafat}},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TrayTools", "الكلمات")),
         {T::wordMeanings, T::irab, T::corpus, T::qiraat}},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TrayTools", "الأحكام والفوائد")), {T::ahkam, T::balagha, T::qa}},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TrayTools", "الموضوع والسورة")),
         {T::topics, T::mutashabihat, T::surahInfo}},
    };
    return groups;
}

// Only the head yields the whole group: irab gives {irab, sarf}, while sarf gives just {sarf}.
// compactOf() goes the other way, from part to head.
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

// An empty list means that the user has set no order, and eightTools() then starts from the
// default eight.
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
            // Walking the tools instead of the stored names drops unknown names and duplicates and
            // yields the enumeration's order: stored "nuzha", "qa" becomes {qa, nuzha}.
            for (TrayTool t : allTrayTools())
                if (names->contains(trayToolName(t))) set << t;
            // Anything but a stored true counts as not yet done. The corrected list is written
            // back only if nuzha was in it, and before publishing, so subscribers do not see nuzha
            // hidden for a moment.
            if (prefs::readBool(prefs, QString::fromLatin1(kNuzhaShownKey)) != true &&
                set.removeAll(TrayTool::nuzha) > 0)
                prefs.setStringList(QString::fromLatin1(kHiddenKey), namesOf(set));
            hidden().set(set);
        }
        // Written even when no hidden list exists; otherwise a user who hides nuzha later would
        // find it shown again at the next start.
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

// Fills the gaps of the user's order by walking the defaults from the front. With {qa, irab, sarf}
// stored, tafsir goes to the front, the next six follow it one by one, balagha lands after irab,
// nasekh after sarf, and sayings after qa.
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
        // The neighbour is in the list by now, because an earlier turn either found it there or
        // inserted it. That is why the walk must go forwards.
        const qsizetype at = list.indexOf(defaults[i - 1]);
        list.insert(at < 0 ? 0 : at + 1, t);
    }
    return list;
}

// The encyclopedia's topics do not count as shown here, so they cannot keep the topics card alive
// once topics itself is hidden.
bool TrayTools::shownCompact(TrayTool tool) { return isCardTool(tool) && !hidden().value().contains(tool); }

bool TrayTools::headShown(TrayTool head) {
    for (TrayTool part : mergeGroup(head))
        if (shownCompact(part)) return true;
    return false;
}

// Without a user order the default eight come first and ordered() fills what hiding left open:
// with wordMeanings and nuzha hidden, seven remain and balagha is the first newcomer. With a user
// order the default eight are not consulted.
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
        // Skips the hidden part, not its card: a merged card takes the place of its first part
        // that is shown.
        if (hidden().value().contains(t)) continue;
        const TrayTool head = compactOf(t);
        if (heads.contains(head) && !list.contains(head)) list << head;
    }
    return list.mid(0, 8);
}

// The heads named here must match the merged cases of mergeGroup(); a new merged card has to be
// added in both.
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

// Has one entry for each entry of groups(), in the same order.
QList<TrayToolGroup> TrayTools::restOfEight() {
    const QList<TrayTool> eight = eightTools();
    QList<TrayToolGroup> rest;
    for (const TrayToolGroup& g : groups()) {
        // The titles are kept in Arabic; they are shown from here.
        TrayToolGroup r{QCoreApplication::translate("TrayTools", g.title.toUtf8().constData()), {}};
        for (TrayTool t : g.tools)
            if (!eight.contains(t) && headShown(t)) r.tools << t;
        rest << r;
    }
    return rest;
}

// Removing before appending keeps a tool from being listed twice when it is hidden again.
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

// Removes the key instead of storing an empty list, so the next load finds no order and the
// defaults hold.
void TrayTools::resetOrder(Preferences* store) {
    order().set({});
    try {
        storeOr(store).remove(QString::fromLatin1(kOrderKey));
    } catch (const std::exception& e) {
        qDebug().noquote() << "tray tools: order not removed —" << e.what();
    }
}

// Clears the memory but not the store, so a following load() acts like the next run of the
// program.
void TrayTools::resetForTesting() {
    s_loaded = false;
    hidden().set({});
    order().set({});
}
