#pragma once

#include "features/settings/accent/accent_color.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QVariantAnimation;
class SettingsText;

// How far a chip or swatch shows its selection, from 0 (not selected) to 1
// (selected). A change of selection moves it over 160 ms, so the border,
// glow and mark grow or fade instead of jumping; its owner repaints on each
// step.
class SelectionProgress {
public:
    static constexpr int kDurationMs = 160;

    SelectionProgress(bool selected, QWidget* owner);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    qreal value() const { return m_value; }
    // From `from` (not selected) to `to` (selected) as far as the progress.
    qreal between(qreal from, qreal to) const { return from + (to - from) * m_value; }

private:
    QWidget* m_owner;
    QVariantAnimation* m_animation;
    bool m_selected;
    qreal m_value;
};

// One round swatch with its name below: a preset, or the custom swatch.
class AccentSwatch : public QWidget {
    Q_OBJECT

public:
    // `color` empty: the custom swatch not selected (the colour wheel with a plus).
    AccentSwatch(QString name, std::optional<quint32> color, bool selected, std::function<void()> onTap,
                 QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    bool isSelected() const { return m_selection.selected(); }
    qreal selectionProgress() const { return m_selection.value(); }
    std::optional<quint32> color() const { return m_color; }
    // A new selection, animated; for the custom swatch also its colour.
    void setSelected(bool selected, std::optional<quint32> color);
    void tap();
    QSize sizeHint() const override { return {64, 72}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString m_name;
    std::optional<quint32> m_color;
    SelectionProgress m_selection;
    std::function<void()> m_onTap;
};

// The thirteen presets and the custom swatch, wrapped over as many lines as
// needed (16 apart). A preset reports its colour; the custom swatch opens
// the colour sheet and reports what it returns.
class AccentColorPicker : public QWidget {
    Q_OBJECT

public:
    AccentColorPicker(quint32 current, std::function<void(quint32)> onChanged, QWidget* parent = nullptr);

    const QList<AccentSwatch*>& swatches() const { return m_swatches; }
    // Moves the selection to another colour in place, animated.
    void setCurrent(quint32 current);
    AccentSwatch* customSwatch() const { return m_swatches.last(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    int place(int width, bool apply) const;
    void pickCustomDetached();
    QCoro::Task<void> pickCustom();

    quint32 m_current;
    std::function<void(quint32)> m_onChanged;
    QList<AccentSwatch*> m_swatches;
};

// The colour sheet's content: the saturation–value square, the hue bar, a
// preview beside the hexadecimal field and the confirm button. With a
// result action confirming calls it and the sheet stays; without one the
// sheet closes with the colour.
class AccentColorPickerSheet : public QWidget {
    Q_OBJECT

public:
    AccentColorPickerSheet(quint32 initialArgb, std::function<void(quint32)> onResult = {}, QWidget* parent = nullptr);

    AccentColor::Hsv hsv() const { return m_hsv; }
    quint32 currentArgb() const { return AccentColor::argbFromHsv(m_hsv); }
    QLineEdit* hexField() const { return m_hex; }
    QWidget* saturationValueBox() const { return m_box; }
    QWidget* hueSlider() const { return m_hue; }
    void setHsv(AccentColor::Hsv hsv, bool syncHex = true);
    void onHexChanged(const QString& text);
    void confirm();

private:
    AccentColor::Hsv m_hsv;
    std::function<void(quint32)> m_onResult;
    QWidget* m_box;
    QWidget* m_hue;
    QWidget* m_preview;
    QLineEdit* m_hex;
};

// Opens the colour sheet over the context's page; the chosen colour, or
// nothing when it is dismissed or the page is no longer shown.
QCoro::Task<std::optional<quint32>> showAccentColorPickerSheet(QWidget* context, quint32 initialArgb);
// The same content for a separately hosted sheet.
QWidget* buildAccentColorPickerContent(quint32 initialArgb, std::function<void(quint32)> onResult);
