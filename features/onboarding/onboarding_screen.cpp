/*
 * Shows a first-run flow as a strip of sliding pages under a top bar, with the flow object holding
 * the answers and the position. Clicks go to the flow; its changed signal runs
 * OnboardingScreen::refresh, which pushes state down into the pages and their copy panels, and its
 * pageRequested signal starts the slide. The slide reports back through handlePageChanged once
 * another step is nearer. Visibility has to be set before geometry, because the layout code asks
 * which widgets are shown to decide what takes up room. Pages are built on first visit, so an
 * entry in the page list can be null.
 */
#include "features/onboarding/onboarding_screen.h"

#include "core/l10n/app_language.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "features/onboarding/onboarding_widgets.h"
#include "platform/assets/asset_bundle.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace onboarding_layout;

namespace {

// Only the first pill carries the step's own icon; any pill after the second gets the hand, so the
// number of points is not limited here.
FaGlyph pillIcon(const OnboardingStep& step, int i) {
    if (i == 0) return step.icon;
    if (i == 1) return faRegular(0xF058);  // circled check
    return faSolid(0xF0A4);                // pointing hand
}

FaGlyph requestIcon(OnboardingAction action) {
    switch (action) {
    case OnboardingAction::location:
        return faSolid(0xF05B);  // crosshairs
    case OnboardingAction::alarm:
        return faSolid(0xF0F3);  // filled bell
    default:
        return faRegular(0xF0F3);  // outlined bell
    }
}

// The top bar's "Skip": a text button that Enter, Return and Space press.
class SkipButton : public QAbstractButton {
public:
    explicit SkipButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("onboarding-skip"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        // The 28 leaves 14 pixels on both sides of the centred text, which
        // OnboardingScreen::relayout counts on when it aligns the button. The font has to match
        // the one in paintEvent.
        return {qCeil(QFontMetricsF(interfaceFont(15, QFont::DemiBold)).horizontalAdvance(text())) + 28, 40};
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // animateClick shows the button pressed and emits clicked a moment later, so the
            // action does not run inside this handler.
            animateClick();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            p.setPen(QPen(QColor::fromRgba(AppColors::kAccentGold), 2));
            // A 2-pixel pen straddles its path, so the inset of 1 keeps the whole ring inside the
            // widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
        p.setFont(interfaceFont(15, QFont::DemiBold));
        p.setPen(AppColors::mutedText(this));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The product name, centred in the top bar.
class TopBarName : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = interfaceFont(17, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        p.setFont(f);
        p.setPen(AppTheme::of(this).onSurface);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Sabelune"));
    }
};

// Builds the same button for a page and for the footer, both wired to the flow's next step. The
// caller places it and keeps it current through refreshForward.
OnboardingButton* makeForward(OnboardingFlow* flow, QWidget* parent) {
    auto* b = new OnboardingButton(OnboardingButtonTone::primary, parent);
    b->setObjectName(QStringLiteral("onboarding-forward"));
    QObject::connect(b, &QAbstractButton::clicked, flow, &OnboardingFlow::next);
    return b;
}

void refreshForward(OnboardingButton* b, const OnboardingFlow& flow, Qt::LayoutDirection direction) {
    const onboarding::OnboardingTexts texts;
    b->setLabel(flow.isLast() ? texts.start() : texts.next());
    // The arrow points the way the text reads.
    b->setTrailingIcon(direction == Qt::RightToLeft ? faSolid(0xF060) : faSolid(0xF061));
    b->setState(flow.canContinue(), flow.finishing());
}

}  // namespace

// ----- OnboardingCopyPanel

OnboardingCopyPanel::OnboardingCopyPanel(OnboardingFlow* flow, int index, QWidget* parent)
    : QWidget(parent), m_flow(flow), m_index(index), m_kicker(new ClampedText(this)), m_title(new ClampedText(this)),
      m_body(new ClampedText(this)) {
    m_title->setObjectName(QStringLiteral("onboarding-title"));
    const OnboardingStep& step = flow->steps()[static_cast<std::size_t>(index)];
    for (int i = 0; i < step.points.size(); ++i)
        m_pills.push_back(new LearningPill(pillIcon(step, i), step.points[i], this));
    // Steps that ask for nothing get no choices, chip or status, so later code has to test
    // m_choices before it touches them.
    if (step.action != OnboardingAction::none) {
        m_choices = new QWidget(this);
        m_choices->setObjectName(QStringLiteral("choices"));
        m_primary = new OnboardingButton(OnboardingButtonTone::primary, m_choices);
        m_primary->setObjectName(QStringLiteral("onboarding-request"));
        m_secondary = new OnboardingButton(OnboardingButtonTone::secondary, m_choices);
        m_secondary->setObjectName(QStringLiteral("onboarding-decline"));
        const OnboardingAction action = step.action;
        // The action is captured by value, so the handlers do not depend on the step object, which
        // a language change can rebuild.
        connect(m_primary, &QAbstractButton::clicked, flow, [flow, action] { flow->request(action); });
        connect(m_secondary, &QAbstractButton::clicked, flow, [flow, action] { flow->decline(action); });
        m_chip = new PermissionResultChip(this);
        // Hidden explicitly because place() treats a child that was not hidden as shown and would
        // give the chip the choices' space.
        m_chip->hide();
        m_status = new StatusLine(this);
    }
}

// Reads the step, its state and its texts from the flow afresh, so it can be called after any
// change. Texts, fonts and visibility are settled first, since place() at the end measures them.
void OnboardingCopyPanel::refresh(const PageMetrics& metrics) {
    m_metrics = metrics;
    const OnboardingStep& step = m_flow->steps()[static_cast<std::size_t>(m_index)];
    const TextSizes sizes = textSizes(metrics);
    const QColor titleColor = AppTheme::of(this).onSurface;
    const QColor bodyColor = AppColors::mutedText(this);
    const QColor kickerColor = AppColors::accentInk(this);
    m_kicker->setStyle(interfaceFont(sizes.kicker, QFont::DemiBold), kickerColor, 1);
    m_kicker->setText(step.kicker);
    m_title->setStyle(interfaceFont(sizes.title, QFont::Bold), titleColor, sizes.titleLines, 1.08);
    m_title->setText(step.title);
    m_body->setStyle(interfaceFont(sizes.body), bodyColor, sizes.bodyLines, 1.12);
    m_body->setText(step.body);

    const PillSize pill = pillSize(metrics);
    const bool dark = AppColors::isDark(this);
    // The number of pills was fixed in the constructor, so a rebuilt step must still have at least
    // that many points.
    for (std::size_t i = 0; i < m_pills.size(); ++i) {
        // A language change rebuilds the texts; the pill keeps its place.
        auto* fresh = m_pills[i];
        if (fresh->text() != step.points[static_cast<int>(i)]) {
            fresh->deleteLater();
            fresh = new LearningPill(pillIcon(step, static_cast<int>(i)), step.points[static_cast<int>(i)], this);
            // A child created under a parent that is already visible stays hidden until it is
            // shown.
            fresh->show();
            m_pills[i] = fresh;
        }
        fresh->setLook(i == 0 ? titleColor : bodyColor, kickerColor, dark, pill.height, pill.maxTextWidth,
                       interfaceFont(metrics.compact ? 13 : 14, i == 0 ? QFont::DemiBold : QFont::Normal));
    }

    if (m_choices) {
        const OnboardingAction action = step.action;
        const PermissionState state = m_flow->state(action);
        const QString message = m_flow->message(action);
        const onboarding::OnboardingTexts texts;
        // Granted and skipped close the question and swap the buttons for the chip. Denied and
        // disabled do not, so the choices stay up with a status line below them.
        const bool answered = state == PermissionState::granted || state == PermissionState::skipped;
        const bool detecting = state == PermissionState::detecting;
        m_primary->setLabel(texts.primaryLabel(action));
        m_primary->setLeadingIcon(requestIcon(action));
        m_primary->setState(true, detecting);
        m_secondary->setLabel(texts.secondaryLabel(action));
        m_secondary->setState(!detecting, false);
        if (answered) {
            m_chip->setResult(texts.resultText(action, state, message), state == PermissionState::granted);
            // Refresh also runs on resizes and palette changes, so the entrance plays only when
            // the state differs from the one last shown. That is why m_shownState is updated after
            // this check.
            if (m_shownState != state) m_chip->playEntrance();
        }
        m_choices->setVisible(!answered);
        m_chip->setVisible(answered);
        const bool statusShown = state == PermissionState::denied || state == PermissionState::disabled || detecting ||
                                 (state == PermissionState::idle && !message.isEmpty());
        m_status->setStatus(statusShown ? texts.statusText(action, state, message, m_flow->locationSlow()) : QString(),
                            detecting);
        m_status->setVisible(statusShown);
        m_shownState = state;
    }
    updateGeometry();
    // Called directly because new texts can change the heights while the panel keeps its size, in
    // which case no resize event arrives.
    place(width(), true);
}

// Runs the same arithmetic as the real layout with apply off, so no child is moved and the
// measured height agrees with the placed one. The page uses it to reserve room for the panel.
int OnboardingCopyPanel::heightForWidth(int width) const {
    return const_cast<OnboardingCopyPanel*>(this)->place(width, false);
}

void OnboardingCopyPanel::resizeEvent(QResizeEvent*) { place(width(), true); }

// Walks down the panel with y as a running offset and returns the total height. Only the
// setGeometry calls may depend on apply, or measuring and placing would disagree.
int OnboardingCopyPanel::place(int width, bool apply) {
    int y = 0;
    auto put = [&](QWidget* w, int h, int x = 0, int wWidth = -1) {
        if (apply) w->setGeometry(placeFromStart(this, QRect(x, y, wWidth < 0 ? width : wWidth, h)));
    };
    const int kickerH = m_kicker->heightForWidth(width);
    put(m_kicker, kickerH);
    y += kickerH + 8;
    const int titleH = m_title->heightForWidth(width);
    put(m_title, titleH);
    y += titleH + 12;
    const int bodyH = m_body->heightForWidth(width);
    put(m_body, bodyH);
    y += bodyH + 18;

    // The pills wrap from the start side.
    int x = 0, rowH = 0;
    // With a width of 300 and pills 140, 120 and 100 wide, the second ends at 148 + 120 = 268 and
    // fits; the third would end at 276 + 100 = 376 and starts a new row. The x > 0 test keeps a
    // pill as wide as the panel from leaving an empty row above it.
    for (auto* pill : m_pills) {
        const QSize s = pill->sizeHint();
        const int w = std::min(s.width(), width);
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowH + 8;
            rowH = 0;
        }
        if (apply) pill->setGeometry(placeFromStart(this, QRect(x, y, w, s.height())));
        x += w + 8;
        rowH = std::max(rowH, s.height());
    }
    // Adds the last row, which the loop leaves open; with no pills this is 0.
    y += rowH;

    if (m_choices) {
        y += 24;
        // The chip and the choices take the same 56 pixels, so swapping one for the other leaves
        // the height unchanged.
        if (m_chip->isVisibleTo(this)) {
            put(m_chip, 56);
            y += 56;
        } else {
            put(m_choices, 56);
            if (apply) {
                const int gap = 10;
                // A width of 406 gives the primary button 396 * 5 / 9 = 220 and the secondary the
                // remaining 176. Pixels lost to the integer division go to the secondary, so the
                // row is filled.
                const int primaryW = (width - gap) * 5 / 9;
                m_primary->setGeometry(placeFromStart(m_choices, QRect(0, 0, primaryW, 56)));
                m_secondary->setGeometry(
                    placeFromStart(m_choices, QRect(primaryW + gap, 0, width - primaryW - gap, 56)));
            }
            y += 56;
        }
        if (m_status->isVisibleTo(this)) {
            y += 10;
            const int h = m_status->heightForWidth(width);
            put(m_status, h);
            y += h;
        }
    }
    return y;
}

// ----- OnboardingSetupPage

OnboardingSetupPage::OnboardingSetupPage(OnboardingFlow* flow, int index, const QImage& picture, QWidget* parent)
    : QWidget(parent), m_flow(flow), m_index(index), m_preview(new PhonePreview(this)),
      m_copy(new OnboardingCopyPanel(flow, index, this)), m_forward(makeForward(flow, this)),
      m_previewFade(new QGraphicsOpacityEffect(this)), m_copyFade(new QGraphicsOpacityEffect(this)) {
    setObjectName(QStringLiteral("onboarding-page-%1").arg(index));
    m_preview->setPicture(picture, flow->steps()[static_cast<std::size_t>(index)].icon);
    // A graphics effect serves one widget at a time, so preview and copy have one each although
    // they fade together.
    m_preview->setGraphicsEffect(m_previewFade);
    m_copy->setGraphicsEffect(m_copyFade);
    // The animation runs linearly from 0 to 1; applyEntrance derives the curves for fade, preview
    // and copy from that one number.
    m_enter.setDuration(kEntranceMs);
    m_enter.setStartValue(0.0);
    m_enter.setEndValue(1.0);
    connect(&m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyEntrance(v.toReal()); });
    applyEntrance(0);
}

void OnboardingSetupPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The entrance plays once per page object, so coming back to a page that the slide had hidden
    // does not replay it.
    if (m_entered) return;
    m_entered = true;
    // The entrance starts after the page's first frame.
    QPointer<OnboardingSetupPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->m_enter.start();
        },
        Qt::QueuedConnection);
}

// The metrics come first because the steps after them depend on the page size, and relayout comes
// last because it measures the copy with its new texts and fonts.
void OnboardingSetupPage::refresh() {
    m_metrics = pageMetrics(size());
    m_copy->refresh(m_metrics);
    refreshForward(m_forward, *m_flow, layoutDirection());
    relayout();
}

// A resize can cross a size class and change fonts and pill sizes, so a relayout alone would not
// be enough.
void OnboardingSetupPage::resizeEvent(QResizeEvent*) { refresh(); }

void OnboardingSetupPage::relayout() {
    const PageMetrics& m = m_metrics;
    const int margin = qRound(m.margin);
    const QRect inner = rect().adjusted(margin, 12, -margin, -margin);
    // The screen applies the same test to the same width for its footer, so the forward button
    // shows in one of the two places.
    const bool forwardHere = !showsFooter(m.contentWidth);
    m_forward->setVisible(forwardHere);
    // When the forward button sits here it counts as part of the copy block: a gap of 28 and a
    // height of 56.
    auto copyHeight = [&](int w) { return m_copy->heightForWidth(w) + (forwardHere ? 28 + 56 : 0); };

    if (m.twoColumn) {
        // The margin doubles as the gap between the columns. On a 1120 by 800 page the margin is
        // 48 and inner is 1024 wide, and the remaining 976 splits into 429 for the copy and 547
        // for the preview.
        const qreal columns = inner.width() - margin;
        const int copyColumn = qRound(columns * 0.44);
        const int previewColumn = inner.width() - margin - copyColumn;
        // Laid out at its own width; a narrower column gets a narrower copy.
        const int copyW = std::min(qRound(twoColumnCopyWidth(m)), copyColumn);
        // Capped so that the centring offset below cannot turn negative.
        const int copyH = std::min(copyHeight(copyW), inner.height());
        m_copyRect =
            QRect(inner.x() + (copyColumn - copyW) / 2, inner.y() + (inner.height() - copyH) / 2, copyW, copyH);
        const QSizeF p = previewSize(QSizeF(previewColumn, inner.height()), m.compact, true);
        const int px = inner.x() + copyColumn + margin;
        m_previewRect =
            QRect(px + qRound((previewColumn - p.width()) / 2), inner.y() + qRound((inner.height() - p.height()) / 2),
                  qRound(p.width()), qRound(p.height()));
    } else {
        const int copyW = m.wide ? std::min(qRound(kStackedCopyMaxWidth), inner.width()) : inner.width();
        const int copyH = copyHeight(copyW);
        // Stacked, the copy takes its full height at the bottom and the preview gets what is left
        // less 20, down to nothing. With an inner height of 664 and 300 of copy, that is 344.
        const int areaH = std::max(0, inner.height() - copyH - 20);
        const QSizeF p = previewSize(QSizeF(inner.width(), areaH), m.compact, false);
        m_previewRect = QRect(inner.x() + qRound((inner.width() - p.width()) / 2), inner.y(), qRound(p.width()),
                              qRound(p.height()));
        // QRect::bottom() is the last row inside the rectangle, so the + 1 makes the copy end
        // exactly on the inner edge.
        m_copyRect = QRect(inner.x() + (inner.width() - copyW) / 2, inner.bottom() + 1 - copyH, copyW, copyH);
    }
    // The rectangles above are resting positions; applyEntrance does the moving. Passing the
    // current progress lets a resize in mid-entrance carry on from the same point.
    applyEntrance(m_progress);
}

// Maps the progress, 0 to 1, to opacity and position. The fade is complete at 0.65, the copy
// starts moving at 0.1, and the preview moves over the whole span. At 1 both sit on their resting
// rectangles.
void OnboardingSetupPage::applyEntrance(qreal t) {
    m_progress = t;
    const qreal fade = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(std::min(1.0, t / 0.65));
    const qreal preview = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    const qreal copy = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp((t - 0.1) / 0.9, 0.0, 1.0));
    m_previewFade->setOpacity(fade);
    m_copyFade->setOpacity(fade);
    // Tests and renders that never run the event loop see the settled page.
    m_previewFade->setEnabled(fade < 1.0);
    m_copyFade->setEnabled(fade < 1.0);
    // The offset is a share of the height: a preview 500 high starts 35 pixels low.
    const int previewRise = qRound(m_previewRect.height() * 0.07 * (1 - preview));
    const int copyRise = qRound(m_copyRect.height() * 0.05 * (1 - copy));
    m_preview->setGeometry(placeFromStart(this, m_previewRect.translated(0, previewRise)));
    const QRect copyRect = m_copyRect.translated(0, copyRise);
    const bool forwardHere = m_forward->isVisibleTo(this);
    // m_copyRect spans the panel and the forward button, so the button's share is taken off again
    // here. The button follows the copy's movement but has no fade.
    const int panelH = copyRect.height() - (forwardHere ? 28 + 56 : 0);
    m_copy->setGeometry(placeFromStart(this, QRect(copyRect.x(), copyRect.y(), copyRect.width(), panelH)));
    if (forwardHere)
        m_forward->setGeometry(
            placeFromStart(this, QRect(copyRect.x(), copyRect.y() + panelH + 28, copyRect.width(), 56)));
}

// ----- OnboardingScreen

OnboardingScreen::OnboardingScreen(OnboardingServices services, const QVariant& routeArgument, QWidget* parent)
    : QWidget(parent), m_flow(new OnboardingFlow(std::move(services), routeArgument, !AppLanguage::isArabic(), this)),
      m_content(new QWidget(this)), m_topBar(new QWidget(m_content)), m_counter(new StepCounter(m_topBar)),
      m_name(new TopBarName(m_topBar)), m_skip(new SkipButton(m_topBar)), m_strip(new QWidget(m_content)),
      m_footer(new QWidget(m_content)), m_footerForward(makeForward(m_flow, m_footer)) {
    setObjectName(QStringLiteral("onboardingScreen"));
    setFocusPolicy(Qt::StrongFocus);
    connect(static_cast<QAbstractButton*>(m_skip), &QAbstractButton::clicked, m_flow, &OnboardingFlow::skip);

    // Every preview picture is read once, up front, so that pages show theirs
    // without a pause.
    for (const auto& step : m_flow->steps())
        m_pictures.emplace_back(AssetBundle::root().filePath(onboarding::onboardingAsset(step.asset)));
    m_pages.assign(static_cast<std::size_t>(m_flow->count()), nullptr);
    // Records the starting state, so that steps unlocked from the outset do not count as newly
    // unlocked in the first refresh.
    for (int i = 0; i < m_flow->count(); ++i) m_wasUnlocked.push_back(m_flow->unlocked(i));
    // If this changes the direction, Qt sends the change event at once and changeEvent runs
    // refresh, which reads m_pages and m_wasUnlocked. Both must be filled by now.
    setLayoutDirection(AppLanguage::uiDirection());

    m_slide.setDuration(kPageMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The offset is measured in pages: 1.25 means a quarter of the way from page 1 to page 2.
        m_offset = v.toReal();
        placePages();
        // The step in view changes once the slide is past half way.
        const int shown = qRound(m_offset);
        if (shown != m_flow->index()) m_flow->handlePageChanged(shown);
    });
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            // Pages are hidden only when a slide reaches its end. One that is cut short by stop()
            // does not emit finished, so its pages stay up for the slide that follows.
            if (m_pages[i] && int(i) != m_flow->index()) m_pages[i]->hide();
        }
        focusPreferred();
    });
    connect(m_flow, &OnboardingFlow::pageRequested, this, &OnboardingScreen::showPage);
    connect(m_flow, &OnboardingFlow::changed, this, &OnboardingScreen::refresh);
    m_language = AppLanguage::notifier().subscribe([this](const QString&) {
        setLayoutDirection(AppLanguage::uiDirection());
        m_flow->setEnglish(!AppLanguage::isArabic());
    });

    ensurePage(0);
    refresh();
}

OnboardingScreen::~OnboardingScreen() = default;

// Null means either an index out of range or a page not built yet; callers have to test for it.
OnboardingSetupPage* OnboardingScreen::page(int index) const {
    if (index < 0 || index >= int(m_pages.size())) return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

// Does not check the index, so callers must pass a valid one, as showPage does.
OnboardingSetupPage* OnboardingScreen::ensurePage(int index) {
    auto& slot = m_pages[static_cast<std::size_t>(index)];
    if (!slot) {
        slot = new OnboardingSetupPage(m_flow, index, m_pictures[static_cast<std::size_t>(index)], m_strip);
        slot->resize(m_strip->size());
        // Resizing a hidden widget puts off its resize event until it is shown, so the page is
        // refreshed by hand to be laid out before it appears.
        slot->refresh();
        slot->show();
    }
    return slot;
}

OnboardingButton* OnboardingScreen::visibleForward() const {
    if (footerShown()) return m_footerForward;
    auto* p = page(m_flow->index());
    return p ? p->forward() : nullptr;
}

// isHidden() reports the footer's own flag, so the answer is right even while the screen itself is
// not on show yet.
bool OnboardingScreen::footerShown() const { return !m_footer->isHidden(); }

void OnboardingScreen::showPage(int index) {
    if (index < 0 || index >= m_flow->count()) return;
    ensurePage(index)->show();
    m_slide.stop();
    // Starting from the current offset lets a new request take over a running slide without a
    // jump.
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(qreal(index));
    m_slide.start();
}

void OnboardingScreen::placePages() {
    const int w = m_strip->width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i]) continue;
        // With a width of 400 and an offset of 0.25, page 0 sits at -100 and page 1 at 300; right
        // to left, these become 100 and -300.
        const qreal shift = (qreal(i) - m_offset) * w;
        // The next step comes in from the end side.
        m_pages[i]->setGeometry(qRound(rtl ? -shift : shift), 0, w, m_strip->height());
    }
}

// Brings the whole screen in line with the flow. The skip text is set before relayout, which sizes
// that button from its text.
void OnboardingScreen::refresh() {
    const onboarding::OnboardingTexts texts;
    static_cast<QAbstractButton*>(m_skip)->setText(texts.skip());
    m_skip->setAccessibleName(texts.skip());
    m_skip->setVisible(m_flow->skipOffered());
    m_counter->setStep(m_flow->index(), m_flow->count(), m_flow->english());
    refreshForward(m_footerForward, *m_flow, layoutDirection());
    for (auto* p : m_pages) {
        if (p) p->refresh();
    }
    relayout();

    // A step that has just been answered hands the keyboard to "Next".
    bool newlyUnlocked = false;
    for (int i = 0; i < m_flow->count(); ++i) {
        // Compared with the previous refresh, so that an unlock moves the focus once and later
        // refreshes leave it alone.
        if (m_flow->unlocked(i) && !m_wasUnlocked[static_cast<std::size_t>(i)]) newlyUnlocked = i == m_flow->index();
        m_wasUnlocked[static_cast<std::size_t>(i)] = m_flow->unlocked(i);
    }
    // An answer of the step in view also puts the keyboard back on its
    // choices (a search in progress disables them).
    const PermissionState state = m_flow->state(m_flow->current().action);
    // Only the state is compared, so moving to a step whose state differs from the last one also
    // counts.
    const bool answered = state != m_shownState;
    m_shownState = state;
    QWidget* focused = focusWidget();
    // Focus that sits on a usable child is otherwise left where the user put it. During a slide
    // nothing is focused here; the finished handler does it when the page has settled.
    if (newlyUnlocked || answered || !focused || focused == this || !focused->isVisibleTo(this) ||
        !focused->isEnabled()) {
        if (m_slide.state() != QAbstractAnimation::Running) focusPreferred();
    }
    update();
}

// Prefers the forward button once the step allows going on, then the primary choice, then the
// secondary. Failing those, the screen takes the focus itself, so that Escape still reaches
// keyPressEvent.
void OnboardingScreen::focusPreferred() {
    if (!isVisible()) return;
    OnboardingSetupPage* p = page(m_flow->index());
    OnboardingButton* forward = visibleForward();
    QWidget* target = nullptr;
    if (forward && m_flow->canContinue())
        target = forward;
    else if (p && p->copy()->primary() && p->copy()->primary()->isVisibleTo(this) && p->copy()->primary()->isEnabled())
        target = p->copy()->primary();
    else if (p && p->copy()->secondary() && p->copy()->secondary()->isVisibleTo(this) &&
             p->copy()->secondary()->isEnabled())
        target = p->copy()->secondary();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void OnboardingScreen::relayout() {
    const int contentW = std::min(width(), int(kMaxContentWidth));
    m_content->setGeometry((width() - contentW) / 2, 0, contentW, height());
    const int barH = int(kTopBarHeight);
    m_topBar->setGeometry(0, 0, contentW, barH);
    const int side = contentW >= kWideFrom ? 48 : 20;
    m_counter->setGeometry(placeFromStart(m_topBar, QRect(side, (barH - 8) / 2, 84, 8)));
    // Centred on the content and not between its neighbours, so the name stays put when the skip
    // button changes width or disappears.
    m_name->setGeometry(contentW / 2 - 90, 0, 180, barH);
    const QSize skip = m_skip->sizeHint();
    // The 14 pushes the button's inner padding into the margin, so that the end of its text, not
    // of its box, lines up with the side distance.
    m_skip->setGeometry(placeFromStart(
        m_topBar, QRect(contentW - side - skip.width() + 14, (barH - skip.height()) / 2, skip.width(), skip.height())));
    const bool footer = showsFooter(contentW);
    m_footer->setVisible(footer);
    // The button's 56, with 12 above it and 24 below. The strip gets the height that remains, held
    // at 0 for very low windows.
    const int footerH = footer ? 56 + 24 + 12 : 0;
    m_strip->setGeometry(0, barH, contentW, std::max(0, height() - barH - footerH));
    if (footer) {
        m_footer->setGeometry(0, height() - footerH, contentW, footerH);
        m_footerForward->setGeometry(24, 12, contentW - 48, 56);
    }
    placePages();
}

// The pages need no refresh here: when relayout changes their size, their own resize events do it.
void OnboardingScreen::resizeEvent(QResizeEvent*) { relayout(); }

void OnboardingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QPointer<OnboardingScreen> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // Runs on a later pass of the event loop, after the show has finished; the pointer
            // covers a screen destroyed in between.
            if (self) self->focusPreferred();
        },
        Qt::QueuedConnection);
}

void OnboardingScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (m_flow->skipOffered()) m_flow->skip();
        // Accepted even when skipping is not offered, so Escape does not travel on to a parent
        // widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours and directions are handed to the children as values during refresh, so a change of
    // either has to run it again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) refresh();
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the full width, including the strips beside the content on windows wider than its cap.
    p.fillRect(rect(), AppTheme::of(this).scaffoldBackground);
}
