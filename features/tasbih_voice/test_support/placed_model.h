#pragma once

#include "features/tasbih_voice/tasmee_model_store.h"
#include "testing/temp_dir.h"

#include <QFile>

#include <memory>

// Small pins so a test can place a "complete" model: the compact model is
// 64 bytes, the full one 96, tokens are held to the minimum size.
inline TasmeeModelPins smallPins() {
    TasmeeModelPins pins;
    pins.compact.bytes = 64;
    pins.full.bytes = 96;
    return pins;
}

inline void placeFile(const QString& path, qint64 bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(bytes, 'x'));
}

// A store over `dir`, with the compact model and tokens in place when asked.
inline std::shared_ptr<TasmeeModelStore> storeIn(const TempDir& dir, bool installed,
                                                 QUrl server = QUrl(QStringLiteral("https://127.0.0.1:1"))) {
    auto store = std::make_shared<TasmeeModelStore>(server, smallPins(), dir.path());
    if (installed) {
        placeFile(dir.file(tasmeeModelFileName(TasmeeModelTier::compact)), 64);
        placeFile(dir.file(QString::fromLatin1(TasmeeModelStore::kTokensFileName)), 600);
    }
    return store;
}
