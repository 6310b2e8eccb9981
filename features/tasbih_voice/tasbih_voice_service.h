#pragma once

#include "features/tasbih_voice/tasbih_phonetic_matcher.h"
#include "features/tasbih_voice/tasmee_model_store.h"
#include "features/tasbih_voice/tasmee_recogniser.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

enum class TasbihVoicePermissionStatus { granted, denied, permanentlyDenied, unavailable, needsModel };

// Counts a phrase each time the user says it: starts and stops the
// recogniser for the tasbih screen and turns its partial results into
// counts. One per screen; runs on the UI thread.
class TasbihVoiceService : public QObject, public TasmeeAudioSink {
public:
    static constexpr qint64 kMinimumGapMs = 600;

    using RecogniserFactory = std::function<std::unique_ptr<TasmeeRecogniser>(TasmeeAudioSink& sink)>;

    TasbihVoiceService(std::shared_ptr<TasmeeModelStore> store, RecogniserFactory recognisers);
    ~TasbihVoiceService() override;

    QCoro::Task<TasbihVoicePermissionStatus> startListening(std::function<void()> onCount, QString phraseId);
    QCoro::Task<void> stopListening();
    void updatePhraseId(const QString& phraseId);
    QCoro::Task<void> restartForPhraseChange(QString phraseId);
    QCoro::Task<bool> downloadModel();
    // Why the last download brought no model (the store's own words).
    std::optional<QString> modelFailure() const { return m_store->state.value().message; }
    QCoro::Task<void> dispose();

    // Told every changed partial skeleton, before any count it brings.
    std::function<void(const QString& skeleton)> onTranscript;

    bool listening() const { return m_listening; }
    const QString& phraseId() const { return m_phraseId; }
    const TasmeeRecogniser* recogniser() const { return m_recogniser.get(); }

    void onHeard(const QString& skeleton) override;
    void onEndpoint() override;
    void setListening(bool value) override { m_listening = value; }

private:
    std::shared_ptr<TasmeeModelStore> m_store;
    RecogniserFactory m_recognisers;
    std::unique_ptr<TasmeeRecogniser> m_recogniser;
    std::optional<TasbihPhoneticMatcher> m_matcher;
    bool m_disposed = false;
    bool m_listening = false;
    QString m_phraseId = QStringLiteral("subhan_allah");
    std::optional<QDateTime> m_lastCounted;
    std::function<void()> m_onCount;
};
