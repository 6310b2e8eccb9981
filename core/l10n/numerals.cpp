/*
 * Writes numbers, minute phrases and clock times in the digits and dial the user chose. Text is
 * first brought to Western digits and then, if the settings store asks for it, to Eastern ones, so
 * mixed input comes out in one style. The store is looked up in the registry at each call, so new
 * text follows a changed choice at once; text already composed must be composed again, and
 * followNumberStyle() tells its owner when.
 */
#include "core/l10n/numerals.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <QCoreApplication>

namespace {

constexpr char16_t westernZero = u'0';
constexpr char16_t easternZero = u'\u0660';
constexpr char16_t extendedZero = u'\u06F0';

// Each block holds its ten digits in order of value, so an offset converts between them: U+0665
// less U+0660 plus U+0030 is "5".
bool inDigitRange(char32_t c, char16_t zero) { return c >= zero && c <= char32_t(zero + 9); }

// Copies text code point by code point, letting map rewrite each one.
// A surrogate pair is one code point and is never split.
template <typename Map>
QString mapCodePoints(const QString& text, Map map) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // The bound is tested before the next unit is read, as a high surrogate may end the text.
        // An unpaired surrogate takes the other branch and is copied as one unit.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            const char32_t mapped = map(cp);
            out.append(QString::fromUcs4(&mapped, 1));
            ++i;
        } else {
            // The result is cut to 16 bits, so map must not turn a single unit into a code point
            // above U+FFFF.
            out.append(QChar(char16_t(map(char32_t(c.unicode())))));
        }
    }
    return out;
}

QString toEastern(const QString& text) {
    return mapCodePoints(
        text, [](char32_t c) -> char32_t { return inDigitRange(c, westernZero) ? c - westernZero + easternZero : c; });
}

}  // namespace

QString toWesternNumerals(const QString& text) {
    return mapCodePoints(text, [](char32_t c) -> char32_t {
        if (inDigitRange(c, easternZero)) return c - easternZero + westernZero;
        if (inDigitRange(c, extendedZero)) return c - extendedZero + westernZero;
        return c;
    });
}

QString formatNumerals(const QString& text) {
    const QString western = toWesternNumerals(text);
    const auto* settings = Registry::instance().tryFind<AppearanceSettings>();
    if (settings && settings->useEasternNumerals.value()) return toEastern(western);
    return western;
}

QString formatNumber(qint64 value) { return formatNumerals(QString::number(value)); }

QString toArabicDigits(qint64 value) { return toEastern(QString::number(value)); }

QString formatArabicMinutes(qint64 minutes) {
    if (minutes == 1) return QStringLiteral("دقيقة واحدة");
    if (minutes == 2) return QStringLiteral("دقيقتان");
    const QString count = formatNumerals(QString::number(minutes));
    // The whole number is compared, so 103 takes the singular noun here, as do 0 and negative
    // numbers.
    if (minutes >= 3 && minutes <= 10) return count + QStringLiteral(" دقائق");
    return count + QStringLiteral(" دقيقة");
}

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

bool clockUses24Hour() {
    try {
        const auto* settings = Registry::instance().tryFind<AppearanceSettings>();
        return !settings || settings->use24HourFormat.value();
    } catch (...) {
        return true;  // a store that cannot be built reads as the 24-hour default
    }
}

QString formatClock(const QTime& time) { return formatClock(time, clockUses24Hour()); }

QString formatClock(const QTime& time, bool use24Hour, ClockMark mark) {
    if (use24Hour) return formatNumerals(twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()));
    // The remainder runs from 0 to 11, and 0 stands for both midnight and noon: 0 and 12 give 12,
    // 19 gives 7.
    const int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    QString text = twoDigits(h12) + QLatin1Char(':') + twoDigits(time.minute());
    if (mark == ClockMark::shown)
        text += QLatin1Char(' ') + (time.hour() < 12 ? QCoreApplication::translate("Numerals", "ص")
                                                     : QCoreApplication::translate("Numerals", "م"));
    return formatNumerals(text);
}

std::vector<Subscription> followNumberStyle(const std::function<void()>& onChange) {
    auto* settings = Registry::instance().tryFind<AppearanceSettings>();
    // A caller that asks before the store is registered is not joined to it later and has to ask
    // again.
    if (!settings) return {};
    return ObservableGroup(settings->useEasternNumerals, settings->use24HourFormat).subscribe(onChange);
}
