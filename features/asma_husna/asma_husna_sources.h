#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// A verse or hadith on the Names, shown as a citation card.
struct AsmaRevelationCitation {
    std::optional<QString> narrator;  // a hadith's narrator line; none for a verse
    QString text;
    QString reference;  // surah and ayah, or the hadith's source line
};

const QList<AsmaRevelationCitation>& asmaVerseCitations();
const QList<AsmaRevelationCitation>& asmaHadithCitations();

// The about text of the list (paragraphs, sources, the note), in the given
// text colour.
QWidget* asmaAboutContent(QColor textColor, bool dark);
// The tab "في القرآن": the intro, the verses and the hadith.
QWidget* asmaQuranSourcesView(QWidget* context);
// The tab "المصدر": the about card with the count line.
QWidget* asmaAboutCard(QWidget* context);
// The about sheet over the screen: opens at 72 % of the height, draggable
// between 40 % and 92 %.
void showAsmaAboutSheet(QWidget* context);
