#pragma once

#include "features/quran_audio/recitation_command_centre_internal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace recitation_centre {

// One row a picker offers: the value it closes the sheet with, the texts a
// search matches, and how its face is built.
struct PickerRow {
    QVariant value;
    QStringList candidates;
    std::function<QWidget*()> build;
};

// A picker sheet: a title, an optional search field, and a list rebuilt
// from the query; a row closes the sheet with its value.
class PickerBody : public QWidget {
public:
    PickerBody(const QString& title, const QString& hint, QList<PickerRow> rows);

private:
    void fill();

    QList<PickerRow> m_rows;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// A picker row's face: the round number badge, the title and a line under it.
QWidget* badgeRow(const QString& number, QWidget* title, const QString& subtitle, const SheetInks& inks);

// How much of the view a picker sheet takes, by the view's height.
qreal pickerHeight(const QWidget* context, qreal small, qreal medium, qreal large);

}  // namespace recitation_centre
