#pragma once

#include "platform/base/observable.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// The recitation and study actions a page offers on an ayah or a surah, from
// its tray and from its cards. Each tells the listener what went wrong in a
// toast over `context`, and stays quiet once `context` is gone. Without a
// recitation engine the recitation actions do nothing.
namespace mushaf_ayah_actions {

// Starts the recitation at the ayah. A reciter that plays only whole surahs,
// or has no timing for the ayah, plays the surah from its start instead.
QCoro::Task<void> playFromVerse(QPointer<QWidget> context, int surah, int ayah);
QCoro::Task<void> playWholeSurah(QPointer<QWidget> context, int surah);
// Counts the recitations the user started from a page (an ayah or a whole
// surah), so that the reader follows each one afresh.
Observable<int>& recitationStartsFromPage();
// Pauses a recitation that plays, loads or buffers; resumes any other.
QCoro::Task<void> toggleAudioPauseResume(QPointer<QWidget> context);
// "<name> غير متاح حالياً".
void showUnavailableFeature(const QWidget* context, const QString& name);
// Offers the tafsir books; the one chosen opens in the tafsir reader, at
// the mushaf ayah when one is given, else at the book's index.
void openTafsirChoices(const QWidget* context, std::optional<int> surah = std::nullopt,
                       std::optional<int> ayah = std::nullopt);

// The text an ayah (or a passage up to `last`) is copied or shared as: the
// texts between ornate brackets with their reference, a blank line, the
// attribution, and a link when the build names its web site (the download
// page for a copy, the ayah's own page for a share).
QString readerShareMessage(int ayah, int surah, const QString& surahName, const QStringList& texts, bool copy,
                           std::optional<int> last = std::nullopt);

// The toasts' texts, named once.
inline const QString kSurahOnlyReciter = QStringLiteral("يدعم تشغيل السورة فقط");
inline const QString kNoTimings = QStringLiteral("لا تتوفر توقيتات");
inline const QString kTafsirReaderName = QStringLiteral("قارئ التفسير");

}  // namespace mushaf_ayah_actions
