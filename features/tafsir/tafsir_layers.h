#pragma once

#include <QWidget>

// The layers the tafsir views lay over their content.
namespace tafsir_ui {

// A bar in the page colour that fades out towards the content: opaque at
// its outer edge, 94 % at seven tenths, clear at the inner edge.
class FadeBand : public QWidget {
public:
    FadeBand(bool fromTop, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_fromTop;
};

// The page colour at 60 % with a gold spinner, over everything while a
// book is being read; it takes all input.
class BusyLayer : public QWidget {
public:
    BusyLayer(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace tafsir_ui
