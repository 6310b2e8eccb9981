/*
 * Turns settings, typed text and page entries into values for repeated listening, and turns those
 * values into short text. The functions keep no state, so each result depends on the arguments
 * alone. Values out of bounds are clamped, read as off or answered with a named problem; none of
 * these functions throws on purpose.
 */
#include "features/quran_audio/quran_repeat.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The seconds count only while fromRecitation is false. After 4 s of sound, {5, false} gives 5 s
// and {0, true} gives 4 s.
microseconds gapAfter(const QuranRepeatGap& gap, microseconds heard) {
    if (gap.fromRecitation) return heard;
    return std::chrono::seconds(gap.seconds);
}

size_t qHash(const QuranRepeatGap& gap, size_t seed) { return qHashMulti(seed, gap.seconds, gap.fromRecitation); }

QuranTalqeen QuranTalqeen::fromPercent(int percent) {
    if (percent <= 0) return {0.0};
    // A positive percentage cannot end below 0.5 or above 4.0: 10 becomes 50 and then 0.5, 1000
    // becomes 400 and then 4.0.
    return {std::clamp(percent, 50, 400) / 100.0};
}

// Rounded, because a factor times 100 can land just under the whole number in binary and a plain
// cast would lose one.
int QuranTalqeen::percent() const { return int(std::lround(factor * 100.0)); }

milliseconds QuranTalqeen::turnAfter(microseconds heard) const {
    // Written as a negation so that a factor that is not a number also counts as off; a comparison
    // with it is false.
    if (!(factor > 0.0)) return milliseconds::zero();
    // The division drops the part below a millisecond before scaling: 4000900 µs is 4000 ms, and
    // at 1.5 the turn is 6000 ms, not 6001.
    const qint64 wholeMs = heard.count() / 1000;
    return milliseconds(std::llround(double(wholeMs) * factor));
}

QString quranRepeatModeText(QuranRepeatMode mode) {
    // The enum value is the index, so the names must keep the order and number of the enumerators.
    static const char* const names[] = {"off", "one", "all"};
    return QStringLiteral("QuranRepeatMode.") + QLatin1String(names[int(mode)]);
}

QString QuranAudioRange::toString() const {
    return QStringLiteral("QuranAudioRange(%1:%2-%3)").arg(surah).arg(fromAyah).arg(toAyah);
}

size_t qHash(const QuranAudioRange& range, size_t seed) {
    return qHashMulti(seed, range.surah, range.fromAyah, range.toAyah);
}

QString typedAyahProblemText(TypedAyahProblem problem) {
    return QStringLiteral("TypedAyahProblem.") +
           (problem == TypedAyahProblem::notANumber ? QStringLiteral("notANumber") : QStringLiteral("outOfRange"));
}

TypedAyahCheck checkTypedAyah(const QString& text, int ayahCount) {
    const QString trimmed = text.trimmed();
    QString digits;
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        // Each accepted digit is rewritten as its ASCII form by its distance from the zero of its
        // set: 0x0667 is 7 past 0x0660 and becomes '7'. A sign or an inner space ends the check.
        if (u >= u'0' && u <= u'9')
            digits.append(c);
        else if (u >= 0x0660 && u <= 0x0669)
            digits.append(QChar(u'0' + (u - 0x0660)));
        else if (u >= 0x06F0 && u <= 0x06F9)
            digits.append(QChar(u'0' + (u - 0x06F0)));
        else
            return {std::nullopt, TypedAyahProblem::notANumber};
    }
    if (digits.isEmpty()) return {std::nullopt, TypedAyahProblem::notANumber};
    // Tested before the conversion, so toInt cannot overflow. Leading zeros count: "0007" is 7,
    // "00001" is out of range.
    if (digits.size() > 4) return {std::nullopt, TypedAyahProblem::outOfRange};
    const int number = digits.toInt();
    if (number < 1 || number > ayahCount) return {std::nullopt, TypedAyahProblem::outOfRange};
    return {number, std::nullopt};
}

QList<QuranAudioRange> pageRecitationRanges(int page, QList<PageAyahEntry> entries) {
    QList<PageAyahEntry> kept;
    for (const PageAyahEntry& e : entries)
        if (e.firstPage == page) kept.append(e);
    // A page inside one long ayah has no beginning on it, so its entries are used whatever their
    // first page.
    if (kept.isEmpty()) kept = entries;
    std::stable_sort(kept.begin(), kept.end(), [](const PageAyahEntry& a, const PageAyahEntry& b) {
        return a.surah != b.surah ? a.surah < b.surah : a.ayah < b.ayah;
    });
    QList<QuranAudioRange> ranges;
    for (const PageAyahEntry& e : kept) {
        // Comparing with the last range alone is enough because the list is sorted. 2:284 and
        // 2:286 give 2:284-286, and a repeated ayah changes nothing.
        if (ranges.isEmpty() || ranges.last().surah != e.surah)
            ranges.append({e.surah, e.ayah, e.ayah});
        else if (e.ayah > ranges.last().toAyah)
            ranges.last().toAyah = e.ayah;
    }
    return ranges;
}

namespace {
QString quranReciterSwitchOutcomeName(QuranReciterSwitchOutcome outcome) {
    static const char* const names[] = {"nothingPlaying", "unchanged", "continued", "fromSurahStart", "kept"};
    return QLatin1String(names[int(outcome)]);
}
}  // namespace

QString quranReciterSwitchOutcomeText(QuranReciterSwitchOutcome outcome) {
    return QStringLiteral("QuranReciterSwitchOutcome.") + quranReciterSwitchOutcomeName(outcome);
}

QString QuranReciterSwitch::toString() const {
    QString text = QStringLiteral("QuranReciterSwitch(") + quranReciterSwitchOutcomeName(outcome);
    if (!message.isEmpty()) text += QStringLiteral(": ") + message;
    return text + QLatin1Char(')');
}

bool isTafsirVoiceId(const QString& id) { return id.startsWith(QLatin1String("tafsir_")); }
