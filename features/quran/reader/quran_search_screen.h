#pragma once

#include "data/quran/quran_models.h"
#include "data/quran/search/quran_verse_search.h"
#include "ui/widgets/fa_glyph.h"
#include "platform/base/observable.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPixmap;
class QScrollArea;
class QVBoxLayout;
class QuranController;
class SolidChromeIconButton;

// The Quran search over the whole text: the user types, the verses that
// hold the words are listed with the matched letters highlighted, near
// written forms are offered when the word is not in the Quran as typed, and
// a chosen verse opens at its place in the mushaf. The search itself and its
// answers belong to the reading-position controller; this screen only asks
// and shows.
class QuranSearchScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDebounceMs = 180;
    static constexpr int kBodyCrossMs = 220;
    static constexpr int kClearFadeMs = 160;
    static constexpr int kPressMs = 130;
    static constexpr int kBackButtonSize = 40;
    static constexpr int kTopFadePx = 18;

    // `openReader` replaces this route by the reader; the reader's own search
    // bar asks with {"returnToReader": true}, and then the screen goes back
    // instead.
    QuranSearchScreen(const QVariant& arguments, std::function<void()> openReader, QWidget* parent = nullptr);
    ~QuranSearchScreen() override;

    bool returnsToReader() const { return m_returnToReader; }
    QLineEdit* field() const { return m_field; }
    // Which body shows now: "search-loading", "search-empty",
    // "search-short-<text>", "search-results-<text>" or
    // "search-no-results-<text>".
    QString bodyKey() const { return m_bodyKey; }
    // Whether a change of body is still crossing over the one before.
    bool bodyCrossing() const;
    bool pending() const { return m_debounce.isActive(); }
    // The near form whose verses are listed, when one is.
    std::optional<QString> selectedNearForm() const;
    // Picks or drops a near form as a tap on its chip does.
    void toggleNearForm(const QString& form);
    // Opens the verse of a result list as a tap on its tile does: `nearGroup`
    // is false for the verse results, true for the chosen near form's verses.
    void openVerse(bool nearGroup, int index);
    // Submits the field as the keyboard's search key does.
    void submit();

    // The text of a verse split into plain and highlighted pieces: the
    // ranges given, else the matches of the query. Ranges are clamped to the
    // text, sorted and overlaps trimmed; nothing is emitted when no range
    // survives.
    struct Piece {
        QString text;
        bool highlighted = false;
        bool operator==(const Piece&) const = default;
    };
    static QList<Piece> highlightPieces(const QString& text, const QString& query,
                                        std::optional<QList<std::pair<int, int>>> ranges);
    // Every run of characters other than the two spaces whose text is one of
    // `forms`.
    static QList<std::pair<int, int>> wordRanges(const QString& text, const QSet<QString>& forms);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void queueSearch();
    void runSearch(const QString& text);
    void rebuild();
    void addMoreTiles();
    QWidget* buildResults(const QString& trimmed);
    QWidget* buildState(FaGlyph icon, const QString& title, const QString& body);
    QWidget* buildTile(const VerseModel& verse, const QString& query, std::optional<QList<std::pair<int, int>>> ranges,
                       bool nearGroup, int index);
    QString trimmedText() const;
    void crossBodies(const QPixmap& before);
    void fadeClear(bool shown);
    void pressField(bool pressed);

    QuranController& m_ctrl;
    std::function<void()> m_openReader;
    bool m_returnToReader = false;
    QLineEdit* m_field = nullptr;
    SolidChromeIconButton* m_clear = nullptr;
    QWidget* m_fieldBox = nullptr;
    QPointer<QVariantAnimation> m_bodyCross;
    QVariantAnimation* m_clearFade = nullptr;
    QVariantAnimation* m_press = nullptr;
    qreal m_pressed = 0;
    QScrollArea* m_scroll = nullptr;
    QTimer m_debounce;
    QString m_bodyKey;
    std::optional<QString> m_chosenNear;
    QString m_chosenFor;
    bool m_chosenSet = false;
    bool m_shownOnce = false;

    // The tiles still to build as the list scrolls.
    struct LazyTile {
        VerseModel verse;
        std::optional<QList<std::pair<int, int>>> ranges;
        bool nearGroup = false;
        int index = 0;
        std::optional<QString> heading;  // a sub-heading placed before the tile
        int headingCount = 0;
    };
    QList<LazyTile> m_lazy;
    QVBoxLayout* m_listLayout = nullptr;
    QString m_listQuery;

    std::vector<Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
