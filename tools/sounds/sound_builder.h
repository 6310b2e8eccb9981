#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// Builds the program's notification sounds and its shipped adhan voices
// from the recipes in sounds.json and voices.json, with sox and espeak-ng.
// Every file is written as "<name>.part" and renamed over its target when
// complete, so an interrupted build never leaves a short file behind.

struct SoundBuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs a program and answers its standard output; the default runs the
// real sox, soxi and espeak-ng. Tests replace it to see the commands.
using SoundCommandRunner = std::function<QByteArray(const QString& program, const QStringList& arguments)>;
SoundCommandRunner systemCommandRunner();

// How a spoken cue fits its length. Speech is kept when the synthesizer's
// words fit the length at no more than kMaxWordsPerMinute; otherwise the
// cue becomes a tone of that length.
struct SpeechFit {
    static constexpr int kStartWordsPerMinute = 150;
    static constexpr int kMaxWordsPerMinute = 230;
    static constexpr double kLeadSeconds = 0.05;
    static constexpr double kTailSeconds = 0.05;

    // The rate to synthesize at for words that last `spokenSeconds` at
    // `rate`, to fit `targetSeconds`; none when no rate up to the limit
    // fits.
    static std::optional<int> rateFor(double spokenSeconds, int rate, double targetSeconds);
};

// The frame length of the MP3s written (1152 samples at 44.1 kHz): an MP3
// lasts a whole number of frames, so its length is met to half of this.
inline constexpr double kMp3FrameSeconds = 1152.0 / 44100.0;

// One line of the build report: what each sound became and how it measured.
struct SoundReportLine {
    QString id;
    QString way;  // "speech", "tone", "cut", "copy" or "normalised"
    double targetSeconds = 0;
    double seconds = 0;
    double peakDb = 0;
    double rmsDb = 0;
    QString note;  // the phonemes spoken, or why a cue became a tone
};

class SoundBuilder {
public:
    SoundBuilder(QString workFolder, SoundCommandRunner run = systemCommandRunner());

    // Writes every sound of `recipes` (the parsed sounds.json) as
    // "<outFolder>/<id>.mp3". `sourceFolder` holds the recordings a cut
    // names. Throws SoundBuildError.
    QList<SoundReportLine> buildNotificationSounds(const QJsonObject& recipes, const QString& sourceFolder,
                                                   const QString& outFolder);

    // Writes each voice of `voices` (the parsed voices.json) into
    // `outFolder`, then the install list "installed.json" (the voice
    // catalogue's format with each file's size and SHA-256 and the measured
    // length) and "CREDITS.txt" (one attribution line per recording).
    QList<SoundReportLine> buildVoices(const QJsonObject& voices, const QString& sourceFolder,
                                       const QString& outFolder);

    // The decoded length of an audio file, as sox reads it.
    double secondsOf(const QString& path);
    // Peak and RMS level in dBFS.
    std::pair<double, double> levelsOf(const QString& path);

private:
    SoundReportLine buildTone(const QString& id, const QJsonObject& tone, double seconds, const QString& out);
    SoundReportLine buildSpeech(const QString& id, const QString& text, double seconds, const QJsonObject& fallback,
                                const QString& out);
    SoundReportLine buildCut(const QString& id, const QJsonObject& cut, double seconds, const QString& sourceFolder,
                             const QString& out);
    // Encodes `wav` (already `seconds` long) as an MP3 whose frames come
    // closest to that length, through a part file.
    void encodeMp3(const QString& wav, double seconds, const QString& out);
    QString work(const QString& name) const;

    QString m_work;
    SoundCommandRunner m_run;
};

// Moves a finished part file over its target.
void publishPart(const QString& part, const QString& target);
