#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

class Preferences;

// How the tafsir readers lay out their text. The text scale is the shared
// study text scale, so a size chosen here also sizes the ayah tray's study
// cards; only the line height and the justify flag are the readers' own.
struct ReaderDisplaySettings {
    static constexpr const char* kLineHeightKey = "tafsir_reader_line_height_scale";
    static constexpr const char* kJustifyKey = "tafsir_reader_justify_text";
    static constexpr double kMinLineHeight = 0.88;
    static constexpr double kMaxLineHeight = 1.16;

    double fontScale = 1.0;
    double lineHeightScale = 1.0;
    bool justifyText = true;

    // `store` defaults to the process's preferences.
    static QCoro::Task<ReaderDisplaySettings> load(Preferences* store = nullptr);
    QCoro::Task<void> save(Preferences* store = nullptr) const;

    // The text scale snapped to the ladder, the line height kept in range.
    ReaderDisplaySettings copyWith(std::optional<double> fontScale = std::nullopt,
                                   std::optional<double> lineHeightScale = std::nullopt,
                                   std::optional<bool> justifyText = std::nullopt) const;
    // The text scale moved by whole ladder steps, kept on the ladder.
    ReaderDisplaySettings stepped(int steps) const;
    bool canGrow() const;
    bool canShrink() const;

    bool operator==(const ReaderDisplaySettings&) const = default;
};
