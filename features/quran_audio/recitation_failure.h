#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>

class QWidget;

// Said when nothing could reach the network: no connection, a host that
// does not answer or a transfer that stalled.
QString recitationNoConnectionMessage();
// Said when the chosen recording has no file for the surah asked for.
QString recitationSurahMissingMessage();
// Said when the recording's server took the first contact but gave no
// answer in time, or could not be reached at all.
QString recitationServerSilentMessage();
// Said when the recording's server answers the surah with something that
// is not audio (a web page in its place).
QString recitationNotAudioMessage();
// Said when a recording has no address yet: the catalogue has not given
// one (it is off, or has not been read on this device).
QString recitationNoAddressMessage();

// What the listener is told when a recitation command fails: the cause in
// one sentence. Our own errors say it already; a network failure becomes
// the no-connection sentence whatever the transport said.
QString recitationFailureText(const std::exception& e);

// Said when the ayah timings of a recording could not be had: the surah
// still plays, without following the ayahs.
QString ayahTimingsOfflineText();
QString ayahTimingsFailureText(const std::exception& e);

// Runs a command started from a recitation control. A failure is shown on
// `where` (while it is still on screen) and written as one debug line
// after `context`; it never reaches the uncaught-error handler.
void runRecitationCommand(QWidget* where, QCoro::Task<void> task, QString context);
