#pragma once

#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "platform/base/observable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;
class AppearanceSettings;

// The strip of page colours at the head of the reader's appearance
// settings: "تلقائي" follows the system's appearance, every other chip fixes
// one colour family (its dark member while the dark theme is on). A click
// stores the choice at once.
class MushafPalettePicker : public QWidget {
public:
    static constexpr int kChipSlot = 66;  // a chip of 56 and the 10 after it

    struct Option {
        QString id;
        QString label;
        const MushafPalette* palette = nullptr;
    };
    static QList<Option> options(bool dark);
    // The chip that stands for a stored id: its family's, or the id itself
    // for "system"; -1 when none does.
    static int selectedIndex(const QString& storedId, const QList<Option>& options);
    // Where the strip scrolls to show chip `index`.
    static int revealOffset(int index, int maxExtent);

    explicit MushafPalettePicker(AppearanceSettings& settings, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    QList<QWidget*> chips() const { return m_chips; }
    QScrollArea* strip() const { return m_strip; }

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuild();
    void reveal();

    AppearanceSettings& m_settings;
    QScrollArea* m_strip = nullptr;
    QList<QWidget*> m_chips;
    int m_selected = -1;
    std::optional<int> m_revealed;
    std::vector<Subscription> m_subscriptions;
};
