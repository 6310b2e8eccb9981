#pragma once

// moc cannot parse the observable's header; it needs none of it.
#ifndef Q_MOC_RUN
#include "platform/base/observable.h"
#endif

#include <QCoroTask>
#include <QDate>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppearanceSettings;

// "/settings/appearance": the theme, the true-black dark mode and the
// background of the home screen's prayer card.
class SettingsAppearanceScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsAppearanceScreen(QWidget* parent = nullptr);

private:
    AppearanceSettings& m_settings;
};

// "/settings/language": the time format, the digits and the style of the
// prayer-times widget. The interface language itself is not chosen here.
class SettingsLanguageScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsLanguageScreen(QWidget* parent = nullptr);

    // "Language, numerals and time" while the English strings are in use.
    static QString title(const QString& languageCode);

private:
    AppearanceSettings& m_settings;
    class SettingsPage* m_page = nullptr;
    Subscription m_language;
};

// Asks for a date between `first` and `last`, starting at `initial`;
// nothing when cancelled.
using SettingsDatePicker =
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* context, QDate initial, QDate first, QDate last)>;

// "/settings/date": the Hijri correction, a Gregorian-to-Hijri converter
// for a picked date and the home page's date format.
class SettingsDateScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsDateScreen(SettingsDatePicker picker = {}, QWidget* parent = nullptr);

    QDate pickedDate() const { return m_picked; }
    static QDate firstDate() { return QDate(1900, 1, 1); }
    static QDate lastDate() { return QDate(2100, 1, 1); }
    // Takes a date from the picker (or a test); dates out of range are refused.
    void pick(const QDate& date);

private:
    QCoro::Task<void> pickDate();

    AppearanceSettings& m_settings;
    SettingsDatePicker m_picker;
    QDate m_picked;
    class SettingsObserver* m_converter = nullptr;
};
