/*
 * Builds the release notes sheet in two views held by one flag: the release it was opened with, or
 * an archive of the earlier ones. The list and the buttons are rebuilt from that flag, so a switch
 * of view sets it first and then rebuilds both. The list changes at once, while the buttons follow
 * through the event loop because the switch is started by one of them. The primary button either
 * returns to the opening release or calls the done callback.
 */
#include "features/whats_new/whats_new_sheet.h"

#include "features/whats_new/notice_accessible.h"
#include "features/whats_new/notice_sheet_paint.h"
#include "ui/widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A release's label on a soft stadium of the accent, drawn left to right.
class VersionPill : public QLabel {
public:
    VersionPill(const WhatsNewTheme& theme, const QString& text, QWidget* parent = nullptr)
        : QLabel(text, parent), m_accent(theme.accent) {
        setFont(notice_paint::styleFont(theme, 13, QFont::DemiBold));
        setLayoutDirection(Qt::LeftToRight);
        setContentsMargins(14, 5, 14, 5);
        setTextColour(this, theme.accentText);
        // Maximum keeps the pill from growing wider than its text and margins.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, notice_paint::faded(m_accent, 0.1));
        g.setColorAt(1, notice_paint::faded(m_accent, 0.2));
        // Half the height as the radius makes both ends full half circles.
        const qreal r = height() / 2.0;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r, r);
        p.fillPath(path, g);
        // The label opens its own painter on this widget, and two may not be active on it at once.
        // The text is drawn second so that it lies over the fill.
        p.end();
        QLabel::paintEvent(e);
    }

private:
    QColor m_accent;
};

}  // namespace

// Without a release the sheet opens as the archive. That test reads the member, since the
// parameter has been moved from by then.
WhatsNewSheet::WhatsNewSheet(WhatsNewTheme theme, std::optional<WhatsNewRelease> release,
                             QList<WhatsNewRelease> earlier, std::function<void()> done,
                             SheetScrollController* controller, QWidget* parent)
    : NoticeSheetFrame(std::move(theme), controller, true, parent), m_release(std::move(release)),
      m_earlier(std::move(earlier)), m_done(std::move(done)), m_archive(!m_release) {
    setObjectName(QStringLiteral("whatsNewSheet"));
    list()->setObjectName(QStringLiteral("whatsNewList"));
    // Release notes stand closer together than a notice's rows, with more
    // room under the last item.
    setRowSpacing(8, 40);
    setListFade(32);
    rebuildList();
    rebuildButtons();
    // The notes move from the moment they are built, not only once shown.
    applyMotionRule();
}

WhatsNewSheet::~WhatsNewSheet() = default;

void WhatsNewSheet::rebuildList() {
    const WhatsNewTheme& t = theme();
    QList<QWidget*> children;
    // The release is tested as well as the flag because this branch dereferences it.
    if (!m_archive && m_release) {
        children << appIconRow(t);
        QLabel* title = label(t, t.strings.whatsNewTitle, 26, QFont::Bold, t.titleText, false, true);
        notice_accessible::markHeading(title);
        title->setAlignment(Qt::AlignCenter);
        title->setObjectName(QStringLiteral("whatsNewTitle"));
        children << title;
        QLabel* version = label(t, t.format(t.strings.versionPrefix + QLatin1Char(' ') + m_release->label()), 14,
                                QFont::DemiBold, t.accentText, false);
        version->setAlignment(Qt::AlignCenter);
        version->setObjectName(QStringLiteral("whatsNewVersion"));
        children << version;
        for (const WhatsNewItem& item : m_release->items) children << itemRow(t, item, ItemStyle::releaseNote);
    } else {
        QLabel* title = label(t, t.strings.archiveTitle, 24, QFont::Bold, t.titleText, false, true);
        notice_accessible::markHeading(title);
        title->setObjectName(QStringLiteral("whatsNewTitle"));
        children << title;
        // The heading stays above this line, so an archive without releases still shows a titled
        // sheet.
        if (m_earlier.isEmpty()) {
            QLabel* empty = label(t, t.strings.emptyArchive, 15, QFont::Normal, t.bodyText, false);
            empty->setObjectName(QStringLiteral("whatsNewEmpty"));
            children << empty;
        }
        for (const WhatsNewRelease& release : m_earlier) {
            auto* pillLine = new QWidget;
            auto* line = new QHBoxLayout(pillLine);
            line->setContentsMargins(0, 12, 0, 2);
            auto* pill = new VersionPill(t, t.format(release.label()));
            pill->setObjectName(QStringLiteral("whatsNewPill"));
            line->addWidget(pill);
            // Takes up the rest of the row, which leaves the pill at the leading edge.
            line->addStretch();
            children << pillLine;
            for (const WhatsNewItem& item : release.items) children << itemRow(t, item, ItemStyle::releaseNote);
        }
    }
    setRows(children);
}

void WhatsNewSheet::rebuildButtons() {
    clearButtons();
    // The old button has just been cleared, and the archive view makes no new one, so the pointer
    // must not keep its address.
    m_earlierButton = nullptr;
    const WhatsNewTheme& t = theme();
    // Offered only where there is something to open: not in the archive itself, nor when no
    // earlier release exists.
    if (!m_archive && !m_earlier.isEmpty()) {
        QAbstractButton* button = NoticeSheetFrame::button(t, QStringLiteral("releaseOutlined"), t.strings.showEarlier);
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button->setObjectName(QStringLiteral("whatsNewEarlier"));
        connect(button, &QAbstractButton::clicked, this, [this] { showArchive(true); });
        buttonColumn()->addWidget(button, 0, Qt::AlignHCenter);
        m_earlierButton = button;
    }
    QAbstractButton* primary = NoticeSheetFrame::button(t, QStringLiteral("releasePrimary"),
                                                        m_archive ? t.strings.back : t.strings.continueLabel);
    primary->setObjectName(QStringLiteral("whatsNewPrimary"));
    connect(primary, &QAbstractButton::clicked, this, [this] { onPrimary(); });
    buttonColumn()->addWidget(primary);
    m_primary = primary;
}

void WhatsNewSheet::onPrimary() {
    // Back from the earlier releases to the release the sheet opened with;
    // otherwise the sheet is done.
    if (m_archive && m_release) {
        showArchive(false);
        return;
    }
    // The callback may be empty; the click then does nothing.
    if (m_done) m_done();
}

void WhatsNewSheet::showArchive(bool archive) {
    // Set before the rebuilds, as both read it to choose what they make.
    m_archive = archive;
    rebuildList();
    // The button that was clicked goes after its handler returns.
    QMetaObject::invokeMethod(
        this, [this] { rebuildButtons(); }, Qt::QueuedConnection);
    // Runs after the list has its new rows, so that those rows enter and not the replaced ones.
    replayEntrance();
}
