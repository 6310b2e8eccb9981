/*
 * Keeps the passage a listener has chosen consistent through each kind of edit, and converts the
 * repeat options to and from stored values. A passage holds one surah with an ayah span plus two
 * overrides, the ranges of a division and those of a page repeat, and effectiveRanges decides
 * which of them counts. Edits of the surah or its ayahs call clearResolvedSegment, so an override
 * does not outlive the span it was made for. The free functions do the ayah arithmetic and take
 * the ayah counts from the caller.
 */
#include "features/quran_audio/recitation_passage.h"

#include "core/l10n/numerals.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_audio/recitation_sheet_helpers.h"

#include <algorithm>

#include <QCoreApplication>

QString quranAudioSegmentModeText(QuranAudioSegmentMode mode) {
    switch (mode) {
    case QuranAudioSegmentMode::ayahs:
        return QStringLiteral("QuranAudioSegmentMode.ayahs");
    case QuranAudioSegmentMode::thumun:
        return QStringLiteral("QuranAudioSegmentMode.thumun");
    case QuranAudioSegmentMode::hizb:
        return QStringLiteral("QuranAudioSegmentMode.hizb");
    case QuranAudioSegmentMode::juz:
        return QStringLiteral("QuranAudioSegmentMode.juz");
    }
    return {};
}

QString segmentUnitWord(QuranAudioSegmentMode mode) {
    switch (mode) {
    case QuranAudioSegmentMode::thumun:
        return QCoreApplication::translate("RecitationPassage", "ثمن");
    case QuranAudioSegmentMode::hizb:
        return QCoreApplication::translate("RecitationPassage", "حزب");
    case QuranAudioSegmentMode::juz:
        return QCoreApplication::translate("RecitationPassage", "جزء");
    case QuranAudioSegmentMode::ayahs:
        break;
    }
    return {};
}

QString segmentPickerTitle(QuranAudioSegmentMode mode) {
    switch (mode) {
    case QuranAudioSegmentMode::thumun:
        return QCoreApplication::translate("RecitationPassage", "اختر الثمن");
    case QuranAudioSegmentMode::hizb:
        return QCoreApplication::translate("RecitationPassage", "اختر الحزب");
    case QuranAudioSegmentMode::juz:
        return QCoreApplication::translate("RecitationPassage", "اختر الجزء");
    case QuranAudioSegmentMode::ayahs:
        break;
    }
    return {};
}

QString partitionLabel(QuranAudioSegmentMode mode, int number) {
    const QString n = formatNumerals(QString::number(number));
    switch (mode) {
    case QuranAudioSegmentMode::juz:
        return QCoreApplication::translate("RecitationPassage", "الجزء %1").arg(n);
    case QuranAudioSegmentMode::hizb:
        return QCoreApplication::translate("RecitationPassage", "الحزب %1").arg(n);
    case QuranAudioSegmentMode::thumun:
    // ayahs has no label of its own and shares the wording of a thumn below.
    case QuranAudioSegmentMode::ayahs:
        break;
    }
    return QCoreApplication::translate("RecitationPassage", "الثمن %1").arg(n);
}

std::pair<int, int> previousAyah(int surah, int ayah, const AyahCountOf& countOf) {
    // Given 2:1 this yields the last ayah of surah 1, and given 2:142 it yields 2:141.
    if (ayah > 1) return {surah, ayah - 1};
    if (surah > 1) return {surah - 1, countOf(surah - 1)};
    return {1, 1};
}

QList<QuranAudioRange> rangesBetween(std::pair<int, int> start, std::pair<int, int> end, const AyahCountOf& countOf) {
    QList<QuranAudioRange> ranges;
    for (int s = start.first; s <= end.first; ++s) {
        // Only the first surah starts late and only the last one stops early. From 1:3 to 2:5,
        // with 7 ayahs in surah 1, the result is 1:3–7 and 2:1–5. An end before the start gives an
        // empty list.
        const int first = s == start.first ? start.second : 1;
        const int last = s == end.first ? end.second : countOf(s);
        if (last >= first) ranges << QuranAudioRange{s, first, last};
    }
    return ranges;
}

QList<QuranAudioRange> RecitationPassage::effectiveRanges() const {
    // Page ranges count only in ayahs mode. In a division mode the result stays empty until a
    // division has been applied, and callers use that to tell that nothing is picked yet.
    if (segmentMode == QuranAudioSegmentMode::ayahs && !pageRanges.isEmpty()) return pageRanges;
    if (segmentMode != QuranAudioSegmentMode::ayahs) return segmentRanges;
    return {QuranAudioRange{surahNum, fromAyah, toAyah}};
}

void RecitationPassage::clearResolvedSegment() {
    pageRanges.clear();
    if (segmentMode == QuranAudioSegmentMode::ayahs && segmentRanges.isEmpty() && !segmentTitle && !segmentSubtitle)
        return;
    // The mode goes back to ayahs too, so an edit of a single ayah also leaves the division mode.
    segmentMode = QuranAudioSegmentMode::ayahs;
    segmentRanges.clear();
    segmentTitle.reset();
    segmentSubtitle.reset();
}

void RecitationPassage::setSegmentMode(QuranAudioSegmentMode mode) {
    if (mode == QuranAudioSegmentMode::ayahs) {
        clearResolvedSegment();
        return;
    }
    // Setting a division mode drops the ranges even if that mode was already set, while the surah
    // and its ayahs stay as they were.
    segmentMode = mode;
    segmentRanges.clear();
    pageRanges.clear();
    segmentTitle.reset();
    segmentSubtitle.reset();
}

void RecitationPassage::applyResolvedSegment(QuranAudioSegmentMode mode, const QString& label, const QString& title,
                                             const QList<QuranAudioRange>& ranges, const AyahCountOf& countOf) {
    if (ranges.isEmpty()) return;
    segmentMode = mode;
    segmentTitle = title;
    segmentSubtitle = label;
    segmentRanges = ranges;
    surahNum = ranges.first().surah;
    fromAyah = ranges.first().fromAyah;
    // The plain span can hold one surah only, so a division that runs on is cut at the end of its
    // first surah. Ranges 1:1–7 and 2:1–141 give surah 1, ayahs 1 to 7.
    toAyah = ranges.last().surah == ranges.first().surah ? ranges.last().toAyah : countOf(ranges.first().surah);
}

void RecitationPassage::nudgeAyah(int step, bool isFirst, int ayahCount) {
    clearResolvedSegment();
    if (isFirst) {
        // std::clamp needs an upper bound no lower than the lower one, hence the max with 1. With
        // 5 to 5, a step of +1 on the first ayah gives 6 to 6.
        fromAyah = std::clamp(fromAyah + step, 1, std::max(1, ayahCount));
        if (toAyah < fromAyah) toAyah = fromAyah;
    } else {
        toAyah = std::clamp(toAyah + step, 1, std::max(1, ayahCount));
        if (fromAyah > toAyah) fromAyah = toAyah;
    }
}

void RecitationPassage::setTypedAyah(int ayah, bool isFirst) {
    clearResolvedSegment();
    if (isFirst) {
        // The number is stored as given, without the clamp of nudgeAyah, so the caller has to keep
        // it within the surah.
        fromAyah = ayah;
        if (toAyah < ayah) toAyah = ayah;
    } else {
        toAyah = ayah;
        if (fromAyah > ayah) fromAyah = ayah;
    }
}

void RecitationPassage::pickSurah(int surah, int ayahCount) {
    clearResolvedSegment();
    surahNum = surah;
    const int count = std::max(1, ayahCount);
    // The first ayah is clamped before the last because it is the lower bound for it. Ayahs 10 to
    // 20 become 7 to 7 in a surah of 7, and 10 to 15 in one of 15.
    fromAyah = std::clamp(fromAyah, 1, count);
    toAyah = std::clamp(toAyah, fromAyah, count);
}

void RecitationPassage::moveToSurah(int surah, int ayahCount) {
    surahNum = surah;
    fromAyah = 1;
    toAyah = std::max(1, ayahCount);
    clearResolvedSegment();
}

void RecitationPassage::repeatPage(const QList<QuranAudioRange>& offer) {
    if (offer.isEmpty()) return;
    // This has to come before the assignment below, since it empties pageRanges. It also restores
    // ayahs mode, without which effectiveRanges would ignore the page.
    clearResolvedSegment();
    pageRanges = offer;
    surahNum = offer.first().surah;
    fromAyah = offer.first().fromAyah;
    toAyah = offer.first().toAyah;
}

RecitationOptions RecitationOptions::fromSettings(const RecitationAudioSettings* store) {
    RecitationOptions o;
    if (!store) return o;
    o.speed = store->audioPlaybackSpeed.value();
    // A stored 0 means the repeat is off, and the count then keeps its default, so turning the
    // repeat on again has a usable number.
    const int each = store->audioRepeatCount.value();
    if (each != 0) {
        o.repeatEachAyah = true;
        o.ayahRepeatCount = snapRepeatCount(each);
    }
    const int passage = store->audioPassageRepeatCount.value();
    if (passage != 0) {
        o.repeatPassage = true;
        o.passageRepeatCount = snapRepeatCount(passage);
    }
    o.ayahRepeatGap = QuranRepeatGap::fromCode(store->audioAyahRepeatGap.value());
    o.passageRepeatGap = store->passageRepeatGap();
    o.talqeen = store->audioTalqeen.value();
    const QuranTalqeen turn = QuranTalqeen::fromPercent(store->audioTalqeenTurn.value());
    // A turn that is not among the offered ones leaves the default of 1.0.
    if (kOfferedTalqeenTurns.contains(turn.factor)) o.talqeenTurn = turn.factor;
    return o;
}

void RecitationOptions::saveRepeats(RecitationAudioSettings* store) const {
    if (!store) return;
    // Off is written as 0 in place of the count, so a count of 5 that is switched off comes back
    // as the default 3 at the next read.
    store->setAudioRepeatCount(repeatEachAyah ? ayahRepeatCount : 0);
    store->setAudioPassageRepeatCount(repeatPassage ? passageRepeatCount : 0);
    store->setAudioAyahRepeatGap(ayahRepeatGap);
    store->setAudioPassageRepeatGap(passageRepeatGap);
}
