#pragma once

#include "ui/widgets/fa_glyph.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AdaptiveButton;
class AdaptiveSwitch;
class QLabel;
class QSlider;

// A sheet's body with a stepped slider over a fixed list of labelled steps
// and a confirm button: the title, an optional subtitle, "title: current
// label", the slider between two icons, the labels (the current one
// emphasised), an optional extra block and the button, right to left.
class AdhkarSliderSheet : public QWidget {
public:
    struct Options {
        QString title;
        std::optional<QString> subtitle;
        QStringList labels;
        int initialIndex = 0;
        QString buttonLabel;
        // Called with the chosen step, then the sheet closes.
        std::function<void(int)> onDone;
        // Called with every new step while the slider moves.
        std::function<void(int)> onChanged;
        FaGlyph startIcon;
        // Without one the start icon is repeated, larger.
        std::optional<FaGlyph> endIcon;
        bool smallStartIcon = false;
        QWidget* extra = nullptr;
    };

    explicit AdhkarSliderSheet(Options options, QWidget* parent = nullptr);

    int index() const { return m_index; }
    QSlider* slider() const { return m_slider; }
    AdaptiveButton* button() const { return m_button; }
    const QList<QLabel*>& stepLabels() const { return m_stepLabels; }
    QLabel* currentLine() const { return m_current; }
    // The glyphs at the slider's two ends (start, end) and their sizes.
    std::pair<FaGlyph, FaGlyph> endGlyphs() const;
    std::pair<qreal, qreal> endGlyphSizes() const;
    // Moves the slider to a step, as a drag would.
    void choose(int index);
    // The confirm button's action.
    void confirm();

protected:
    void changeEvent(QEvent* e) override;

private:
    void showIndex();

    Options m_options;
    int m_index = 0;
    QSlider* m_slider = nullptr;
    QLabel* m_current = nullptr;
    QList<QLabel*> m_stepLabels;
    AdaptiveButton* m_button = nullptr;
    QWidget* m_startIcon = nullptr;
    QWidget* m_endIcon = nullptr;
};

// The two switches under the text-size slider: the soft click with each
// count and keeping the screen on. They follow the reader preferences, also
// when something else changes them.
class AdhkarSoundAndScreen : public QWidget {
public:
    explicit AdhkarSoundAndScreen(QWidget* parent = nullptr);

    AdaptiveSwitch* soundSwitch() const { return m_sound; }
    AdaptiveSwitch* keepAwakeSwitch() const { return m_keepAwake; }

private:
    AdaptiveSwitch* m_sound = nullptr;
    AdaptiveSwitch* m_keepAwake = nullptr;
    std::vector<Subscription> m_subscriptions;
};

// The text-size steps: their labels and zoom factors.
inline constexpr double kAdhkarTextSizeZooms[] = {1.0, 1.15, 1.3, 1.5, 1.75};
QStringList adhkarTextSizeLabels();
// The step nearest a zoom; of two equally near, the lower.
int adhkarNearestTextSize(double zoom);

// The pace sheet: applying a pace also turns the automatic advance on.
// Completes when the sheet closes.
QCoro::Task<void> showAdhkarPaceSheet(QWidget* context);
// The text-size sheet: each step applies at once, so the text behind it
// resizes as the slider moves.
QCoro::Task<void> showAdhkarTextSizeSheet(QWidget* context);
