#include "app/test_support/assembled_app.h"

#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The running program hands the tasbih screen its voice engine: the shared
// model store, empty on a fresh profile, and the speech library the build
// brought in. A screen's service asks for the model before anything else.
TEST(TasbihVoiceAppTest, TheRegistryGivesTheEngineWithNoModelInstalled) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<TasmeeModelStore>());
    ASSERT_TRUE(registry.isRegistered<TasbihVoiceEngine>());
    auto& engine = registry.find<TasbihVoiceEngine>();
    EXPECT_EQ(&engine.store(), &registry.find<TasmeeModelStore>());

    const SherpaOnnxLibrary::State library = engine.speechLibrary();
    EXPECT_TRUE(library.available) << library.error.toStdString();
    EXPECT_TRUE(library.error.isEmpty());

    EXPECT_FALSE(awaitTask(engine.store().isReady()));
    EXPECT_EQ(engine.store().state.value().status, TasmeeModelStatus::absent);
    auto service = engine.makeService();
    int counts = 0;
    EXPECT_EQ(awaitTask(service->startListening([&] { ++counts; }, QStringLiteral("subhan_allah"))),
              TasbihVoicePermissionStatus::needsModel);
    EXPECT_EQ(service->recogniser(), nullptr);
    awaitTask(service->dispose());
}

// A model placed in the profile's model folder is found; one the speech
// library cannot read is removed after the failed start, so the next
// download replaces it, and voice counting answers "unavailable".
TEST(TasbihVoiceAppTest, AModelPlacedInTheFolderIsFoundAndADamagedOneRemoved) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& engine = Registry::instance().find<TasbihVoiceEngine>();
    auto& store = engine.store();
    store.setTier(TasmeeModelTier::compact);
    const QString folder = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("tasmee"));
    QDir().mkpath(folder);
    const QString model = QDir(folder).filePath(tasmeeModelFileName(TasmeeModelTier::compact));
    {
        QFile file(model);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(tasmeeModelExpectedBytes(TasmeeModelTier::compact)));
        QFile tokens(QDir(folder).filePath(QStringLiteral("tokens.txt")));
        ASSERT_TRUE(tokens.open(QIODevice::WriteOnly));
        tokens.write(QByteArray(600, 'a'));
    }
    EXPECT_EQ(awaitTask(store.modelPath()), model);
    EXPECT_TRUE(awaitTask(store.isReady()));
    EXPECT_EQ(store.state.value().status, TasmeeModelStatus::ready);

    auto service = engine.makeService();
    EXPECT_EQ(awaitTask(service->startListening([] {}, QStringLiteral("subhan_allah")), 30000),
              TasbihVoicePermissionStatus::unavailable);
    ASSERT_NE(service->recogniser(), nullptr);
    EXPECT_EQ(service->recogniser()->errorText.value(), tasmee_texts::listenFailed());
    EXPECT_FALSE(QFile::exists(model));
    EXPECT_FALSE(awaitTask(store.isReady()));
    awaitTask(service->dispose());
}

}  // namespace
