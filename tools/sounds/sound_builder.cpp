/*
 * Makes audio files by running sox, soxi and espeak-ng through a replaceable command runner.
 * Notification sounds are synthesized, spoken or cut from a recording as WAV files in a work
 * folder, then encoded to MP3 until the length fits; voices are copied or raised in level, then
 * listed with size and hash. Finished files are put in place by renaming a part file beside the
 * target, so a reader does not meet a half-written one. Each sound's report line is measured on
 * the finished file. Failures throw SoundBuildError and stop the run, leaving the files already
 * finished.
 */
#include "tools/sounds/sound_builder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <filesystem>

namespace {

// Fixed notation with a decimal point whatever the locale, as the sox arguments need: 0.002 gives
// "0.0020", without an exponent.
QString number(double value) { return QString::number(value, 'f', 4); }

// Full scale is 1.0, so 0.5 gives about -6.0 dB. Silence has no logarithm and is given as -120.
double toDb(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -120.0; }

QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw SoundBuildError(("cannot read " + path).toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

void copyThroughPart(const QString& source, const QString& target) {
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left by an interrupted run would make the
    // copy fail.
    QFile::remove(part);
    if (!QFile::copy(source, part)) throw SoundBuildError(("cannot copy " + source).toStdString());
    // The copy takes over the source's permissions. They are set here, before the rename, so that
    // the target is readable by others from the moment it appears.
    QFile(part).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    publishPart(part, target);
}

void writeThroughPart(const QString& target, const QByteArray& bytes) {
    const QString part = target + QStringLiteral(".part");
    QFile file(part);
    // A short write counts as a failure, and the flush brings out errors still held back by the
    // buffer, so a cut-off file is not published.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw SoundBuildError(("cannot write " + part).toStdString());
    file.close();
    publishPart(part, target);
}

// The sox effect chain of one note. Frequencies are in Hz; 0 is a rest.
QStringList noteEffects(const QJsonArray& note) {
    // A note is an array of frequency, seconds, timbre and second frequency; the last two may be
    // left out.
    const double freq = note.at(0).toDouble();
    const double length = note.at(1).toDouble();
    // A name that none of the cases below knows is not refused: it falls through to the bell.
    const QString timbre = note.at(2).toString(QStringLiteral("bell"));
    // The chirp's end, the dual tone's second voice or the speed of the noise's tremolo. Left out,
    // it equals the first frequency, so a chirp stays on one pitch.
    const double freq2 = note.size() > 3 ? note.at(3).toDouble() : freq;
    const QString d = number(length);
    // The caller feeds sox its null input, which is silence, so trimming it to the length makes
    // the rest.
    if (freq <= 0) return {QStringLiteral("trim"), QStringLiteral("0"), d};
    const QString f = number(freq);
    if (timbre == QLatin1String("pluck"))
        return {"synth", d, "pluck", f, "fade", "q", "0.002", d, number(length * 0.8)};
    // The fades scale with the note: 2 seconds rise over 0.5 and fall over the last 1.2.
    if (timbre == QLatin1String("soft"))
        return {"synth", d, "sine", f, "fade", "h", number(length * 0.25), d, number(length * 0.6)};
    // A square wave carries more energy than a sine of the same peak, hence the lower gain.
    if (timbre == QLatin1String("beep"))
        return {"synth", d, "square", f, "fade", "q", "0.005", d, "0.01", "gain", "-10"};
    if (timbre == QLatin1String("chirp"))
        return {"synth", d, "sine", f + "-" + number(freq2), "fade", "q", "0.005", d, number(length * 0.3)};
    if (timbre == QLatin1String("dual"))
        return {"synth", d, "sine", f, "sine", "mix", number(freq2), "fade", "q", "0.005", d, "0.02"};
    // Here the first frequency is the low-pass limit over brown noise, not a pitch.
    if (timbre == QLatin1String("noise"))
        return {"synth", d, "brownnoise", "lowpass", f, "tremolo", number(freq2), "60", "fade", "h", "0.3", d, "0.6"};
    // A bell: the tone with its inharmonic partial, dying away.
    return {"synth", d, "sine", f, "sine", "mix", number(freq * 2.756), "fade", "l", "0.004", d, number(length * 0.95)};
}

}  // namespace

// The runner used for real commands. It blocks until the program ends, and turns a failed start, a
// crash or a non-zero exit code into an exception that names the program, so callers need not
// check for these.
SoundCommandRunner systemCommandRunner() {
    return [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            throw SoundBuildError((program + QStringLiteral(" could not be started")).toStdString());
        process.waitForFinished(120000);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw SoundBuildError((program + QStringLiteral(" failed: ") + QString::fromUtf8(err)).toStdString());
        // sox prints its statistics on standard error.
        return out + err;
    };
}

// Returns the rate unchanged if the words already fit between the lead and the tail, a higher one
// if they must be spoken faster, and nothing if the limit would be passed or there is nothing to
// work with. With 5 seconds of room, 6 seconds spoken at 150 need 150 * 6 / 5 * 1.04 = 187.2,
// rounded up to 188. Words that are too long thus always get a rate above the one passed in, which
// buildSpeech relies on.
std::optional<int> SpeechFit::rateFor(double spokenSeconds, int rate, double targetSeconds) {
    const double room = targetSeconds - kLeadSeconds - kTailSeconds;
    if (room <= 0 || spokenSeconds <= 0) return std::nullopt;
    if (spokenSeconds <= room) return rate;
    // espeak-ng's length scales with the inverse of its rate; a few per
    // cent more makes up for pauses that do not shrink.
    const int needed = static_cast<int>(std::ceil(rate * spokenSeconds / room * 1.04));
    if (needed > kMaxWordsPerMinute) return std::nullopt;
    return needed;
}

// The part file must lie on the target's file system, as a rename cannot cross to another; the
// callers put it right beside the target. If the rename fails the part is removed and the old
// target stays.
void publishPart(const QString& part, const QString& target) {
    std::error_code error;
    std::filesystem::rename(part.toStdString(), target.toStdString(), error);
    if (error) {
        QFile::remove(part);
        throw SoundBuildError(
            ("cannot replace " + target + ": " + QString::fromStdString(error.message())).toStdString());
    }
}

// The intermediate files have fixed names in the work folder and are overwritten from one sound to
// the next, so two builders must not use the same folder at the same time.
SoundBuilder::SoundBuilder(QString workFolder, SoundCommandRunner run)
    : m_work(std::move(workFolder)), m_run(std::move(run)) {
    QDir().mkpath(m_work);
}

QString SoundBuilder::work(const QString& name) const { return QDir(m_work).filePath(name); }

// The system runner joins both output streams, so a warning printed beside the number makes the
// conversion fail and throws, instead of giving a wrong length.
double SoundBuilder::secondsOf(const QString& path) {
    bool ok = false;
    const double seconds = QString::fromUtf8(m_run(QStringLiteral("soxi"), {"-D", path})).trimmed().toDouble(&ok);
    if (!ok) throw SoundBuildError(("no length for " + path).toStdString());
    return seconds;
}

// Reads the peak and the RMS level, in dB, from the statistics sox prints; the null output means
// that no audio is written.
std::pair<double, double> SoundBuilder::levelsOf(const QString& path) {
    const QString stat = QString::fromUtf8(m_run(QStringLiteral("sox"), {path, "-n", "stat"}));
    auto field = [&stat](const QString& name) {
        // A label that is not found gives 0, which becomes -120 dB. For speech that counts as near
        // silence and leads to the fallback tone.
        const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?[0-9.]+)"));
        const auto match = re.match(stat);
        return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
    };
    // The wave may reach further down than up: a maximum of 0.4 and a minimum of -0.6 give a peak
    // of 0.6, about -4.4 dB.
    const double peak =
        std::max(field(QStringLiteral("Maximum amplitude")), -field(QStringLiteral("Minimum amplitude")));
    // The run of spaces belongs to the label as sox prints it and must be kept exactly.
    return {toDb(peak), toDb(field(QStringLiteral("RMS     amplitude")))};
}

void SoundBuilder::encodeMp3(const QString& wav, double seconds, const QString& out) {
    // Encoded and measured in the work folder, then put in place through a
    // part file beside the target.
    const QString encoded = work(QStringLiteral("encoded.mp3"));
    // The length asked of sox, which moves away from the wanted length as the encoder's own
    // padding is made up for.
    double inputSeconds = seconds;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString fitted = work(QStringLiteral("fitted.wav"));
        // Pads or cuts to the length wanted, with a short fade so that a cut
        // never clicks.
        m_run("sox", {wav, "-r", "44100", "-c", "1", "-b", "16", fitted, "pad", "0", number(inputSeconds), "trim", "0",
                      number(inputSeconds), "fade", "q", "0", number(inputSeconds), "0.02"});
        // Removed so that an earlier attempt's file cannot be measured as this one's.
        QFile::remove(encoded);
        m_run("sox", {fitted, "-C", "128", encoded});
        const double written = secondsOf(encoded);
        // An MP3 grows in whole frames, so half a frame is as near as a length can surely be
        // brought; the tiny addition absorbs rounding.
        if (std::abs(written - seconds) <= kMp3FrameSeconds / 2 + 1e-6) {
            copyThroughPart(encoded, out);
            return;
        }
        // Takes the error off the next input: if 5.00 was wanted and 5.05 came out, the next
        // attempt asks for 4.95.
        inputSeconds -= written - seconds;
    }
    // Four attempts missed the length. The target has not been touched, since the copy is made
    // only on success.
    throw SoundBuildError(("cannot meet the length of " + out).toStdString());
}

SoundReportLine SoundBuilder::buildTone(const QString& id, const QJsonObject& tone, double seconds,
                                        const QString& out) {
    // One pass of the pattern, repeated past the length and cut to it.
    QStringList pieces;
    const QJsonArray notes = tone.value(QStringLiteral("notes")).toArray();
    // Without notes there would be nothing to join and the pattern's length, a divisor below,
    // would be 0.
    if (notes.isEmpty()) throw SoundBuildError((id + QStringLiteral(": a tone without notes")).toStdString());
    double patternSeconds = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const QJsonArray note = notes.at(i).toArray();
        const QString piece = work(QStringLiteral("note%1.wav").arg(i));
        m_run("sox", QStringList{"-n", "-r", "44100", "-c", "1", "-b", "16", piece} + noteEffects(note));
        pieces << piece;
        patternSeconds += note.at(1).toDouble();
    }
    const QString pattern = work(QStringLiteral("pattern.wav"));
    // Given several inputs, sox joins them one after the other, so the order of the pieces is the
    // melody.
    m_run("sox", pieces + QStringList{pattern});
    // sox counts the repeats after the first pass. For 10 seconds of a 3-second pattern,
    // ceil(3.33) - 1 = 3 repeats give 12 seconds, which encodeMp3 cuts to 10. A pattern longer
    // than the sound gives 0.
    const int repeats = std::max(0, static_cast<int>(std::ceil(seconds / patternSeconds)) - 1);
    const QString whole = work(QStringLiteral("tone.wav"));
    // The peak is brought to the tone's own gain, or to -3 dBFS if the recipe names none.
    m_run("sox", {pattern, whole, "repeat", QString::number(repeats), "gain", "-n",
                  number(tone.value(QStringLiteral("gain")).toDouble(-3.0))});
    encodeMp3(whole, seconds, out);
    SoundReportLine line{id, QStringLiteral("tone"), seconds, secondsOf(out), 0, 0, {}};
    std::tie(line.peakDb, line.rmsDb) = levelsOf(out);
    return line;
}

// Speaks the text at the starting rate, once more at a higher rate if it is too long, and falls
// back to a tone if it still does not fit or is nearly silent.
SoundReportLine SoundBuilder::buildSpeech(const QString& id, const QString& text, double seconds,
                                          const QJsonObject& fallback, const QString& out) {
    const QString raw = work(QStringLiteral("speech.wav"));
    const QString trimmed = work(QStringLiteral("speech_trimmed.wav"));
    // The silence effect works on the beginning of a sound, so the piece is reversed to trim its
    // end and then turned back. Each call overwrites both files, so the later steps use the last
    // rate spoken.
    auto speak = [&](int rate) {
        m_run("espeak-ng", {"-v", "ar", "-s", QString::number(rate), "-w", raw, text});
        // Silence before and after the words is the synthesizer's, not ours.
        m_run("sox", {raw, trimmed, "silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d",
                      "reverse", "gain", "-n", "-1"});
        return secondsOf(trimmed);
    };
    int rate = SpeechFit::kStartWordsPerMinute;
    double spoken = speak(rate);
    QString why;
    std::optional<int> fit = SpeechFit::rateFor(spoken, rate, seconds);
    if (fit && *fit != rate) {
        rate = *fit;
        spoken = speak(rate);
        // The new rate was an estimate, so the result is measured again. Getting the same rate
        // back means that the words fit; a higher one or none gives up, without a third attempt.
        if (!SpeechFit::rateFor(spoken, rate, seconds) || *SpeechFit::rateFor(spoken, rate, seconds) != rate)
            fit.reset();
    }
    // The peak has just been raised to -1 dBFS, so a very low RMS means a few clicks and hardly
    // any voice.
    const auto [peak, rms] = levelsOf(trimmed);
    if (!fit) {
        why = QStringLiteral("the words need more than %1 words a minute to fit").arg(SpeechFit::kMaxWordsPerMinute);
    } else if (rms < -30.0) {
        why = QStringLiteral("the synthesizer gave almost nothing (%1 dB RMS)").arg(rms, 0, 'f', 1);
    }
    if (!why.isEmpty()) {
        // The sound keeps its id, length and target. Its line says "tone", and the note tells why
        // it was not spoken.
        SoundReportLine line = buildTone(id, fallback, seconds, out);
        line.note = why;
        return line;
    }
    const QString placed = work(QStringLiteral("speech_placed.wav"));
    // Adds just the silence before the words; encodeMp3 fills up the rest to the full length.
    m_run("sox", {trimmed, "-r", "44100", placed, "pad", number(SpeechFit::kLeadSeconds), "0"});
    encodeMp3(placed, seconds, out);
    // A run without sound, for the phonemes alone, so that the pronunciation can be checked in the
    // report. simplified() turns line breaks into spaces, which keeps the note on its one row.
    const QString phonemes = QString::fromUtf8(m_run("espeak-ng", {"-v", "ar", "-q", "-x", text})).simplified();
    SoundReportLine line{id,
                         QStringLiteral("speech"),
                         seconds,
                         secondsOf(out),
                         0,
                         0,
                         QStringLiteral("%1 wpm, %2 s of words: %3").arg(rate).arg(spoken, 0, 'f', 2).arg(phonemes)};
    std::tie(line.peakDb, line.rmsDb) = levelsOf(out);
    return line;
}

// Takes a passage out of a recording, with a very short fade-in against a click, a fade-out of
// half a second unless the recipe says otherwise, and the peak at -1 dBFS.
SoundReportLine SoundBuilder::buildCut(const QString& id, const QJsonObject& cut, double seconds,
                                       const QString& sourceFolder, const QString& out) {
    const QString source = QDir(sourceFolder).filePath(cut.value(QStringLiteral("source")).toString());
    const double start = cut.value(QStringLiteral("start")).toDouble();
    const double fade = cut.value(QStringLiteral("fade_out")).toDouble(0.5);
    const QString piece = work(QStringLiteral("cut.wav"));
    m_run("sox", {source, "-r", "44100", "-c", "1", "-b", "16", piece, "trim", number(start), number(seconds), "fade",
                  "q", "0.01", number(seconds), number(fade), "gain", "-n", "-1"});
    encodeMp3(piece, seconds, out);
    SoundReportLine line{id,
                         QStringLiteral("cut"),
                         seconds,
                         secondsOf(out),
                         0,
                         0,
                         QStringLiteral("from %1 s of %2").arg(start).arg(QFileInfo(source).fileName())};
    std::tie(line.peakDb, line.rmsDb) = levelsOf(out);
    return line;
}

// Builds the sounds in the order of the recipes and stops at the first that is wrong; those before
// it stay written.
QList<SoundReportLine> SoundBuilder::buildNotificationSounds(const QJsonObject& recipes, const QString& sourceFolder,
                                                             const QString& outFolder) {
    if (!QDir().mkpath(outFolder)) throw SoundBuildError(("cannot create " + outFolder).toStdString());
    const QJsonObject tones = recipes.value(QStringLiteral("tones")).toObject();
    // A missing or unknown name gives an empty tone. That does no harm until a spoken sound needs
    // it, and then buildTone throws for want of notes.
    const QJsonObject fallback =
        tones.value(recipes.value(QStringLiteral("speech_fallback_tone")).toString()).toObject();
    QList<SoundReportLine> report;
    for (const QJsonValue& value : recipes.value(QStringLiteral("sounds")).toArray()) {
        const QJsonObject sound = value.toObject();
        const QString id = sound.value(QStringLiteral("id")).toString();
        const double seconds = sound.value(QStringLiteral("seconds")).toDouble();
        if (id.isEmpty() || seconds <= 0) throw SoundBuildError("a sound without id or length");
        const QString out = QDir(outFolder).filePath(id + QStringLiteral(".mp3"));
        // The keys are tried in this order, so a sound with both "speech" and "tone" is spoken,
        // and its own tone is not used.
        if (sound.contains(QStringLiteral("speech"))) {
            report << buildSpeech(id, sound.value(QStringLiteral("speech")).toString(), seconds, fallback, out);
        } else if (sound.contains(QStringLiteral("cut"))) {
            report << buildCut(id, sound.value(QStringLiteral("cut")).toObject(), seconds, sourceFolder, out);
        } else {
            const QString toneName = sound.value(QStringLiteral("tone")).toString();
            if (!tones.contains(toneName))
                throw SoundBuildError((id + QStringLiteral(": unknown tone ") + toneName).toStdString());
            report << buildTone(id, tones.value(toneName).toObject(), seconds, out);
        }
    }
    return report;
}

// Puts each recording in place, then measures and hashes the placed file, so that the list
// describes the bytes shipped and not the source.
QList<SoundReportLine> SoundBuilder::buildVoices(const QJsonObject& voices, const QString& sourceFolder,
                                                 const QString& outFolder) {
    if (!QDir().mkpath(outFolder)) throw SoundBuildError(("cannot create " + outFolder).toStdString());
    QList<SoundReportLine> report;
    QJsonArray listed;
    QStringList credits{QStringLiteral("# Adhan recordings shipped with the program: one attribution a line.")};
    for (const QJsonValue& value : voices.value(QStringLiteral("voices")).toArray()) {
        const QJsonObject voice = value.toObject();
        const QString id = voice.value(QStringLiteral("id")).toString();
        const QString source = QDir(sourceFolder).filePath(voice.value(QStringLiteral("source")).toString());
        // Reads as false if it is left out, and the recording is then copied unchanged.
        const bool normalise = voice.value(QStringLiteral("normalise")).toBool();
        // Both endings name the same Ogg container; the shipped files use "ogg".
        const QString suffix =
            QFileInfo(source).suffix() == QLatin1String("oga") ? QStringLiteral("ogg") : QFileInfo(source).suffix();
        const QString fileName = id + u'.' + suffix;
        const QString target = QDir(outFolder).filePath(fileName);
        if (normalise) {
            // Only the level changes: the peak is raised to -1 dBFS.
            const QString part = target + QStringLiteral(".part");
            QFile::remove(part);
            // The type is given outright, since sox would otherwise judge it by the ending, which
            // is ".part" here.
            m_run("sox", {source, "-t", suffix == QLatin1String("ogg") ? "vorbis" : suffix, part, "gain", "-n", "-1"});
            publishPart(part, target);
        } else {
            copyThroughPart(source, target);
        }
        // Kept to hundredths, so 183.4567 becomes 183.46 in the report and in the list alike.
        const double seconds = std::round(secondsOf(target) * 100.0) / 100.0;
        SoundReportLine line{id,
                             normalise ? QStringLiteral("normalised") : QStringLiteral("copy"),
                             seconds,
                             seconds,
                             0,
                             0,
                             voice.value(QStringLiteral("attribution")).toString()};
        std::tie(line.peakDb, line.rmsDb) = levelsOf(target);
        report << line;

        QJsonObject entry;
        // Only these keys pass into the shipped list, and only if the voice has them. Source and
        // licence details stay in the recipe.
        for (const QString& key :
             {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("subtitle"), QStringLiteral("takbir_end"),
              QStringLiteral("kind"), QStringLiteral("fajr_variant")})
            if (voice.contains(key)) entry.insert(key, voice.value(key));
        entry.insert(QStringLiteral("seconds"), seconds);
        entry.insert(QStringLiteral("audio"), QJsonObject{{QStringLiteral("file"), fileName},
                                                          {QStringLiteral("bytes"), QFileInfo(target).size()},
                                                          {QStringLiteral("sha256"), sha256Of(target)},
                                                          {QStringLiteral("seconds"), seconds}});
        listed.append(entry);
        credits << voice.value(QStringLiteral("attribution")).toString() + QStringLiteral(" ") +
                       voice.value(QStringLiteral("licence_url")).toString();
    }
    const QJsonObject list{{QStringLiteral("version"), 1},
                           {QStringLiteral("default_voice"), voices.value(QStringLiteral("default_voice"))},
                           {QStringLiteral("voices"), listed}};
    // The list and the credits come after the recordings, so a failure on a voice leaves the
    // earlier list in place, not a new one naming files that were not made.
    writeThroughPart(QDir(outFolder).filePath(QStringLiteral("installed.json")),
                     QJsonDocument(list).toJson(QJsonDocument::Indented));
    writeThroughPart(QDir(outFolder).filePath(QStringLiteral("CREDITS.txt")), (credits.join(u'\n') + u'\n').toUtf8());
    return report;
}
