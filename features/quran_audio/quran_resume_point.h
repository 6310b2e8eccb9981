#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Where the listener left a surah, kept across runs.
struct QuranResumePoint {
    QString reciterId;
    int surah = 0;
    std::optional<int> ayah;
    std::chrono::milliseconds position{0};

    bool operator==(const QuranResumePoint&) const = default;

    static constexpr const char* kFileName = "quran_audio_resume_point.json";

    QByteArray toJsonText() const;
    // A non-empty "reciter_id", a "surah" number within 1..114 once
    // truncated; "ayah" and "position_ms" taken (truncated) when numbers.
    // Anything else gives none.
    static std::optional<QuranResumePoint> fromJsonText(const QByteArray& text);
};

// What the reader needs to offer a resume.
struct QuranResumeOffer {
    std::optional<int> ayah;
    std::chrono::milliseconds position{0};
    int surah = 0;

    bool operator==(const QuranResumeOffer&) const = default;
};
