/*
 * Builds the built-in palettes and theme families once, inside a single table object, and answers
 * lookups over them. The palette list and the family list hold pointers to that object's own
 * members, so a palette has one address for the whole run, whichever lookup returned it. Stored
 * choices enter through resolveMushafPalette, which asks the families first, then the directly
 * addressable palettes, then a default. Colours left out of a palette are worked out on request,
 * and equality and hashing use those worked-out values.
 */
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include "ui/theme/color_contrast.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The two optional colours are positional, frame before accent: the single trailing colour of
// default_dark is its frame, and its accent stays unset, so effectiveAccent gives its gold. A
// palette with an accent but no frame has to pass std::nullopt first.
MushafPalette make(const char* id, const QString& label, quint32 background, quint32 text, quint32 gold, quint32 ink,
                   quint32 green, bool dark, std::optional<quint32> frame = std::nullopt,
                   std::optional<quint32> accent = std::nullopt) {
    MushafPalette p;
    p.id = QString::fromLatin1(id);
    p.label = label;
    // The tables write colours as 0xRRGGBB. The OR fills the top byte with full alpha, so 0xFBF6E9
    // becomes 0xFFFBF6E9.
    p.background = argb(0xFF000000u | background);
    p.text = argb(0xFF000000u | text);
    p.gold = argb(0xFF000000u | gold);
    p.ink = argb(0xFF000000u | ink);
    p.green = argb(0xFF000000u | green);
    if (frame) p.storedFrameInk = argb(0xFF000000u | *frame);
    if (accent) p.accent = argb(0xFF000000u | *accent);
    p.isDark = dark;
    return p;
}

// The family's name is kept in Arabic and put into the interface's language
// where it is shown, so the tables stay built once.
MushafThemeFamily family(const char* id, const char* arabicLabel, const MushafPalette* light, const MushafPalette* dark,
                         QStringList extras = {}) {
    return {QString::fromLatin1(id), QString::fromUtf8(arabicLabel), light, dark, std::move(extras)};
}

// Every palette is one constant object, so caches keyed by palette identity
// hold one entry per palette.
struct Tables {
    MushafPalette defaultLight = make("default_light", QStringLiteral("فاتح"), 0xFBF6E9, 0x101010, 0xB8912F, 0x101010,
                                      0x5A964D, false, 0x4E683E, 0xA3812B);
    MushafPalette defaultDark =
        make("default_dark", QStringLiteral("داكن"), 0x1B1610, 0xE6DFD0, 0xB18C45, 0x120F0B, 0x4E6D47, true, 0x839E70);
    MushafPalette paperWhite =
        make("paper_white", QStringLiteral("أبيض ناصع"), 0xFFFFFF, 0x0D0D0D, 0x85612B, 0x0D0D0D, 0x63471C, false);
    MushafPalette sepia =
        make("sepia", QStringLiteral("سُمرة"), 0xF4E6D1, 0x342211, 0xA46C36, 0x342211, 0x744B27, false);
    MushafPalette skyBlue =
        make("sky_blue", QStringLiteral("أزرق فاتح"), 0xEDF5FB, 0x0B2338, 0x4779A7, 0x0B2338, 0x295074, false);
    MushafPalette greenRest =
        make("green_rest", QStringLiteral("أخضر مريح"), 0xEFF2E4, 0x172617, 0x5A7D52, 0x172617, 0x3A6036, false);
    MushafPalette midnight =
        make("midnight", QStringLiteral("أزرق ليلي"), 0x0C1723, 0xD7E3EE, 0x5E8AB4, 0x040C15, 0x597EA2, true);
    MushafPalette oled =
        make("oled", QStringLiteral("أسود كامل"), 0x000000, 0xE6E1D6, 0xC9A34A, 0x000000, 0x3A4C3C, true);
    MushafPalette plainNight =
        make("plain_night", QStringLiteral("ناصع ليلي"), 0x171717, 0xE6E6E6, 0xB69255, 0x0B0B0B, 0x907649, true);
    MushafPalette burgundy =
        make("burgundy", QStringLiteral("عنّابي"), 0xFBF1ED, 0x331417, 0xB05861, 0x331417, 0x742D36, false);
    MushafPalette burgundyNight =
        make("burgundy_night", QStringLiteral("عنّابي ليلي"), 0x1E1112, 0xECD9D8, 0xB4666D, 0x130808, 0x9F5B60, true);
    MushafPalette lavender =
        make("lavender", QStringLiteral("خزامى"), 0xF6F3F9, 0x271B35, 0x8568A7, 0x271B35, 0x593F74, false);
    MushafPalette lavenderNight =
        make("lavender_night", QStringLiteral("خزامى ليلي"), 0x19131F, 0xE4DEEC, 0x9378B2, 0x0D0912, 0x7F689A, true);
    MushafPalette turquoise =
        make("turquoise", QStringLiteral("فيروزي"), 0xEFF6F5, 0x02242A, 0x208085, 0x02242A, 0x05585F, false);
    MushafPalette turquoiseNight =
        make("turquoise_night", QStringLiteral("فيروزي ليلي"), 0x09191C, 0xD0E2E3, 0x499B9E, 0x020D10, 0x3B8185, true);
    MushafPalette awqafKhaki =
        make("awqaf_khaki", QStringLiteral("كتّاني"), 0xFCFAF4, 0x1E1A10, 0x81703E, 0x1E1A10, 0x5D522A, false);
    MushafPalette awqafNight =
        make("awqaf_night", QStringLiteral("كتّاني ليلي"), 0x1A1812, 0xE4DECC, 0x9C8B58, 0x110F0A, 0x8B8057, true);
    MushafPalette sepiaNight =
        make("sepia_night", QStringLiteral("سُمرة — ليلي"), 0x1C140C, 0xE8D8C2, 0xB2814E, 0x120C07, 0x9D6F47, true);
    MushafPalette greenRestNight = make("green_rest_night", QStringLiteral("أخضر مريح — ليلي"), 0x101610, 0xDAE1D3,
                                        0x5F7A57, 0x080D08, 0x709169, true);

    // These are addresses of this object's own members, so a copy of Tables would still point into
    // the original. A palette listed here can be found by byId; one that is not can only be
    // reached through its family.
    std::vector<const MushafPalette*> addressable{
        &defaultLight, &defaultDark, &paperWhite,    &sepia,    &skyBlue,       &greenRest, &midnight,      &oled,
        &plainNight,   &burgundy,    &burgundyNight, &lavender, &lavenderNight, &turquoise, &turquoiseNight};
    // Starts from a copy of addressable, so it must stay declared after it: members are
    // initialised in declaration order. A new palette goes into one of the two lists, not both, or
    // it would appear twice here.
    std::vector<const MushafPalette*> every = [this] {
        std::vector<const MushafPalette*> v = addressable;
        v.insert(v.end(), {&awqafKhaki, &awqafNight, &sepiaNight, &greenRestNight});
        return v;
    }();

    // A family id may equal a palette id, as sepia and green_rest do; resolveMushafPalette then
    // takes the family. QT_TRANSLATE_NOOP only marks the label for extraction, and its context
    // must match the one shownLabel looks up.
    std::vector<MushafThemeFamily> families{
        family("classic", QT_TRANSLATE_NOOP("MushafThemes", "كلاسيكي"), &defaultLight, &defaultDark),
        family("awqaf", QT_TRANSLATE_NOOP("MushafThemes", "كتّاني"), &awqafKhaki, &awqafNight),
        family("plain", QT_TRANSLATE_NOOP("MushafThemes", "ناصع"), &paperWhite, &plainNight, {QStringLiteral("oled")}),
        family("sepia", QT_TRANSLATE_NOOP("MushafThemes", "سُمرة"), &sepia, &sepiaNight),
        family("blue", QT_TRANSLATE_NOOP("MushafThemes", "أزرق"), &skyBlue, &midnight),
        family("green_rest", QT_TRANSLATE_NOOP("MushafThemes", "أخضر مريح"), &greenRest, &greenRestNight),
        family("burgundy", QT_TRANSLATE_NOOP("MushafThemes", "عنّابي"), &burgundy, &burgundyNight),
        family("lavender", QT_TRANSLATE_NOOP("MushafThemes", "خزامى"), &lavender, &lavenderNight),
        family("turquoise", QT_TRANSLATE_NOOP("MushafThemes", "فيروزي"), &turquoise, &turquoiseNight),
    };
};

// Built on the first call and constructed in place, never copied, which keeps the internal
// pointers right. The language guarantees a single initialisation even when threads race to it.
const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

QColor MushafPalette::frameInk() const {
    if (storedFrameInk) return *storedFrameInk;
    // The last argument is the share of the way from green to the text, so dark palettes go 0.4 of
    // it and light ones 0.25.
    return mixColors(green, text, isDark ? 0.4 : 0.25);
}

// Compares the frame and accent in force, not the optionals: a palette without an accent equals
// one whose accent is set to the same colour as its gold, if the rest matches.
bool MushafPalette::operator==(const MushafPalette& o) const {
    return id == o.id && background == o.background && text == o.text && gold == o.gold && ink == o.ink &&
           green == o.green && mark() == o.mark() && sajda() == o.sajda() && frameInk() == o.frameInk() &&
           effectiveAccent() == o.effectiveAccent() && isDark == o.isDark;
}

// Covers the same values as operator==, so equal palettes hash alike. A field added to one must be
// added to the other.
std::size_t qHash(const MushafPalette& p, std::size_t seed) {
    return qHashMulti(seed, p.id, p.background.rgba(), p.text.rgba(), p.gold.rgba(), p.ink.rgba(), p.green.rgba(),
                      p.mark().rgba(), p.sajda().rgba(), p.frameInk().rgba(), p.effectiveAccent().rgba(), p.isDark);
}

const std::vector<const MushafPalette*>& MushafPalettes::all() { return tables().addressable; }
const std::vector<const MushafPalette*>& MushafPalettes::everyPalette() { return tables().every; }
const MushafPalette& MushafPalettes::defaultLight() { return tables().defaultLight; }
const MushafPalette& MushafPalettes::oled() { return tables().oled; }

// Searches the addressable palettes only: sepia_night gives null although the palette exists.
// Callers must handle null.
const MushafPalette* MushafPalettes::byId(const QString& id) {
    for (const MushafPalette* p : all())
        if (p->id == id) return p;
    return nullptr;
}

// The Arabic label itself is the translation key, so rewording it in the table loses its
// translations. With no translation installed, translate returns the Arabic text.
QString MushafThemeFamily::shownLabel() const {
    return QCoreApplication::translate("MushafThemes", label.toUtf8().constData());
}

const std::vector<MushafThemeFamily>& MushafThemes::all() { return tables().families; }

const MushafThemeFamily* MushafThemes::byId(const QString& id) {
    for (const MushafThemeFamily& f : all())
        if (f.id == id) return &f;
    return nullptr;
}

// Reads the ids through the family's pointers, so it also finds palettes that MushafPalettes::byId
// does not: sepia_night gives the sepia family, and oled gives plain through its extras. An
// unknown id gives null.
const MushafThemeFamily* MushafThemes::holding(const QString& paletteId) {
    for (const MushafThemeFamily& f : all())
        if (f.light->id == paletteId || f.dark->id == paletteId || f.extras.contains(paletteId)) return &f;
    return nullptr;
}

const MushafPalette& resolveMushafPalette(const QString& storedId, bool dark) {
    // The family has to be tried first for ids that name both. With dark set, sepia resolves to
    // sepia_night; looked up as a palette it would stay light.
    if (const MushafThemeFamily* family = MushafThemes::byId(storedId)) return dark ? *family->dark : *family->light;
    // A plain palette id ignores the dark flag: sky_blue stays light in dark mode, and oled stays
    // black in light mode.
    if (const MushafPalette* palette = MushafPalettes::byId(storedId)) return *palette;
    return dark ? MushafPalettes::oled() : MushafPalettes::defaultLight();
}
