#pragma once

#include "features/study_tools/study_widgets.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Pieces the corpus pages share.

inline const QColor kCorpusRootsAccent = QColor::fromRgb(0x3F7FB0);
inline const QColor kCorpusNamesAccent = QColor::fromRgb(0x9B6B3F);
inline const QColor kCorpusNahwAccent = QColor::fromRgb(0x4F8F5F);

// Counts in words, digits as the settings say: places, ayahs, surahs.
QString corpusPlaceCount(qint64 n);
QString corpusAyahCount(qint64 n);
QString corpusSurahCount(qint64 n);

// The tappable card of a root or a name: a title (Quran text or the
// interface font) over a subtitle, each on one line.
class CorpusTile : public StudyTapCard {
    Q_OBJECT

public:
    CorpusTile(const QString& title, const QString& subtitle, bool quranTitle, std::function<void()> action,
               const QWidget* context, QWidget* parent = nullptr);
};

// Tiles in columns at most `maxTileWidth` wide, each `tileHeight` high,
// 8 apart both ways.
class CorpusGrid : public QWidget {
    Q_OBJECT

public:
    CorpusGrid(QList<QWidget*> tiles, int maxTileWidth, int tileHeight = 74, QWidget* parent = nullptr);
    int columns() const { return columnsFor(width()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int columnsFor(int width) const;
    QList<QWidget*> m_tiles;
    int m_maxWidth, m_height;
};

// The credit of the corpus; a click opens the corpus's public page.
class CorpusCredit : public QWidget {
    Q_OBJECT

public:
    static QString text();
    static QString address();
    explicit CorpusCredit(qreal fontSize = 11, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
};

// A card that says which content is not on this computer and what it means
// for the page: a title, the reason, and the file the program looks for.
QWidget* studyMissingNotice(const QString& title, const QString& body, const QWidget* context);

// The notice of the corpus when its last open failed; null when it is open.
QWidget* corpusMissingNotice(const QWidget* context);
