#pragma once

#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran_base/view/labels/print_label.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "platform/base/observable.h"

#include <QAbstractButton>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class MushafPrintLabels;
class QuranController;
class QLabel;
class QVariantAnimation;

// The search entry of the reader's top bar: "ابحث في القرآن" over one line
// that says where the reader stands (surah, page, juz, hizb). A click opens
// the Quran search, which comes back to this reader with its result.
class ReaderSearchBar : public QAbstractButton {
public:
    ReaderSearchBar(QuranController& controller, std::function<void()> openSearch, QWidget* parent = nullptr);

    void setChrome(const MushafChrome& chrome);
    // The position parts, in order, before fitting.
    static QStringList positionParts(const QString& surahName, int page, int juz, int hizb);
    // How many leading parts of these widths, drawn one by one with `join`
    // between them, fit in `available`; at least one.
    static int fitCount(const QList<double>& widths, double join, double available);
    QString positionLine() const { return m_shown; }
    double pressScale() const { return m_pressScale; }
    // How many of the parts shown are drawn in the print's own lettering.
    int printedParts() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {80, 44}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    // A part of the position line as drawn: the surah and hizb names in the
    // print's lettering where its labels hold them, the juz in the names
    // font, else the text.
    struct LinePart {
        QString text;
        PrintLabelRef label;
        double labelScale = 0;
        QString juzGlyph;
    };
    void refresh();
    QFont titleFont() const;
    QFont lineFont() const;
    std::vector<LinePart> lineParts(const QString& surahName, int juz, int hizb) const;
    double partWidth(const LinePart& part) const;

    QuranController& m_ctrl;
    QColor m_text{0, 0, 0};
    QColor m_subtle{0, 0, 0, 140};
    QColor m_fill{0, 0, 0, 12};
    QColor m_border;
    QColor m_icon;
    QStringList m_parts;
    QString m_shown;
    // The press: down to 0.96 in 100 ms, back with a spring in 380 ms.
    QVariantAnimation* m_press = nullptr;
    double m_pressScale = 1.0;
    std::vector<LinePart> m_line;
    MushafPrintLabels* m_labels = nullptr;
    std::vector<Subscription> m_subscriptions;
};

// The walk through the search results while the reader shows one: previous,
// "i / N", next, and close. Nothing shows without a search cursor.
class ReaderSearchStepper : public QWidget {
public:
    explicit ReaderSearchStepper(QuranController& controller, QWidget* parent = nullptr);

    void setInk(const ReaderChromeInk& ink, double scale);
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* closeButton() const { return m_close; }
    QLabel* counter() const { return m_counter; }
    static constexpr int kFadeMs = 160;
    // Fades the stepper in or out; a faded stepper takes no clicks.
    void setActive(bool active);
    bool active() const { return m_active; }
    // Where the fade stands now (0 gone, 1 fully shown).
    double opacity() const;
    // The width that holds "N / N", so the counter keeps its width while
    // stepping.
    static int counterWidth(const QFont& font, int count);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    QuranController& m_ctrl;
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
    QAbstractButton* m_close;
    QLabel* m_counter;
    QWidget* m_divider;
    ReaderChromeInk m_ink{Qt::black, QColor(255, 255, 255, 200), QColor(0, 0, 0, 40)};
    double m_scale = 1;
    bool m_active = true;
    QVariantAnimation* m_fade = nullptr;
    std::vector<Subscription> m_subscriptions;
};
