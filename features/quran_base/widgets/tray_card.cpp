/*
 * Holds the makers of tray cards by kind and builds the frame a card is shown in. A card made by
 * the catalog goes with its host to the shell, whose constructor asks the card for its state and
 * full-screen action, lays out the header, and puts the one child of that state below it. The
 * shell reads the card's face only while it is built, so a card that changes needs a new shell.
 */
#include "features/quran_base/widgets/tray_card.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/text_colour.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>

namespace {

// The sentence of a card without a body: it opens the card full screen when
// tapped, and its text stays selectable.
class StateSentence : public QLabel {
public:
    StateSentence(std::function<void()> onTap, QWidget* parent) : QLabel(parent), m_onTap(std::move(onTap)) {
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The label handles the release first, so the selection is current in the check: a release
        // that leaves text selected was a drag to select, and only one without a selection opens
        // the card.
        QLabel::mouseReleaseEvent(e);
        if (m_onTap && !hasSelectedText()) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

// `layout` must not be null, as it is written without a check. The layout belongs to the returned
// widget, which has no owner yet when `parent` is null.
QWidget* trayCardColumn(QWidget* parent, QVBoxLayout** layout, int spacing) {
    auto* w = new QWidget(parent);
    w->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

void TrayCardCatalog::offer(const QString& kind, Make make) {
    // There is one entry for a kind: a second offer replaces the maker in its place instead of
    // adding another that make() would not reach.
    const auto it = std::find_if(m_makers.begin(), m_makers.end(), [&](const auto& m) { return m.first == kind; });
    if (it != m_makers.end())
        it->second = std::move(make);
    else
        m_makers.emplace_back(kind, std::move(make));
}

bool TrayCardCatalog::offers(const QString& kind) const {
    return std::any_of(m_makers.begin(), m_makers.end(), [&](const auto& m) { return m.first == kind; });
}

std::unique_ptr<TrayCard> TrayCardCatalog::make(const QString& kind, TrayCardHost& host) const {
    // An empty maker is passed over, so null can come back even for a kind that offers() knows.
    for (const auto& [name, make] : m_makers)
        if (name == kind && make) return make(host);
    return nullptr;
}

QString TrayCardShell::stateName(TrayCardState state) {
    switch (state) {
    case TrayCardState::loading:
        return QStringLiteral("loading");
    case TrayCardState::notInstalled:
        return QStringLiteral("notInstalled");
    case TrayCardState::none:
        return QStringLiteral("none");
    case TrayCardState::body:
        return QStringLiteral("body");
    }
    return {};
}

TrayCardShell::TrayCardShell(TrayCard& card, TrayCardHost& host, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tray-card-shell"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const TrayCardColours colours = host.colours();
    const TrayCardState state = card.state();
    const std::function<void()> expand = card.fullScreen();

    auto* head = new QWidget(this);
    head->setObjectName(QStringLiteral("tray-card-header"));
    head->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 6, 0, 2);
    row->setSpacing(6);
    if (QWidget* lead = card.headerLead(head)) {
        row->addWidget(lead, 1);
    } else {
        QLabel* title = host.label(card.title(), colours.text, 13, QFont::Black, head);
        title->setObjectName(QStringLiteral("tray-card-title"));
        row->addWidget(title, 1);
    }
    // Only an empty optional hides the number; a count of 0 is shown.
    if (const std::optional<int> count = card.count()) {
        QLabel* n = host.label(formatNumerals(QString::number(*count)), colours.muted, 12, QFont::Bold, head);
        n->setObjectName(QStringLiteral("tray-card-count"));
        row->addWidget(n);
    }
    row->addWidget(host.headerButtons(expand, head));
    column->addWidget(head);

    QVBoxLayout* l = nullptr;
    QWidget* inner = trayCardColumn(nullptr, &l, 0);
    if (state == TrayCardState::loading) {
        m_child = host.loadingFace(inner);
        l->addWidget(m_child, 1);
    } else if (state == TrayCardState::body) {
        m_child = card.body(inner);
        l->addWidget(m_child, 1);
    } else {
        // Not installed and none share this branch and the object name, such as
        // "tray-tafsir-none"; only the property set below tells them apart.
        QVBoxLayout* t = nullptr;
        QWidget* text = trayCardColumn(nullptr, &t, 0);
        auto* sentence = new StateSentence(expand, text);
        sentence->setObjectName(QStringLiteral("tray-%1-none").arg(card.kind()));
        sentence->setText(card.stateText());
        sentence->setWordWrap(true);
        sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = sentence->font();
        // At a text scale of 1.2 the font has 19.8 logical pixels (1.2 * 16.5).
        setLogicalPixelSize(f, StudyTextScale::current().value() * 16.5);
        f.setWeight(QFont::Medium);
        sentence->setFont(f);
        setTextColour(sentence, colours.muted);
        t->addWidget(sentence);
        t->addStretch();
        QScrollArea* scroll = host.bodyScroll(text, inner);
        scroll->setObjectName(QStringLiteral("tray-card-body"));
        l->addWidget(scroll, 1);
        m_child = sentence;
    }
    // The child is used without a check, so loadingFace() and body() must return a widget.
    m_child->setProperty("trayCardState", stateName(state));
    column->addWidget(host.bodyBox(inner, this), 1);
}
