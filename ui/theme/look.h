#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <variant>

class QWidget;

// The kit's measures, fonts and colours as data: one table per theme, read
// once from the JSON resources in ui/theme/looks/ and kept for the process.
// A control asks for each value by its name; a name the table lacks, or a
// value of another kind than asked for, throws StateError, so that a
// misspelt name fails the tests instead of painting a default.
class Look {
public:
    enum class Theme { light, dark, trueBlack };

    static const Look& of(Theme theme);
    // The table of the theme in force for `context` (AppTheme::of).
    static const Look& of(const QWidget* context);
    static const Look& forBrightness(bool dark, bool trueBlack);

    Theme theme() const { return m_theme; }
    static QString themeName(Theme theme);

    qreal length(const QString& name) const;
    QColor color(const QString& name) const;
    QFont font(const QString& name) const;

    // Every name of the table, sorted.
    QStringList names() const;

    // Parses a table from its JSON text. Lengths are numbers; colours
    // "#AARRGGBB" or "#RRGGBB" strings, or {"color", "darker", "opacity"}
    // for a colour darkened (percent, as QColor::darker) and at a share of
    // its alpha ("opacity" a factor or a list applied in turn); fonts
    // {"family", "size", "weight", "spacing"}, where the family "interface"
    // is the interface family and "interfaceLatin" its Latin companion, and
    // a list of families is tried in turn. Throws StateError on anything else.
    static Look parse(Theme theme, const QByteArray& json);

private:
    using Value = std::variant<qreal, QColor, QFont>;

    explicit Look(Theme theme) : m_theme(theme) {}
    template <typename T>
    const T& value(const QString& name, const char* kind) const;

    Theme m_theme;
    QHash<QString, Value> m_values;
};

// One variant of a control in a Look: its values are named
// "<kind>.<variant>.<part>", so a style reads each part by its short name.
class LookPart {
public:
    LookPart(const Look& look, const char* kind, const QString& variant);

    qreal length(const char* part) const { return m_look.length(m_prefix + QLatin1StringView(part)); }
    QColor color(const char* part) const { return m_look.color(m_prefix + QLatin1StringView(part)); }
    QFont font(const char* part) const { return m_look.font(m_prefix + QLatin1StringView(part)); }

private:
    const Look& m_look;
    QString m_prefix;
};

// A control's style resolved from the Look it is drawn with: resolved again
// only when the table (the theme) or the variant changes, not at each paint.
// `Style::of(look, variant)` does the resolving.
template <typename Style>
class LookStyle {
public:
    const Style& of(const Look& look, const QString& variant) {
        if (m_look != &look || m_variant != variant) {
            m_style = Style::of(look, variant);
            m_look = &look;
            m_variant = variant;
        }
        return m_style;
    }

private:
    const Look* m_look = nullptr;
    QString m_variant;
    Style m_style;
};
