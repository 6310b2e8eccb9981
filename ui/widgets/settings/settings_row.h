#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AdaptiveSwitch;
class SettingsText;

// The round badge of a row: a 38 × 38 circle of the tint at 16 % (6 % when
// disabled) holding the glyph at 21 in the tint (35 % when disabled), never
// mirrored. The tint is the accent gold when none is given.
class SettingsIcon : public QWidget {
    Q_OBJECT

public:
    SettingsIcon(FaGlyph glyph, std::optional<QColor> tint = std::nullopt, bool enabled = true,
                 QWidget* parent = nullptr);

    static constexpr int kSize = 38;
    QColor tint() const { return m_tint; }
    bool isShownEnabled() const { return m_enabled; }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    QColor m_tint;
    bool m_enabled;
};

// The chevron of a row that leads somewhere: always pointing left, whatever
// the reading direction. A trailing element that stands in for it at times
// (an unread count) shows this one otherwise.
class SettingsRowChevron : public QWidget {
public:
    explicit SettingsRowChevron(bool enabled = true, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_enabled;
};

struct SettingsRowOptions {
    QString title;
    std::optional<QString> subtitle{};
    FaGlyph icon{};                // null: no badge
    std::optional<QColor> tint{};  // accent gold when absent
    QWidget* trailing = nullptr;   // replaces the value text and the chevron
    std::optional<QString> value{};
    std::function<void()> onTap{};  // a row with an action shows a chevron
    bool enabled = true;
    QWidget* badge = nullptr;  // shown after the title (a NewBadge)
};

// One row of a settings card: icon badge, title (with its badge) over an
// optional subtitle, then the trailing element, or the value text and a
// chevron when the row leads somewhere. A row with an action is pressable
// (ink, keyboard focus, Space/Enter) and runs it only while enabled.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsRow(SettingsRowOptions options, QWidget* parent = nullptr);

    const QString& title() const { return m_options.title; }
    bool isRowEnabled() const { return m_options.enabled; }
    bool isPressable() const { return static_cast<bool>(m_options.onTap); }
    // What the row shows, for tests and accessibility.
    SettingsText* titleText() const { return m_title; }
    SettingsText* subtitleText() const { return m_subtitle; }
    SettingsText* valueText() const { return m_value; }
    QWidget* chevron() const { return m_chevron; }
    QWidget* trailing() const { return m_options.trailing; }
    SettingsIcon* iconBadge() const { return m_icon; }
    // Runs the action as a tap would.
    void activate();

    // The colours of the row's parts for the theme in force.
    static QColor titleColor(const QWidget* context, bool enabled);
    static QColor valueColor(const QWidget* context, bool enabled);
    static QColor chevronColor(const QWidget* context, bool enabled);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    SettingsRowOptions m_options;
    SettingsIcon* m_icon = nullptr;
    SettingsText* m_title = nullptr;
    SettingsText* m_subtitle = nullptr;
    SettingsText* m_value = nullptr;
    QWidget* m_chevron = nullptr;
    InkRipple m_ink;
    bool m_pressed = false;
};

struct SettingsSwitchRowOptions {
    QString title;
    std::optional<QString> subtitle{};
    bool value = false;
    std::function<void(bool)> onChanged{};
    FaGlyph icon{};
    std::optional<QColor> tint{};
    bool enabled = true;
    QWidget* badge = nullptr;
};

// A row whose trailing element is the application's switch. While enabled
// the switch and a tap anywhere on the row report the new value; disabled,
// neither reacts.
class SettingsSwitchRow : public SettingsRow {
    Q_OBJECT

public:
    explicit SettingsSwitchRow(SettingsSwitchRowOptions options, QWidget* parent = nullptr);
    AdaptiveSwitch* switchControl() const { return m_switch; }
    bool value() const { return m_valueShown; }

private:
    static SettingsRowOptions rowOptions(const SettingsSwitchRowOptions& options);
    AdaptiveSwitch* m_switch = nullptr;
    bool m_valueShown = false;
};

// The trailing mark of a check row: the gold check mark (24) when ticked,
// otherwise an empty 24-wide space so titles stay aligned.
class SettingsCheckMark : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCheckMark(bool ticked, QWidget* parent = nullptr);
    bool isTicked() const { return m_ticked; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_ticked;
};

// A row standing for one option of a choice: always enabled, no icon,
// ticked when its option equals the current value; a tap reports the
// row's option, also when it is already ticked.
template <typename T>
class SettingsCheckRow : public SettingsRow {
public:
    struct Options {
        QString title;
        std::optional<QString> subtitle{};
        T option{};
        T current{};
        std::function<void(const T&)> onSelect{};
    };

    explicit SettingsCheckRow(Options options, QWidget* parent = nullptr)
        : SettingsRow(rowOptions(options), parent), m_option(options.option),
          m_ticked(options.option == options.current) {}

    const T& option() const { return m_option; }
    bool isTicked() const { return m_ticked; }

private:
    static SettingsRowOptions rowOptions(const Options& options) {
        SettingsRowOptions row;
        row.title = options.title;
        row.subtitle = options.subtitle;
        row.trailing = new SettingsCheckMark(options.option == options.current);
        row.onTap = [select = options.onSelect, option = options.option] {
            if (select) select(option);
        };
        return row;
    }

    T m_option;
    bool m_ticked;
};
