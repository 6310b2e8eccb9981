#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class PrayerAlertSettings;
class SheetRoute;

// What the pre-fajr choices hold while the sheet is open: the presets, the
// custom mode with its typed text, and the error of a refused save. Set once
// from the current minutes when the sheet opens.
class PreFajrMinutesState {
public:
    static const QList<int>& presets();
    // "ساعة", "ساعة ونصف", "ساعتان" for 60, 90 and 120; none otherwise.
    static std::optional<QString> presetSubtitle(int minutes);
    static QString errorText();

    explicit PreFajrMinutesState(int current);

    int current() const { return m_current; }
    bool isCustom() const { return m_custom; }
    // Whether a preset's row is marked (never in custom mode).
    bool isMarked(int preset) const { return !m_custom && preset == m_current; }
    const QString& initialText() const { return m_initialText; }
    const std::optional<QString>& error() const { return m_error; }

    void chooseCustom();
    // Typing clears a shown error.
    void edited();
    // The typed minutes (Eastern or Western digits, 1..240), or none with
    // the error set.
    std::optional<int> save(const QString& text);

private:
    int m_current;
    bool m_custom;
    QString m_initialText;
    std::optional<QString> m_error;
};

// The choice list of the pre-fajr sheet: eight presets, a custom row, and
// in custom mode a minutes field with its save button. `onSelected`
// receives the chosen minutes.
class PreFajrMinutesChoices : public QWidget {
    Q_OBJECT

public:
    PreFajrMinutesChoices(int currentMinutes, std::function<void(int)> onSelected, QWidget* parent = nullptr);

    const PreFajrMinutesState& state() const { return m_state; }
    QLineEdit* field() const { return m_field; }
    QLabel* errorLabel() const { return m_error; }
    // Runs the custom row or a preset row as a tap would.
    void choosePreset(int minutes);
    void chooseCustom();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();
    void refreshCustom();

    PreFajrMinutesState m_state;
    std::function<void(int)> m_onSelected;
    bool m_focusField;
    QVBoxLayout* m_rowsHost = nullptr;
    QWidget* m_rows = nullptr;
    QWidget* m_customRow = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
};

// The choices in the common draggable sheet at 0.82 of the height; the
// chosen minutes, or none when the sheet is dismissed.
SheetRoute* openPreFajrMinutesSheet(QWidget* context, int currentMinutes);
QCoro::Task<std::optional<int>> showPreFajrMinutesSheet(QWidget* context, int currentMinutes);
// Opens the sheet on the stored fajr pre-adhan minutes and stores a choice.
QCoro::Task<void> editPreFajrMinutes(QWidget* context, PrayerAlertSettings& settings);
