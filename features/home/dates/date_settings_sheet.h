#pragma once

#include "platform/hijri/hijri_calendar.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppearanceSettings;
class SheetRoute;
class SheetScrollController;
class StyledLabel;
class Subscription;
class TapArea;

// The five choices of the Hijri correction, +2 down to -2, the first at
// the start of the reading direction; the current one filled gold. Colour
// changes fade over 200 ms.
class HijriCorrectionChips : public QWidget {
    Q_OBJECT

public:
    static constexpr int kValues[5] = {2, 1, 0, -1, -2};

    HijriCorrectionChips(int current, std::function<void(int)> onChosen, QWidget* parent = nullptr);
    void setCurrent(int current);
    int current() const { return m_current; }
    // "+2", "+1", "0", "-1", "-2" in the chosen digits.
    static QString label(int value);
    // The chip's box at `index` of kValues, in widget coordinates.
    QRect chipRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int m_current;
    int m_previous;
    std::function<void(int)> m_onChosen;
    QVariantAnimation m_fade;
};

// Asks for a date between `first` and `last`, starting at `initial`, in
// `locale`; nothing when cancelled.
using ConverterDatePicker = std::function<QCoro::Task<std::optional<QDate>>(QWidget* context, QDate initial,
                                                                            QDate first, QDate last, QLocale locale)>;

// A modal calendar dialog over the context's window.
// The picker's locale: month and day names in the interface language, the
// digits the user chose (Eastern digits always come with Arabic names).
QLocale converterPickerLocale(bool arabicInterface, bool easternDigits);
QCoro::Task<std::optional<QDate>> pickConverterDate(QWidget* context, QDate initial, QDate first, QDate last,
                                                    QLocale locale);

// The date sheet: the Hijri correction, a Gregorian-to-Hijri converter and
// the home page's date format, each written to the settings store at once
// and shown again as the store changes.
class DateSettingsSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFormatCount = 7;

    DateSettingsSheet(AppearanceSettings& settings, SheetScrollController* scroll = nullptr,
                      ConverterDatePicker picker = {}, QWidget* parent = nullptr);
    ~DateSettingsSheet() override;

    // The seven ways of writing `now` (its corrected Hijri date `hijri`),
    // in the order of the stored index.
    static QStringList buildFormatOptions(const QDate& now, const HijriDate& hijri);
    // "yyyy/MM/dd" in the chosen digits.
    static QString converterText(const QDate& date);
    // "يوافق: <weekday>، <Hijri day> <month>، <year> هـ" for the date with
    // the correction applied to its Hijri part only.
    static QString agreementLine(const QDate& date, int correction);

    const QDate& converterDate() const { return m_converterDate; }
    // Opens the picker and takes its date, if one is chosen.
    QCoro::Task<void> pickDate();

    HijriCorrectionChips* chips() const { return m_chips; }
    TapArea* formatRow(int index) const { return m_formatRows.at(index); }
    TapArea* converterBox() const { return m_converterBox; }

private:
    void refresh();

    AppearanceSettings& m_settings;
    ConverterDatePicker m_picker;
    QDate m_converterDate;
    HijriCorrectionChips* m_chips = nullptr;
    TapArea* m_converterBox = nullptr;
    StyledLabel* m_converterText = nullptr;
    StyledLabel* m_agreement = nullptr;
    std::vector<TapArea*> m_formatRows;
    std::vector<std::unique_ptr<Subscription>> m_subscriptions;
};

// Raises the date sheet over `host`'s window: a draggable sheet opening at
// 0.88 of the height, between 0.55 and 0.94.
SheetRoute* openDateSettingsSheet(QWidget* host, AppearanceSettings& settings, ConverterDatePicker picker = {});
