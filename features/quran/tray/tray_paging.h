#pragma once

#include <QHash>

#include <optional>

// The tray's paging: the card the carousel rests on and the heights the
// cards were fitted to (a card asks for the height its content wants,
// within the layout's limits). The heights hold until the tray forgets them
// (another ayah, another text size) or a card fits its room again.
class TrayPaging {
public:
    int current() const { return m_current; }
    // The carousel came to rest on `page`; false when it was already there.
    bool arrive(int page);
    void setCurrent(int page) { m_current = page; }

    const QHash<int, double>& fitted() const { return m_fitted; }
    std::optional<double> fittedFor(int page) const;
    void forget() { m_fitted.clear(); }

    // What the all-tools card asks for: the height that shows its whole list
    // (`overflow` is what the list lacks, or has to spare), within `limit`.
    static double allToolsHeight(double detailHeight, double overflow, double limit);
    // The padding around a card's body and the height of one of its lines:
    // the tafsir reads larger and looser than the other cards.
    struct BodyLine {
        double padding;
        double lineHeight;
    };
    static BodyLine bodyLine(bool tafsir, double studyScale);
    // What a tool's card asks for: enough to show five lines of its body,
    // within `limit`; none when it already shows them or cannot grow.
    static std::optional<double> toolHeight(double detailHeight, BodyLine line, double bodyHeight,
                                            std::optional<double> limit);

    // Keeps the height asked for `page` (none: the card fits its room);
    // true when the layout changes with it.
    bool fit(int page, std::optional<double> height, double detailHeight);

private:
    int m_current = 0;
    QHash<int, double> m_fitted;
};
