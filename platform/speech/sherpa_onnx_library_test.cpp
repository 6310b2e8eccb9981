/*
 * Checks library loading against real files: the build's own library, a missing file, a text file
 * under the library's name, and a real library of another kind. The first test goes through the
 * process-wide state, while the second uses probe(), which leaves that state alone.
 */
#include "platform/speech/sherpa_onnx_library.h"

#include "platform/base/errors.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The build brings the library in beside the application library; the
// process finds it there with every entry point streaming needs.
TEST(SherpaOnnxLibraryTest, TheBuildsLibraryLoadsWithEveryEntryPoint) {
    const auto& state = SherpaOnnxLibrary::state();
    ASSERT_TRUE(state.available) << state.path.toStdString() << ": " << state.error.toStdString();
    EXPECT_TRUE(state.path.endsWith(QStringLiteral("sherpa-onnx/libsherpa-onnx-c-api.so")));
    const auto& f = SherpaOnnxLibrary::functions();
    EXPECT_TRUE(f.createRecognizer && f.destroyRecognizer && f.createStream && f.destroyStream && f.acceptWaveform &&
                f.isReady && f.decode && f.getResult && f.destroyResult && f.reset && f.isEndpoint);
}

TEST(SherpaOnnxLibraryTest, AMissingOrForeignFileIsReportedNotLoaded) {
    TempDir dir;
    // This file exists, so it gets as far as dlopen and fails there, as the missing one does.
    const QString notALibrary = dir.write(QStringLiteral("libsherpa-onnx-c-api.so"), "not a library");
    for (const QString& path : {dir.file(QStringLiteral("missing.so")), notALibrary}) {
        SherpaOnnxFunctions f;
        const auto state = SherpaOnnxLibrary::probe(path, &f);
        EXPECT_FALSE(state.available) << path.toStdString();
        EXPECT_FALSE(state.error.isEmpty());
        // A failed probe must leave the caller's table untouched.
        EXPECT_EQ(f.createRecognizer, nullptr);
    }
    // A real library without the streaming entry points is refused by name.
    SherpaOnnxFunctions f;
    // A name without a slash makes dlopen search the system's library folders, so this needs zlib
    // installed.
    const auto state = SherpaOnnxLibrary::probe(QStringLiteral("libz.so.1"), &f);
    EXPECT_FALSE(state.available);
    EXPECT_TRUE(state.error.contains(QStringLiteral("SherpaOnnxCreateOnlineRecognizer"))) << state.error.toStdString();
}

// The tokens file exists and the model does not, so the error must name the model. The library
// itself has to be available, since the constructor checks that first.
TEST(SherpaOnnxLibraryTest, ARecogniserIsNotAttemptedWithoutItsModelFiles) {
    TempDir dir;
    const QString tokens = dir.write(QStringLiteral("tokens.txt"), "a 0\n");
    try {
        SherpaOnnxStreamingRecognizer recognizer(dir.file(QStringLiteral("model.onnx")), tokens, {});
        FAIL() << "made a recogniser without a model";
    } catch (const StateError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("model.onnx"))) << e.what();
    }
}

}  // namespace
