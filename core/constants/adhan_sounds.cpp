/*
 * Defines the sounds offered for adhans and reminders, chooses the defaults, and turns a chosen
 * sound into one that can be played. Bundled sounds sit in fixed lists built on first use, while
 * full voices come from a replaceable catalogue merged with built-in entries, so lists holding
 * voices are rebuilt on each call. A voice option starts without a file; playableAdhanSound fills
 * it in through a lookup, and adhanSoundForScheduledSlot swaps in the Friday announcement. Options
 * are matched by id or resource name, so those strings must agree across the tables and the
 * default pickers.
 */
#include "core/constants/adhan_sounds.h"

#include <QSet>

#include <algorithm>

bool AdhanSoundOption::usesSystemNotificationSound() const { return id == QLatin1String("system_notification"); }

// The system sound and voices built by toOption carry neither an asset path nor a resource, so
// they must be ruled out first or they would count as silent. Other options need both to be
// audible.
bool AdhanSoundOption::isSilent() const {
    if (usesSystemNotificationSound() || isDownloadableVoice) return false;
    return !assetPath || !soundResource;
}

// A field left unset in `changes` keeps its present value, so this can replace a value but not
// clear one.
AdhanSoundOption AdhanSoundOption::copyWith(const Changes& changes) const {
    AdhanSoundOption copy = *this;
    if (changes.soundResource) copy.soundResource = changes.soundResource;
    if (changes.cutSoundName) copy.cutSoundName = changes.cutSoundName;
    if (changes.durationSeconds) copy.durationSeconds = changes.durationSeconds;
    if (changes.filePath) copy.filePath = changes.filePath;
    if (changes.playUntilSeconds) copy.playUntilSeconds = changes.playUntilSeconds;
    return copy;
}

// The option gets no file or resource; the voice flag keeps it from counting as silent and tells
// playableAdhanSound to look the file up by id. The fajr flag and variant are not carried over, so
// lists must filter voices before converting them.
AdhanSoundOption AdhanVoiceInfo::toOption() const {
    AdhanSoundOption option;
    option.id = id;
    option.label = name;
    option.subtitle = subtitle;
    option.durationSeconds = seconds;
    option.isDownloadableVoice = true;
    option.takbirEndSeconds = takbirEndSeconds;
    return option;
}

namespace AdhanSounds {

namespace {

struct Row {
    const char* id;
    const char* label;
    double seconds;
};

// Sounds whose file is their id followed by ".mp3".
QList<AdhanSoundOption> fromRows(std::initializer_list<Row> rows) {
    // The row id serves as file name and resource too: "ring1" gives the file "ring1.mp3" and the
    // resource "ring1". Renaming an id therefore means renaming its asset.
    QList<AdhanSoundOption> list;
    for (const Row& row : rows) {
        const QString id = QString::fromUtf8(row.id);
        list.append(assetSound(id, QString::fromUtf8(row.label), id + QStringLiteral(".mp3"), row.seconds));
    }
    return list;
}

// The one piece of mutable state here: setCatalogAdhanVoices replaces it and adhanVoices reads it.
// It is empty until the first set.
QList<AdhanVoiceInfo>& catalogVoicesStorage() {
    static QList<AdhanVoiceInfo> voices;
    return voices;
}

// An option with no resource matches nothing, so the silent entry at the head of a list is passed
// over.
std::optional<AdhanSoundOption> findByResource(const QList<AdhanSoundOption>& list, const QString& resource) {
    for (const auto& option : list) {
        if (option.soundResource == resource) return option;
    }
    return std::nullopt;
}

// Skips the silent entry that leads the reminder lists; a list with nothing audible gives silent.
AdhanSoundOption firstAudible(const QList<AdhanSoundOption>& list) {
    for (const auto& option : list) {
        if (!option.isSilent()) return option;
    }
    return silent();
}

// An unknown id gives the silent option, not an error, so a mistyped id in a default would quietly
// mute it.
AdhanSoundOption findById(const QList<AdhanSoundOption>& list, const QString& id) {
    for (const auto& option : list) {
        if (option.id == id) return option;
    }
    return silent();
}

}  // namespace

AdhanSoundOption assetSound(const QString& id, const QString& label, const QString& fileName, double seconds,
                            std::optional<QString> subtitle) {
    // The asset path keeps the extension and the resource drops it: "fajr_alarm.mp3" becomes the
    // resource "fajr_alarm". A name without that ending is used whole.
    AdhanSoundOption option;
    option.id = id;
    option.label = label;
    option.subtitle = std::move(subtitle);
    option.assetPath = kAssetFolder + QLatin1Char('/') + fileName;
    QString resource = fileName;
    if (resource.endsWith(QLatin1String(".mp3"))) resource.chop(4);
    option.soundResource = resource;
    option.durationSeconds = seconds;
    return option;
}

// Having neither an asset path nor a resource is what makes isSilent true for this option.
const AdhanSoundOption& silent() {
    static const AdhanSoundOption option = [] {
        AdhanSoundOption o;
        o.id = QStringLiteral("silent");
        o.label = QStringLiteral("بدون صوت");
        o.subtitle = QStringLiteral("يعرض التنبيه بدون صوت");
        return o;
    }();
    return option;
}

const AdhanSoundOption& systemNotification() {
    static const AdhanSoundOption option = [] {
        AdhanSoundOption o;
        // usesSystemNotificationSound compares against this same id, so the two strings must
        // change together.
        o.id = QStringLiteral("system_notification");
        o.label = QStringLiteral("صوت النظام");
        o.subtitle = QStringLiteral("نغمة التنبيه الافتراضية للجهاز");
        return o;
    }();
    return option;
}

const AdhanSoundOption& fajrAlarm() {
    static const AdhanSoundOption option = assetSound(QStringLiteral("fajr_alarm"), QStringLiteral("تنبيه فجر قصير"),
                                                      QStringLiteral("fajr_alarm.mp3"), 1.68);
    return option;
}

const QList<AdhanSoundOption>& toneReminderSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"ring1", "نغمة ١", 29.04},
        {"ring2", "نغمة ٢", 29.18},
        {"ring3", "نغمة ٣", 29.41},
        {"ring4", "نغمة ٤", 27.06},
        {"ring5", "نغمة ٥", 25.0},
        {"short1", "تنبيه قصير ١", 2.22},
        {"short2", "تنبيه قصير ٢", 2.01},
        {"short3", "تنبيه قصير ٣", 2.04},
        {"short4", "تنبيه قصير ٤", 0.72},
        {"short_sound", "تنبيه خفيف", 2.16},
        {"telephone", "نغمة هاتف", 0.91},
        {"bird", "عصفور", 3.58},
        {"water", "ماء", 5.72},
        {"takbeer", "تكبير", 5.11},
        {"tasbeeh", "تسبيح", 3.4},
    });
    return list;
}

// beforeDefaultForPrayer builds these ids from "before_prayer_" and the prayer's key, and the
// Friday default names its row directly. A renamed row would drop out of that look-up and the
// first audible sound would be used.
const QList<AdhanSoundOption>& prayerSpecificBeforeSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"before_prayer_fajr", "قبل الفجر", 2.36},
        {"before_prayer_dhuhr", "قبل الظهر", 2.3},
        {"before_prayer_asr", "قبل العصر", 2.38},
        {"before_prayer_maghrib", "قبل المغرب", 3.17},
        {"before_prayer_isha", "قبل العشاء", 2.38},
        {"before_prayer_jumaa", "قبل الجمعة", 2.4},
        {"before_lastthird", "قبل الثلث الأخير", 2.49},
    });
    return list;
}

// Found in the same way by afterDefaultForPrayer, with the prefix "after_prayer_". There is no row
// for shurouq, which takes a short tone there.
const QList<AdhanSoundOption>& prayerSpecificAfterSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"after_prayer_fajr", "بعد الفجر", 2.52},
        {"after_prayer_dhuhr", "بعد الظهر", 2.4},
        {"after_prayer_asr", "بعد العصر", 2.82},
        {"after_prayer_maghrib", "بعد المغرب", 2.49},
        {"after_prayer_isha", "بعد العشاء", 2.52},
        {"after_prayer_jumaa", "بعد الجمعة", 2.6},
    });
    return list;
}

const QList<AdhanSoundOption>& eqamaSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"eqama1", "إقامة مطولة", 29.52},
        {"eqama2", "إقامة قصيرة", 6.43},
    });
    return list;
}

const QList<AdhanSoundOption>& adhkarNotificationSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"morning_azkar1", "أذكار الصباح ١", 2.09},
        {"morning_azkar2", "أذكار الصباح ٢", 6.19},
        {"evening_azkar1", "أذكار المساء ١", 1.93},
        {"evening_azkar2", "أذكار المساء ٢", 5.93},
        {"sleep_azkar", "أذكار النوم", 1.7},
    });
    return list;
}

const QList<AdhanSoundOption>& specialReminderSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"last_third", "الثلث الأخير", 2.04},
        {"midnight", "منتصف الليل", 2.64},
        {"jumaa_hour", "ساعة الجمعة", 2.74},
        {"duha", "الضحى", 1.97},
    });
    return list;
}

const QList<AdhanSoundOption>& fastingNotificationSounds() {
    static const QList<AdhanSoundOption> list = fromRows({
        {"monday_fasting", "صيام الإثنين", 3.22},
        {"thursday_fasting", "صيام الخميس", 3.38},
        {"white_days", "الأيام البيض", 4.27},
        {"fasting_hadeath", "حديث الصيام", 10.37},
    });
    return list;
}

// The order shows in the picker and also decides the fallback: the first audible entry is
// "before_prayer_fajr".
const QList<AdhanSoundOption>& beforeAthanReminderSounds() {
    static const QList<AdhanSoundOption> list =
        QList<AdhanSoundOption>{silent()} + prayerSpecificBeforeSounds() + toneReminderSounds();
    return list;
}

// Offers no prayer-named recordings, since the tables above have none for shurouq.
const QList<AdhanSoundOption>& shurouqReminderSounds() {
    static const QList<AdhanSoundOption> list =
        QList<AdhanSoundOption>{silent(), systemNotification()} + toneReminderSounds();
    return list;
}

// The first audible entry, used as the fallback, is "eqama1".
const QList<AdhanSoundOption>& iqamahReminderSounds() {
    static const QList<AdhanSoundOption> list =
        QList<AdhanSoundOption>{silent()} + eqamaSounds() + prayerSpecificAfterSounds() + toneReminderSounds();
    return list;
}

// The id is "on_prayer" for each prayer and only the file differs, so one stored choice can stand
// for all of them and jumuahAdhanSound can recognise it. The Friday flag matters for dhuhr alone,
// where it picks "on_prayer_jumaa.mp3".
AdhanSoundOption announceAdhanSoundFor(PrayerName prayer, bool jumuah) {
    QString key;
    double seconds = 0;
    switch (prayer) {
    case PrayerName::fajr:
        key = QStringLiteral("fajr");
        seconds = 2.93;
        break;
    case PrayerName::dhuhr:
        if (jumuah) {
            key = QStringLiteral("jumaa");
            seconds = 2.9;
        } else {
            key = QStringLiteral("dhuhr");
            seconds = 2.71;
        }
        break;
    case PrayerName::asr:
        key = QStringLiteral("asr");
        seconds = 2.64;
        break;
    case PrayerName::maghrib:
        key = QStringLiteral("maghrib");
        seconds = 2.93;
        break;
    case PrayerName::isha:
        key = QStringLiteral("isha");
        seconds = 2.71;
        break;
    case PrayerName::shurouq:
        // No announcement exists for shurouq, so it leaves before a file name is built from the
        // empty key.
        return systemNotification();
    }
    return assetSound(QStringLiteral("on_prayer"), QStringLiteral("حان الآن موعد الأذان"),
                      QStringLiteral("on_prayer_") + key + QStringLiteral(".mp3"), seconds,
                      QStringLiteral("تنبيه صوتي قصير باسم الصلاة"));
}

const QList<AdhanVoiceInfo>& builtInAdhanVoices() {
    // The full adhans carry neutral ids of their own; catalogue voices with
    // the same id take their place.
    static const QList<AdhanVoiceInfo> list = [] {
        struct Full {
            const char* id;
            const char* name;
            double seconds;
            double takbirEnd;
        };
        const Full full[] = {
            {"adhan_1", "أذان ١", 172.09, 29.5}, {"adhan_2", "أذان ٢", 88.97, 14.0},
            {"adhan_3", "أذان ٣", 132.36, 26.9}, {"adhan_4", "أذان ٤", 161.71, 21.2},
            {"adhan_5", "أذان ٥", 188.4, 34.4},  {"adhan_6", "أذان ٦", 242.6, 39.0},
            {"adhan_7", "أذان ٧", 114.86, 18.7}, {"adhan_8", "أذان ٨", 192.84, 32.3},
            {"adhan_9", "أذان ٩", 165.83, 24.9}, {"adhan_10", "أذان ١٠", 91.25, 12.1},
        };
        QList<AdhanVoiceInfo> voices;
        for (const Full& f : full) {
            AdhanVoiceInfo v;
            v.id = QString::fromUtf8(f.id);
            v.name = QString::fromUtf8(f.name);
            v.seconds = f.seconds;
            v.takbirEndSeconds = f.takbirEnd;
            voices.append(v);
        }
        // These two lines address voices by position, so adhan_1 and adhan_2 must stay first and
        // second in the table.
        voices[0].subtitle = QStringLiteral("أذان ليبي واضح");
        // Must equal the id of the voice appended below; fajrAdhanSounds uses the link to hide
        // adhan_2 where its fajr version is listed.
        voices[1].fajrVariant = QStringLiteral("adhan_2_fajr");

        AdhanVoiceInfo fajrOfTwo;
        fajrOfTwo.id = QStringLiteral("adhan_2_fajr");
        fajrOfTwo.name = voices[1].name + QStringLiteral(" (فجر)");
        fajrOfTwo.subtitle = QStringLiteral("يتضمن الصلاة خير من النوم");
        fajrOfTwo.seconds = 101.3;
        fajrOfTwo.takbirEndSeconds = 14.0;
        fajrOfTwo.isFajr = true;
        voices.append(fajrOfTwo);

        AdhanVoiceInfo salah;
        salah.id = QStringLiteral("heya_salah");
        salah.name = QStringLiteral("حي على الصلاة");
        salah.subtitle = QStringLiteral("نداء قصير");
        salah.seconds = 21.0;
        // The fajr flag keeps this short call out of normalAdhanSounds. With no takbir end given,
        // the short-adhan setting leaves it whole.
        salah.isFajr = true;
        voices.append(salah);

        AdhanVoiceInfo falah;
        falah.id = QStringLiteral("heya_falah");
        falah.name = QStringLiteral("حي على الفلاح");
        falah.subtitle = QStringLiteral("نداء قصير");
        falah.seconds = 20.24;
        falah.isFajr = true;
        voices.append(falah);
        return voices;
    }();
    return list;
}

const QList<AdhanVoiceInfo>& catalogAdhanVoices() { return catalogVoicesStorage(); }

// Replaces the whole catalogue. Option lists made earlier are copies and keep the old voices until
// they are requested again.
void setCatalogAdhanVoices(QList<AdhanVoiceInfo> voices) { catalogVoicesStorage() = std::move(voices); }

// Catalogue voices come first, then the built-in ones whose id is not taken. With a catalogue of
// adhan_2 and one new voice, the result is those 2 plus 12 of the 13 built-in voices.
QList<AdhanVoiceInfo> adhanVoices() {
    QList<AdhanVoiceInfo> voices = catalogVoicesStorage();
    QSet<QString> ids;
    for (const auto& v : voices) ids.insert(v.id);
    for (const auto& v : builtInAdhanVoices()) {
        if (!ids.contains(v.id)) voices.append(v);
    }
    return voices;
}

// With an empty catalogue this gives 11 options: silent and the ten full adhans.
QList<AdhanSoundOption> normalAdhanSounds() {
    QList<AdhanSoundOption> list{silent()};
    for (const auto& v : adhanVoices()) {
        if (!v.isFajr) list.append(v.toOption());
    }
    return list;
}

// Lists silent, then fajr voices, then ordinary voices, then the short alarm. With an empty
// catalogue that is 1 + 3 + 9 + 1 = 14 options, adhan_2 having given way to its fajr version.
QList<AdhanSoundOption> fajrAdhanSounds() {
    const QList<AdhanVoiceInfo> voices = adhanVoices();
    QSet<QString> ids;
    for (const auto& v : voices) ids.insert(v.id);

    QList<AdhanSoundOption> list{silent()};
    for (const auto& v : voices) {
        if (v.isFajr) list.append(v.toOption());
    }
    // A voice whose own fajr version is listed gives way to that version.
    for (const auto& v : voices) {
        if (v.isFajr) continue;
        // The variant must really be listed; a link to an absent voice leaves the ordinary one in
        // place.
        if (v.fajrVariant && ids.contains(*v.fajrVariant)) continue;
        list.append(v.toOption());
    }
    list.append(fajrAlarm());
    return list;
}

const QList<AdhanSoundOption>& reminderSoundsForPrayer(PrayerName prayer) {
    return prayer == PrayerName::shurouq ? shurouqReminderSounds() : beforeAthanReminderSounds();
}

QList<AdhanSoundOption> adhanSoundsForPrayer(PrayerName prayer, bool fajrWithSubh) {
    QList<AdhanSoundOption> base =
        (prayer == PrayerName::fajr && fajrWithSubh) ? fajrAdhanSounds() : normalAdhanSounds();
    if (prayer == PrayerName::shurouq) return base;
    // Position 1 is right after silent. Both base lists begin with silent, so the index is valid
    // even with no voices.
    base.insert(1, announceAdhanSoundFor(prayer));
    return base;
}

AdhanSoundOption defaultAdhanSoundForPrayer(PrayerName prayer, bool fajrWithSubh) {
    if (prayer == PrayerName::shurouq) return systemNotification();
    // A new user's first prayer should sound like an adhan: the recordings
    // that ship with the program, the fajr one at fajr. The spoken
    // announcement stays in the list for whoever prefers it.
    const bool fajr = prayer == PrayerName::fajr && fajrWithSubh;
    const QString id = QLatin1String(fajr ? kShippedFajrVoiceId : kShippedAdhanVoiceId);
    // Searching the merged list lets a catalogue entry supply the name, length and takbir end.
    for (const AdhanVoiceInfo& voice : adhanVoices()) {
        if (voice.id == id) return voice.toOption();
    }
    // Before the voice store has listed its voices the option carries the
    // id alone; the store's look-up gives it its file when it is played.
    AdhanVoiceInfo shipped;
    shipped.id = id;
    shipped.name = fajr ? QStringLiteral("أذان الفجر، مسجد مالمو") : QStringLiteral("أذان جميل");
    shipped.isFajr = fajr;
    return shipped.toOption();
}

// The prayer's own recording is preferred; if its key has no row, the first audible sound stands
// in.
AdhanSoundOption beforeDefaultForPrayer(PrayerName prayer) {
    if (prayer == PrayerName::shurouq) return systemNotification();
    const auto& list = beforeAthanReminderSounds();
    if (auto found = findByResource(list, QStringLiteral("before_prayer_") + prayerNameKey(prayer))) return *found;
    return firstAudible(list);
}

AdhanSoundOption afterDefaultForPrayer(PrayerName prayer) {
    const auto& list = iqamahReminderSounds();
    // "short_sound" comes from the tone list, which the iqamah list includes, so the search below
    // can find it.
    const QString resource = prayer == PrayerName::shurouq ? QStringLiteral("short_sound")
                                                           : QStringLiteral("after_prayer_") + prayerNameKey(prayer);
    if (auto found = findByResource(list, resource)) return *found;
    return firstAudible(list);
}

// Friday is a flag on dhuhr and not a prayer of its own, so its recording is asked for by name.
AdhanSoundOption defaultJumuahPreAthanSound() {
    return findByResource(beforeAthanReminderSounds(), QStringLiteral("before_prayer_jumaa"))
        .value_or(firstAudible(beforeAthanReminderSounds()));
}

AdhanSoundOption defaultJumuahIqamahSound() {
    return findByResource(iqamahReminderSounds(), QStringLiteral("after_prayer_jumaa"))
        .value_or(firstAudible(iqamahReminderSounds()));
}

AdhanSoundOption defaultGeneralNotificationSound() {
    return findById(toneReminderSounds(), QStringLiteral("short_sound"));
}

AdhanSoundOption defaultMorningAdhkarSound() { return adhkarNotificationSounds().at(0); }

// Index 2 is "evening_azkar1", after the two morning rows; a row inserted above it would change
// this default.
AdhanSoundOption defaultEveningAdhkarSound() { return adhkarNotificationSounds().at(2); }

// Any kind other than "friday_pre_maghrib" gets the last-third sound, unknown ones included.
AdhanSoundOption defaultSpecialReminderSound(const QString& kind) {
    return findById(specialReminderSounds(), kind == QLatin1String("friday_pre_maghrib")
                                                 ? QStringLiteral("jumaa_hour")
                                                 : QStringLiteral("last_third"));
}

AdhanSoundOption defaultFastingReminderSound(const QString& kind) {
    // Monday is the starting value, so an unrecognised kind also ends up with it.
    QString id = QStringLiteral("monday_fasting");
    if (kind == QLatin1String("thursday"))
        id = QStringLiteral("thursday_fasting");
    else if (kind == QLatin1String("white_days"))
        id = QStringLiteral("white_days");
    return findById(fastingNotificationSounds(), id);
}

// Only the spoken announcement has a Friday form; voices, tones and silent pass through unchanged.
AdhanSoundOption jumuahAdhanSound(const AdhanSoundOption& option) {
    if (option.id == QLatin1String("on_prayer")) return announceAdhanSoundFor(PrayerName::dhuhr, true);
    return option;
}

// The Friday swap depends on the date of the slot, so one stored dhuhr choice serves the whole
// week. An invalid date leaves the option as it is.
AdhanSoundOption adhanSoundForScheduledSlot(PrayerName prayer, const QDate& date, const AdhanSoundOption& option) {
    if (prayer == PrayerName::dhuhr && date.isValid() && date.dayOfWeek() == Qt::Friday)
        return jumuahAdhanSound(option);
    return option;
}

AdhanSoundOption playableAdhanSound(const AdhanSoundOption& option, const AdhanVoiceLookup& lookup, PrayerName prayer,
                                    bool shortAdhan) {
    // Bundled sounds need no look-up, and an option that already has a file is returned untouched,
    // even when a short adhan is asked for.
    if (!option.isDownloadableVoice || option.filePath) return option;
    // An empty lookup function is allowed and counts as the voice not being installed.
    const std::optional<AdhanVoiceLocal> local = lookup ? lookup(option.id) : std::nullopt;
    if (!local) {
        // A voice with no local copy is replaced by the prayer's announcement so that something is
        // heard; shurouq has none and keeps its option, still without a file.
        if (prayer == PrayerName::shurouq) return option;
        return announceAdhanSoundFor(prayer);
    }
    AdhanSoundOption::Changes changes;
    changes.filePath = local->audioPath;
    if (local->iosCut) {
        changes.soundResource = local->iosCut;
        changes.cutSoundName = local->iosCut;
    }
    const AdhanSoundOption installed = option.copyWith(changes);
    // Shortening needs a known takbir end; without one the full voice is returned.
    if (!shortAdhan || !installed.takbirEndSeconds) return installed;

    AdhanSoundOption::Changes cut;
    // Prefers the takbir cut and falls back to the general one. With neither, the names already on
    // the option stay.
    if (const auto name = local->iosTakbir ? local->iosTakbir : local->iosCut) {
        cut.soundResource = name;
        cut.cutSoundName = name;
    }
    // Both the stated length and the stopping point move to the takbir end: built-in adhan_2 goes
    // from 88.97 seconds to 14.
    cut.durationSeconds = installed.takbirEndSeconds;
    cut.playUntilSeconds = installed.takbirEndSeconds;
    return installed.copyWith(cut);
}

// -1 means the device volume is followed. Clamping keeps a chosen percentage from colliding with
// it: -5 becomes 0 and 150 becomes 100. It is done in 64 bits, before the narrowing to int.
int adhanVolumePayload(bool followDevice, qint64 percent) {
    if (followDevice) return -1;
    return static_cast<int>(std::clamp<qint64>(percent, 0, 100));
}

}  // namespace AdhanSounds
