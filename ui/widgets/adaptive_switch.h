#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "ui/widgets/animation_controller.h"

#include <functional>

// A painted on/off switch: the standard form (thumb in the accent, track in
// the accent at 45 % when on) or the rounded iOS-like form (track in the
// accent when on, white thumb) that stands in for a native switch. It shows
// `value` and reports taps through onChanged with the new value; the owner
// sets the value it wants shown. Disabled: it shows its value and ignores
// input.
class PaintedSwitch : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { standard, rounded };

    PaintedSwitch(Look look, bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    bool value() const { return m_value; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override {}

private:
    Look m_look;
    bool m_value;
    std::function<void(bool)> m_onChanged;
    AnimationController m_thumb{160};
};

// The application's on/off switch. Where its caller prefers the native form
// (and glass controls are allowed here, and it is outside a sheet unless
// allowed inside sheets) it goes through the native view guard, with the
// rounded switch as fallback; otherwise it is the standard switch.
class AdaptiveSwitch : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool value = false;
        std::function<void(bool)> onChanged{};
        bool enabled = true;
        bool nativePreferred = false;
        bool nativeAllowedInSheets = false;
    };

    explicit AdaptiveSwitch(Options options, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_options.value; }
    void setEnabledState(bool enabled);
    // Whether the switch chose the guarded native form (decided when it is
    // first placed in the tree).
    bool usesNativeGuard() const { return m_native; }
    // The switch shown now.
    PaintedSwitch* shownSwitch() const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void build();
    std::function<void(bool)> effectiveAction() const;

    Options m_options;
    bool m_built = false;
    bool m_native = false;
    QPointer<QWidget> m_view;
    QList<QPointer<PaintedSwitch>> m_switches;
};

// The shared checkbox: not tristate, filled with the accent when checked
// with a white check mark, laid out left to right. onChanged receives the
// new value.
class AdaptiveCheckbox : public QAbstractButton {
    Q_OBJECT

public:
    AdaptiveCheckbox(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override {}

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
};
