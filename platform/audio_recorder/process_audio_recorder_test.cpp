#include "platform/audio_recorder/audio_recorder.h"

#include "testing/await_task.h"
#include "testing/env_scope.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

namespace {

// The PATH holds only a folder with a stand-in "ffmpeg" written from
// `script` (none when empty), so the recorder meets it instead of the
// system's.
struct ScriptedRecorder {
    explicit ScriptedRecorder(const QByteArray& script) {
        if (!script.isEmpty()) {
            const QString tool = dir.write(QStringLiteral("bin/ffmpeg"), script);
            QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            dir.write(QStringLiteral("bin/readme"), QByteArray());
        }
    }

    std::optional<AudioRecordFailure> startFailure(const QString& path) {
        try {
            awaitTask(recorder->start(AudioRecordConfig{}, path));
        } catch (const AudioRecordError& e) {
            return e.failure();
        }
        return std::nullopt;
    }

    TempDir dir;
    EnvScope path{"PATH", dir.file(QStringLiteral("bin")).toUtf8().constData()};
    std::unique_ptr<AudioRecorder> recorder = makeSystemAudioRecorder();
};

// What a start that cannot record tells, and that it leaves no file.
TEST(ProcessAudioRecorder, AStartThatCannotRecordSaysWhy) {
    struct Case {
        const char* name;
        QByteArray script;
        bool canRecord;
        AudioRecordFailure failure;
    };
    const Case cases[] = {
        {"no ffmpeg on the PATH", {}, false, AudioRecordFailure::noRecorder},
        {"ffmpeg ends at once on every input", "#!/bin/sh\nexit 1\n", true, AudioRecordFailure::noInput},
        {"ffmpeg cannot be run", "#!/nonexistent/interpreter\n", true, AudioRecordFailure::recorderFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRecorder r(c.script);
        EXPECT_EQ(r.recorder->canRecord(), c.canRecord);
        const QString path = r.dir.file(QStringLiteral("voice.m4a"));
        EXPECT_EQ(r.startFailure(path), std::optional<AudioRecordFailure>(c.failure));
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A file that cannot be written is not mistaken for a missing microphone.
TEST(ProcessAudioRecorder, AnUnwritableFileIsNotAMissingInput) {
    ScriptedRecorder r("#!/bin/sh\nexit 1\n");
    const QString path = r.dir.file(QStringLiteral("missing/voice.m4a"));
    EXPECT_THROW(awaitTask(r.recorder->start(AudioRecordConfig{}, path)), FileSystemError);
}

// An ffmpeg that keeps running is a recording; cancelling it removes the file.
TEST(ProcessAudioRecorder, AToolThatKeepsRunningRecords) {
    ScriptedRecorder r("#!/bin/sh\nexec /bin/sleep 30\n");
    const QString path = r.dir.file(QStringLiteral("voice.m4a"));
    EXPECT_EQ(r.startFailure(path), std::nullopt);
    awaitTask(r.recorder->cancel());
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
