/*
 * Builds the parts that the study room's tray cards have in common, so each card supplies only its
 * heading, state and content. A card turns its load into a state with stateOf, and stateFace then
 * gives the spinner, a sentence, or null when the card should build its own body. The other
 * helpers make the pieces of such a body and take colours and labels from the host. The note
 * context and the full-screen action keep a bare pointer to the host, so neither may be used after
 * it is gone.
 */
#include "features/study_cards/study_tray_kit.h"

#include "core/quran/ayah_number_maps.h"
#include "core/services/study_text_scale.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/color_contrast.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

// The heading goes in first at its own height, and the stretch of 1 gives the body the height that
// is left.
bool StudyTrayCard::layOut(QVBoxLayout* column, QWidget* card) {
    column->addWidget(host().heading(heading(card), card));
    column->addWidget(body(card), 1);
    return true;
}

StudyTapBox::StudyTapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

// QWidget ignores a press by default, which would hand it on to the parent. Accepting it keeps the
// tap here, so the matching release arrives at this box.
void StudyTapBox::mousePressEvent(QMouseEvent* e) { e->accept(); }

// The action runs on release, and only for the left button inside the box, so a press can be
// called off by dragging out of it. An empty action is skipped.
void StudyTapBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

namespace study_tray {

// The order of the tests matters. A running load wins over content already there, and content wins
// over a missing store, so a card that has something to show from one store keeps its body:
// missing with has set gives body, missing without it gives notInstalled.
TrayCardState stateOf(const TrayCardLoad& load, bool has) {
    if (load.loading) return TrayCardState::loading;
    if (has) return TrayCardState::body;
    return load.missing ? TrayCardState::notInstalled : TrayCardState::none;
}

// Only notInstalled gets the feature's text. Any other state, loading and body included, gives the
// `none` sentence, so the caller has to decide whether a sentence is shown at all.
QString sentenceOf(TrayCardState state, BrowseFeature feature, const char* none) {
    return state == TrayCardState::notInstalled ? browseFeatureNotInstalledText(feature)
                                                : QCoreApplication::translate("AyahTrayCards", none);
}

// A null result means the card has content and the caller must build the body itself. The state is
// read once, so both tests judge the same value.
QWidget* stateFace(TrayCardHost& host, const TrayCard& card, FaGlyph icon, QWidget* parent) {
    const TrayCardState state = card.state();
    if (state == TrayCardState::loading) return host.loadingFace(parent);
    if (state == TrayCardState::body) return nullptr;
    return emptyFace(host, icon, card.stateText(), parent);
}

QWidget* emptyFace(TrayCardHost& host, FaGlyph icon, const QString& message, QWidget* parent) {
    const TrayCardColours colours = host.colours();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-empty"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    l->setSpacing(10);
    l->addWidget(new FaIcon(icon, 22, withOpacity(colours.muted, 0.4), box), 0, Qt::AlignHCenter);
    // This label carries the card's sentence and its object name is how the tests find it, so a
    // rename must be made there too.
    QLabel* text = host.label(message, colours.muted, 12.5, QFont::Normal, box);
    text->setObjectName(QStringLiteral("tray-card-empty-text"));
    text->setAlignment(Qt::AlignCenter);
    l->addWidget(text);
    return box;
}

// Unlike emptyFace it names the material in a bold title and adds a fainter hint below.
QWidget* unavailableFace(TrayCardHost& host, FaGlyph icon, const QString& name, QWidget* parent) {
    const TrayCardColours colours = host.colours();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-unavailable"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    l->setSpacing(8);
    l->addWidget(new FaIcon(icon, 22, withOpacity(colours.muted, 0.4), box), 0, Qt::AlignHCenter);
    // The name is put in after the translation, so a translated sentence can place it wherever its
    // grammar needs it.
    QLabel* title = host.label(QCoreApplication::translate("AyahTrayCards", "بيانات %1 غير متوفرة بعد").arg(name),
                               colours.text, 13, QFont::Bold, box);
    title->setObjectName(QStringLiteral("tray-card-unavailable-title"));
    title->setAlignment(Qt::AlignCenter);
    l->addWidget(title);
    QLabel* hint = host.label(QCoreApplication::translate("AyahTrayCards", "قد يتوفر في تحديث قادم للتطبيق."),
                              colours.muted, 11.5, QFont::Normal, box);
    hint->setAlignment(Qt::AlignCenter);
    l->addWidget(hint);
    return box;
}

QWidget* talksLabel(TrayCardHost& host, QWidget* parent) {
    QLabel* talks = host.label(QCoreApplication::translate("AyahTrayCards", "مقاطع مرئية"), host.colours().muted, 11.5,
                               QFont::ExtraBold, parent);
    talks->setObjectName(QStringLiteral("tray-talks-label"));
    return talks;
}

// `layout` must not be null: it receives the column's layout, which the returned widget owns, so
// the caller can add rows to it.
QWidget* stack(QWidget* parent, QVBoxLayout** layout, int spacing, QMargins margins) {
    auto* w = new QWidget(parent);
    w->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margins);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

// The scale goes into both the letters and the line box, so they grow together. A style of size 16
// and height 1.8 at scale 1.5 gets a line box of 16 * 1.8 * 1.5 = 43.2.
QLabel* studyText(const QString& text, const AppTextStyle& style, qreal scale, bool selectable) {
    return browseRichLabel(browseBlock(browseSpan(text, style, scale), style.size * style.height * scale), true,
                           selectable);
}

// Without an action the chip is still a button but looks and acts like a label: arrow cursor, no
// keyboard focus and a border at 0.15 opacity instead of 0.4.
QPushButton* chip(const QString& text, QColor colour, qreal size, std::function<void()> onTap, QWidget* parent,
                  qreal tint) {
    auto* c = new QPushButton(text, parent);
    c->setObjectName(QStringLiteral("tray-chip"));
    c->setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    c->setFocusPolicy(onTap ? Qt::StrongFocus : Qt::NoFocus);
    // Each arg call fills the lowest placeholders still open, so the order of the calls must
    // follow the numbers. HexArgb keeps the alpha, which a plain name() would drop, leaving the
    // tint and border solid.
    c->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:9px;padding:2px 8px;"
                                    "font-size:%2px;font-weight:700;background:%3;color:%4;}")
                         .arg(withOpacity(colour, onTap ? 0.4 : 0.15).name(QColor::HexArgb))
                         .arg(size, 0, 'f', 1)
                         .arg(withOpacity(colour, tint).name(QColor::HexArgb), colour.name(QColor::HexArgb)));
    if (onTap) QObject::connect(c, &QPushButton::clicked, c, [onTap] { onTap(); });
    return c;
}

BrowseBox* accentBox(QColor accent, qreal fill, qreal border, QWidget* parent, qreal radius) {
    auto* box = new BrowseBox(withOpacity(accent, fill), radius, withOpacity(accent, border), parent);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// Gives null for an empty text, so a caller must allow for a header without a count.
QWidget* countLabel(TrayCardHost& host, const QString& text, QWidget* parent) {
    if (text.isEmpty()) return nullptr;
    QLabel* l = host.label(text, host.colours().muted, 10.5, QFont::Normal, parent, false);
    l->setObjectName(QStringLiteral("tray-card-count"));
    return l;
}

QScrollArea* cardBody(TrayCardHost& host, QWidget* body, QWidget* parent) {
    QScrollArea* scroll = host.bodyScroll(body, parent);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    return scroll;
}

// The colours, scale and ayah are read at the time of the call. A context made before the tray
// moves on still describes the old ayah, so it is to be made anew with each body.
StudyNoteContext noteContext(TrayCardHost& host, QColor accent) {
    const TrayCardColours colours = host.colours();
    StudyNoteContext c;
    c.accent = accent;
    c.text = colours.text;
    c.muted = colours.muted;
    c.scale = StudyTextScale::current().value();
    c.surah = host.surah();
    c.hafsAyahs = wordAyahNumbersForQalun(host.surah(), host.ayah());
    TrayCardHost* tray = &host;
    c.surahName = [tray](int s) { return tray->surahName(s); };
    c.openAyah = [tray](int s, int a) { tray->openAyah(s, a); };
    return c;
}

// The empty function returned for no sections tests as false, which is how a card says it has
// nothing to read full screen. Otherwise the sections are captured by value, so the reader opens
// what the card held when this was called.
std::function<void()> readerOf(TrayCardHost& host, FaGlyph icon, QList<TrayCardSection> sections,
                               const QString& title) {
    if (sections.isEmpty()) return {};
    TrayCardHost* tray = &host;
    return [tray, icon, sections, title] { tray->openReader(icon, sections, title, std::nullopt); };
}

}  // namespace study_tray
