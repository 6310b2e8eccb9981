/*
 * Loads the look tables from JSON resources and answers lookups by name. The first call of
 * Look::of reads all three tables; parse turns each row into a length, a colour or a font, going
 * by its JSON type and, for an object, by whether it has a "color" key. Lookups then go through
 * value(), which checks both the name and the type. A row that cannot be used throws StateError,
 * so one bad row rejects its whole table.
 */
#include "ui/theme/look.h"

#include "platform/base/errors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// Resources compiled into a static library are registered by hand, outside
// any namespace (the macro declares the resource's function where it stands).
static void registerLooks() {
    // The static's initialiser runs once, however often a table is read.
    static const bool once = [] {
        Q_INIT_RESOURCE(looks);
        return true;
    }();
    (void)once;
}

namespace {

QByteArray readTable(const QString& file) {
    // Must come before the open, which finds the file only once the resource is registered.
    registerLooks();
    QFile in(QStringLiteral(":/ui/theme/looks/") + file);
    if (!in.open(QIODevice::ReadOnly)) throw StateError(QStringLiteral("look: cannot read ") + file);
    return in.readAll();
}

QColor hexColor(const QString& name, const QString& text) {
    // isValidColorName also accepts names such as "red"; the test for a leading # rules those out.
    if (!text.startsWith(QLatin1Char('#')) || !QColor::isValidColorName(text))
        throw StateError(QStringLiteral("look: not a colour: ") + name);
    return QColor::fromString(text);
}

// A colour made from another: darkened by a factor in percent (as
// QColor::darker), then its alpha scaled by each factor of "opacity" in
// turn. Kept as the painter makes it rather than rounded to eight bits.
QColor colorOf(const QString& name, const QJsonObject& row) {
    // A missing "color", or one that is not a string, becomes empty text here and is rejected by
    // hexColor.
    QColor c = hexColor(name, row.value(QStringLiteral("color")).toString());
    if (row.contains(QStringLiteral("darker"))) c = c.darker(row.value(QStringLiteral("darker")).toInt());
    const QJsonValue opacity = row.value(QStringLiteral("opacity"));
    // A single number becomes a list of one, and a missing opacity counts as 1, which changes
    // nothing. On an opaque colour, [0.5, 0.4] ends at an alpha of 0.2.
    const QJsonArray factors = opacity.isArray() ? opacity.toArray() : QJsonArray{opacity.toDouble(1)};
    for (const QJsonValue& factor : factors) {
        if (!factor.isDouble()) throw StateError(QStringLiteral("look: an opacity that is no number: ") + name);
        c = fadedBy(c, factor.toDouble());
    }
    return c;
}

// Only these two names are translated; others are taken as real family names.
QString familyOf(const QString& family) {
    if (family == QStringLiteral("interface")) return AppFonts::interface;
    if (family == QStringLiteral("interfaceLatin")) return AppFonts::interfaceLatin;
    return family;
}

// One family, or a list tried in turn (the interface face, then its Latin
// companion for what the first lacks).
QStringList familiesOf(const QJsonValue& value) {
    QStringList out;
    if (value.isString()) out << familyOf(value.toString());
    for (const QJsonValue& one : value.toArray()) out << familyOf(one.toString());
    // List entries that are not strings turn into empty names. Dropping them lets fontOf detect a
    // font with no usable family.
    out.removeAll(QString());
    return out;
}

QFont fontOf(const QString& name, const QJsonObject& row) {
    const QJsonValue family = row.value(QStringLiteral("family"));
    const QStringList families = familiesOf(family);
    // A missing size reads as 0 and so fails the check below.
    const qreal size = row.value(QStringLiteral("size")).toDouble();
    if (families.isEmpty() || size <= 0) throw StateError(QStringLiteral("look: font without family or size: ") + name);
    QFont f;
    if (family.isArray())
        f.setFamilies(families);
    else
        f = QFont(families.first());
    // Size, weight and spacing come after the family, because choosing a single family replaces
    // the whole font.
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(row.value(QStringLiteral("weight")).toInt(QFont::Normal)));
    const qreal spacing = row.value(QStringLiteral("spacing")).toDouble();
    if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

}  // namespace

Look Look::parse(Theme theme, const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A syntax error leaves a null document, so this test catches it as well as a top-level array.
    if (!doc.isObject()) throw StateError(QStringLiteral("look: not a JSON object: ") + error.errorString());
    Look look(theme);
    const QJsonObject rows = doc.object();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const QString& name = it.key();
        if (it->isDouble()) {
            look.m_values.insert(name, it->toDouble());
        } else if (it->isString()) {
            look.m_values.insert(name, hexColor(name, it->toString()));
        } else if (it->isObject() && it->toObject().contains(QStringLiteral("color"))) {
            look.m_values.insert(name, colorOf(name, it->toObject()));
        } else if (it->isObject()) {
            // An object without "color" is taken for a font, so a misspelt "color" key is reported
            // as a font without family or size.
            look.m_values.insert(name, fontOf(name, it->toObject()));
        } else {
            throw StateError(QStringLiteral("look: no value of a known kind for ") + name);
        }
    }
    return look;
}

const Look& Look::of(Theme theme) {
    // The tables load together, so a fault in one makes this throw for every theme. A static whose
    // initialiser threw stays unset and is tried again at the next call.
    static const Look light = parse(Theme::light, readTable(QStringLiteral("light.json")));
    static const Look dark = parse(Theme::dark, readTable(QStringLiteral("dark.json")));
    static const Look trueBlack = parse(Theme::trueBlack, readTable(QStringLiteral("true_black.json")));
    switch (theme) {
    case Theme::light:
        return light;
    case Theme::dark:
        return dark;
    case Theme::trueBlack:
        return trueBlack;
    }
    // Reached only by a value outside the enumeration.
    return light;
}

const Look& Look::forBrightness(bool dark, bool trueBlack) {
    // The true-black choice counts only in dark mode.
    if (!dark) return of(Theme::light);
    return of(trueBlack ? Theme::trueBlack : Theme::dark);
}

const Look& Look::of(const QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    return forBrightness(theme.dark, theme.trueBlack);
}

QString Look::themeName(Theme theme) {
    switch (theme) {
    case Theme::light:
        return QStringLiteral("light");
    case Theme::dark:
        return QStringLiteral("dark");
    case Theme::trueBlack:
        return QStringLiteral("true black");
    }
    return {};
}

template <typename T>
const T& Look::value(const QString& name, const char* kind) const {
    // The reference returned points into the table, so it is valid for as long as this Look. The
    // end test comes first because an end iterator must not be dereferenced. kind only supplies
    // the word for the message; T decides which type is accepted.
    const auto it = m_values.constFind(name);
    if (it == m_values.cend() || !std::holds_alternative<T>(*it))
        throw StateError(
            QStringLiteral("look: no %1 named %2 in the %3 table").arg(QLatin1String(kind), name, themeName(m_theme)));
    return std::get<T>(*it);
}

qreal Look::length(const QString& name) const { return value<qreal>(name, "length"); }
QColor Look::color(const QString& name) const { return value<QColor>(name, "colour"); }
QFont Look::font(const QString& name) const { return value<QFont>(name, "font"); }

// Keeps a reference to the Look, which must outlive this object; the tables from Look::of do. With
// kind "button" and variant "primary", the part "fill" is looked up as "button.primary.fill".
LookPart::LookPart(const Look& look, const char* kind, const QString& variant)
    : m_look(look), m_prefix(QLatin1StringView(kind) + QLatin1Char('.') + variant + QLatin1Char('.')) {}

QStringList Look::names() const {
    QStringList out = m_values.keys();
    // QHash returns its keys in no fixed order, so they are sorted to give the same list each
    // time.
    std::sort(out.begin(), out.end());
    return out;
}
