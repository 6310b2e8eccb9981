#pragma once

#include "ui/theme/app_text_style.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AudioPlayer;
class PrayerAlertSettings;
class ReminderSettings;

class QVBoxLayout;
class SettingsPage;

// The surface of every notification panel: white (light), 0xFF121212 or
// 0xFF25221E (dark, with or without true black), corners of 20, a 1-pixel
// border that turns gold while the panel's alert is on, and a soft shadow in
// the light theme. Rows are stacked with a hairline between each two.
class NotificationPanel : public QWidget {
    Q_OBJECT

public:
    NotificationPanel(QList<QWidget*> rows, bool accented, QMargins padding = {}, QWidget* parent = nullptr);

    bool isAccented() const { return m_accented; }
    const QList<QWidget*>& rows() const { return m_rows; }
    // Dims the whole panel (0.78 while its alert is off).
    void setContentOpacity(qreal opacity);
    qreal contentOpacity() const { return m_opacity; }

    static QColor fillFor(bool dark, bool trueBlack);
    static QColor borderFor(const QWidget* context, bool accented);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<QWidget*> m_rows;
    bool m_accented;
    qreal m_opacity = 1.0;
};

// Helpers the notification screens share.
namespace notification_kit {

// The screens' text style at a size and weight; its colour comes with the
// text that uses it.
AppTextStyle textStyle(qreal size, int weight);

// An empty strip of a fixed height.
QWidget* gap(int height);

// The setting groups the panels read and write.
ReminderSettings& settingsStore();
PrayerAlertSettings& alertSettings();
// Fills `screen` with a settings page of these children (Esc goes back).
SettingsPage* fillScreen(QWidget* screen, const QString& title, const QList<QWidget*>& children, int bottomSpace = 100);
// A column of widgets without spacing.
QWidget* column(const QList<QWidget*>& children);
// A sheet of `size` of the height holding a group titled `title` with one
// check row per value; the chosen value, or none when dismissed.
QCoro::Task<std::optional<int>> pickMinutesSheet(QWidget* context, qreal size, QString title, QList<int> values,
                                                 int current, std::function<QString(int)> label);

// The two answers at the foot of an explainer sheet: a full-width gold
// button that closes the sheet with true and a text button that closes it
// with false.
void addExplainerAnswers(QVBoxLayout* layout, QWidget* sheetContent, const QString& yes, const QString& yesName,
                         const QString& no, const QString& noName);

// Waits until the player has played its source to the end, or stopped.
QCoro::Task<void> untilPlaybackEnds(QPointer<AudioPlayer> player);

// The first half of a preview tap: the player stops; a tap on the sound
// that was previewing clears the mark and gives false, any other marks `id`
// and gives true (play it then). `changed` redraws; nothing is touched once
// `owner` is gone.
QCoro::Task<bool> switchPreview(QPointer<QObject> owner, AudioPlayer& player, std::optional<QString>& previewing,
                                QString id, std::function<void()> changed);

}  // namespace notification_kit
