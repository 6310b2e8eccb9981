#pragma once

#include "features/settings/accent/accent_color_picker.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppearanceSettings;

// The live-activity background styles, in display order.
struct BgStyleOption {
    QString id;
    QString name;
};
QList<BgStyleOption> bgStyleOptions();

// The colours a background chip is drawn with.
namespace BgStylePreview {
// The accent with each of its red, green and blue bytes × 0.3, rounded, opaque.
quint32 dimmedAccent(quint32 accent);
// The colour the dot and bars are made readable on.
quint32 inkBackground(const QString& style, quint32 accent, quint32 custom);
// The accent when it contrasts at least 3:1 with the background, else the
// first of 24 mixes towards the background's ink that does, else the ink.
quint32 accentOn(quint32 accent, quint32 background);
}  // namespace BgStylePreview

// One chip of the background picker: a 56-high preview card and the name.
class BgStyleChip : public QWidget {
    Q_OBJECT

public:
    BgStyleChip(BgStyleOption option, bool selected, quint32 accent, quint32 custom, std::function<void()> onTap,
                QWidget* parent = nullptr);
    const QString& styleId() const { return m_option.id; }
    bool isSelected() const { return m_selection.selected(); }
    qreal selectionProgress() const { return m_selection.value(); }
    // A new selection (animated) and the colours the preview is drawn from.
    void setState(bool selected, quint32 accent, quint32 custom);
    void tap();
    QSize sizeHint() const override { return {100, 84}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    BgStyleOption m_option;
    SelectionProgress m_selection;
    quint32 m_accent;
    quint32 m_custom;
    std::function<void()> m_onTap;
};

// The five background chips, three to a line. "custom" asks for a colour
// first: the custom-colour action, then the style action, or nothing when
// the sheet is dismissed.
class BackgroundStylePicker : public QWidget {
    Q_OBJECT

public:
    using ColorRequest = std::function<QCoro::Task<std::optional<quint32>>(QWidget* context, quint32 initial)>;

    struct Options {
        QString style;
        quint32 accent = 0;
        quint32 custom = 0;
        std::function<void(const QString&)> onStyle{};
        std::function<void(quint32)> onCustomColor{};
        ColorRequest requestColor{};  // the colour sheet unless given
    };

    explicit BackgroundStylePicker(Options options, QWidget* parent = nullptr);
    const QList<BgStyleChip*>& chips() const { return m_chips; }
    // Another stored style or colour, shown in place; the selection animates.
    void setState(const QString& style, quint32 accent, quint32 custom);
    QCoro::Task<void> handleTap(QString id);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place(int width);

    Options m_options;
    QList<BgStyleChip*> m_chips;
};

// "/settings/widgets": the look of the prayer countdown shown outside the
// program on phones; on the desktop only stored.
class SettingsWidgetsScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWidgetsScreen(QWidget* parent = nullptr);

private:
    AppearanceSettings& m_settings;
};

// "/settings/home-layout": rearranging the home sections in a sheet and
// restoring their default order.
class SettingsHomeLayoutScreen : public QWidget {
    Q_OBJECT

public:
    using Confirm = std::function<QCoro::Task<bool>(QWidget* context)>;
    explicit SettingsHomeLayoutScreen(Confirm confirm = {}, QWidget* parent = nullptr);

    QCoro::Task<void> confirmReset();
    void openLayoutSheet();

private:
    Confirm m_confirm;
};
