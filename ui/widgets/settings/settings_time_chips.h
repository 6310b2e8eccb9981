#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One choice chip of SettingsTimeChips.
class SettingsChoiceChip : public QWidget {
    Q_OBJECT

public:
    SettingsChoiceChip(QString label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QFont chipFont() const;

    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

// One chip per option in the given order, wrapping onto further lines (7
// apart both ways). The option 0 shows the zero label; others the label
// builder's text when it gives one, else the option and " د"; every label in
// the chosen digits. Tapping any chip, the selected one included, reports
// its option.
class SettingsTimeChips : public QWidget {
    Q_OBJECT

public:
    using LabelBuilder = std::function<std::optional<QString>(int option)>;

    struct Options {
        int selected = 0;
        QList<int> options{};
        std::function<void(int)> onSelect{};
        QString zeroLabel{};
        LabelBuilder labelBuilder{};
    };

    explicit SettingsTimeChips(Options options, QWidget* parent = nullptr);

    static QString chipLabel(int option, const QString& zeroLabel, const LabelBuilder& builder);
    const QList<SettingsChoiceChip*>& chips() const { return m_chips; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    // Places the chips for a width; returns the height used.
    int place(int width, bool apply) const;

    QList<SettingsChoiceChip*> m_chips;
};
