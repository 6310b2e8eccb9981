#pragma once

#include "features/quran_base/view/labels/print_label_view.h"
#include "platform/base/observable.h"

#include <optional>

class MushafPrintLabels;

// A surah name or hizb number in the print's own lettering: the print label
// scaled to a font size, and, until the labels are loaded or where the
// print has none, the plain label text in the Quran face. It follows the
// labels' revision itself, so the glyph appears once they arrive without its
// parent building it again. A larger system text size grows it at most 1.3
// times.
class PrintedNameGlyph : public PrintLabelView {
    Q_OBJECT

public:
    enum class Kind { surah, hizb };

    PrintedNameGlyph(Kind kind, int number, const QString& text, double size, const QColor& colour,
                     double lineHeightFactor, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    int number() const { return m_number; }
    const QString& text() const { return m_text; }
    void setTextScale(double systemTextScale);

private:
    void refresh();

    Kind m_kind;
    int m_number;
    QString m_text;
    double m_size;
    double m_lineHeightFactor;
    double m_textScale = 1.0;
    MushafPrintLabels* m_labels = nullptr;
    Subscription m_revision;
};

// "سورة " and the name, from the number or from the name.
class SurahNameGlyph : public PrintedNameGlyph {
    Q_OBJECT

public:
    // The number when given, else the one the name table finds for `name`.
    static std::optional<int> numberFor(std::optional<int> number, const QString& name);

    SurahNameGlyph(std::optional<int> number, const QString& name, double size, const QColor& colour,
                   double lineHeightFactor = 1.0, QWidget* parent = nullptr);
};

// "الحزب " and the number; the print draws hizb numbers a quarter larger
// than a surah name of the same size.
class HizbNameGlyph : public PrintedNameGlyph {
    Q_OBJECT

public:
    HizbNameGlyph(int hizb, double size, const QColor& colour, QWidget* parent = nullptr);
};
