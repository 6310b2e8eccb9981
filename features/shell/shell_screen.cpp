/*
 * Lays out the page stack and the sidebar in one row and keeps both in step with a single page
 * index. Sidebar taps, keyboard commands and the registered tab service all end in
 * applyPageIndex(), which updates the stack and then the sidebar. Index and collapse changes
 * adjust the existing sidebar, while a change of language or of dark mode builds a new one and
 * swaps it in. Navigation, adhan and start-up work leave through the hooks, each tested before it
 * is called.
 */
#include "features/shell/shell_screen.h"

#include "core/navigation/navigator.h"

#include "core/l10n/app_language.h"
#include "ui/layout/adaptive_lane.h"
#include "core/services/registry.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/native_view_guard.h"
#include "features/shell/desktop_command_keys.h"
#include "features/shell/desktop_reader_commands.h"
#include "features/shell/shell_tab_index_service.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>

namespace {

struct PageInfo {
    const char* name;
    FaGlyph icon;
};

// The position in this table is the page index used by the stack, the sidebar and buildPage, so
// reordering rows renumbers the pages. The macro only marks the names for translation; pageLabel()
// looks them up at each call, which lets them follow a language change. Its context must stay
// equal to the class name that tr() uses.
const PageInfo kPages[ShellScreen::kPageCount] = {
    {QT_TRANSLATE_NOOP("ShellScreen", "الرئيسية"), faRegular(0xF015)},
    {QT_TRANSLATE_NOOP("ShellScreen", "القرآن"), faSolid(0xF687)},
    {QT_TRANSLATE_NOOP("ShellScreen", "الأذكار"), faRegular(0xF186)},
    {QT_TRANSLATE_NOOP("ShellScreen", "التقويم"), faRegular(0xF073)},
    {QT_TRANSLATE_NOOP("ShellScreen", "المكتبة"), faSolid(0xF518)},
};

QColor sidebarBackground(const AppTheme& theme) {
    if (!theme.dark) return Qt::white;
    return theme.trueBlack ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18);
}

QColor pageBackground(const AppTheme& theme) {
    if (!theme.dark) return QColor(0xF7, 0xF5, 0xF0);
    return theme.trueBlack ? QColor(0, 0, 0) : QColor(0x15, 0x13, 0x0F);
}

}  // namespace

// The index is not checked here, so callers must keep it between 0 and kPageCount - 1.
QString ShellScreen::pageLabel(int index) { return tr(kPages[index].name); }

QList<DesktopSidebarDestination> ShellScreen::destinations() {
    QList<DesktopSidebarDestination> out;
    // Hints count from one: page 0 shows Ctrl+1 and page 4 shows Ctrl+5.
    for (int i = 0; i < kPageCount; ++i) {
        // Isolated left to right so the hint reads "Ctrl+1" inside Arabic.
        const QString hint = QChar(0x2066) + QStringLiteral("Ctrl+%1").arg(i + 1) + QChar(0x2069);
        out.append({kPages[i].icon, pageLabel(i), hint});
    }
    return out;
}

ShellScreen::ShellScreen(Hooks hooks, QWidget* parent) : QWidget(parent), m_hooks(std::move(hooks)) {
    // Positions in the frame are physical: content on the left, sidebar on
    // the right; the pages themselves are right to left.
    setLayoutDirection(Qt::LeftToRight);
    // Remembered so that changeEvent() can tell a real switch of dark mode from other palette
    // changes.
    m_dark = AppTheme::of(this).dark;

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_pages = new QStackedWidget;
    m_pages->setLayoutDirection(Qt::RightToLeft);
    m_english = !AppLanguage::isArabic();
    for (int i = 0; i < kPageCount; ++i) {
        // Both a missing hook and a null result lead to the placeholder, so the stack gets a
        // widget at every index and page(i) matches kPages[i].
        QWidget* page = m_hooks.buildPage ? m_hooks.buildPage(i, m_pages) : nullptr;
        if (!page) {
            auto* placeholder = new QLabel(pageLabel(i), m_pages);
            placeholder->setAlignment(Qt::AlignCenter);
            page = placeholder;
        }
        GlassStackVisibility::set(page, i == m_index);
        m_pages->addWidget(page);
    }
    // Stretch 1 gives the pages all the width the sidebar leaves. Being added first puts them on
    // the left, as the row runs left to right.
    m_row->addWidget(new ContentLane(m_pages), 1);

    // No stored value counts as expanded. This must be read before rebuildSidebar(), which takes
    // the collapsed state from it.
    m_sidebarCollapsed = prefs::readBool(Preferences::instance(), kCollapsedKey).value_or(false);

    auto& registry = Registry::instance();
    // An existing service is kept, so code that already holds it reaches this shell through the
    // callback set next.
    if (!registry.isRegistered<ShellTabIndexService>()) registry.put(std::make_shared<ShellTabIndexService>());
    registry.find<ShellTabIndexService>().applyPageIndex = [this](int i) { applyPageIndex(i); };

    WindowsCommandKeys::Actions actions;
    actions.pageCount = kPageCount;
    actions.onSelectPage = [this](int i) {
        // A page key from a route over the shell (the reader, a settings
        // page) leaves it, so the page asked for is the one in front.
        if (Navigator* navigator = Navigator::of(this)) {
            // The navigator's page may be the shell itself or a widget that wraps it; both count
            // as in front. Popping also stops when nothing is left to pop.
            const auto shellInFront = [this, navigator] {
                QWidget* top = navigator->currentPage();
                return top == this || (top && top->isAncestorOf(this));
            };
            while (!shellInFront() && navigator->canPop()) navigator->pop();
        }
        applyPageIndex(i);
    };
    actions.onToggleSidebar = [this] { toggleSidebarCollapsed(); };
    actions.onOpenSettings = [this] {
        if (m_hooks.pushNamed) m_hooks.pushNamed(QStringLiteral("/settings"), {});
    };
    actions.onStopAdhan = [this] {
        if (m_hooks.stopAdhan) m_hooks.stopAdhan();
    };
    actions.hasReader = [] { return DesktopReaderCommands::instance().hasReader(); };
    actions.zoomIn = [] { DesktopReaderCommands::instance().zoomIn(); };
    actions.zoomOut = [] { DesktopReaderCommands::instance().zoomOut(); };
    actions.zoomReset = [] { DesktopReaderCommands::instance().zoomReset(); };
    m_commands = std::make_unique<WindowsCommandKeys>(std::move(actions));
    rebuildSidebar();
}

ShellScreen::~ShellScreen() {
    auto& registry = Registry::instance();
    // The callback captures a raw pointer to this screen and the service can outlive it, so it has
    // to be cleared here.
    if (registry.isRegistered<ShellTabIndexService>()) registry.find<ShellTabIndexService>().applyPageIndex = nullptr;
}

QWidget* ShellScreen::page(int index) const { return m_pages->widget(index); }

// At a width of 919 the sidebar is collapsed whatever is stored; from 920 up the stored choice
// decides.
bool ShellScreen::effectiveCollapsed() const {
    return m_sidebarCollapsed.value_or(false) || width() < kCollapseBelowWidth;
}

void ShellScreen::applyPageIndex(int index) {
    // An index out of range is ignored and the current page stays.
    if (index < 0 || index >= kPageCount) return;
    // Set before updateSidebar(), which reads it to mark the selected row.
    m_index = index;
    for (int i = 0; i < kPageCount; ++i) GlassStackVisibility::set(m_pages->widget(i), i == index);
    m_pages->setCurrentIndex(index);
    updateSidebar();
}

void ShellScreen::toggleSidebarCollapsed() {
    // Flips the stored choice, not what is shown: at a width of 900 a toggle changes the
    // preference while the sidebar stays collapsed.
    const bool next = !m_sidebarCollapsed.value_or(false);
    m_sidebarCollapsed = next;
    updateSidebar();
    Preferences::instance().setBool(kCollapsedKey, next);
}

void ShellScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateSidebar();
}

void ShellScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), pageBackground(AppTheme::of(this)));
}

void ShellScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_firstFrameDone) return;
    // Set before the timer is started, so hiding and showing the screen again cannot queue the
    // hook twice.
    m_firstFrameDone = true;
    // A zero timer waits for control to return to the event loop. With this screen as its context,
    // the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_hooks.afterFirstFrame) m_hooks.afterFirstFrame(this);
    });
}

void ShellScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        const bool english = !AppLanguage::isArabic();
        // A locale change that keeps the same interface language needs no new labels.
        if (english == m_english) return;
        // Another interface language: the sidebar and the pages not built
        // yet take its names.
        m_english = english;
        for (int i = 0; i < kPageCount; ++i) {
            // Placeholders are recognised by being a QLabel, so a page returned by buildPage must
            // not be one itself or its text would be replaced by the page name.
            if (auto* placeholder = qobject_cast<QLabel*>(m_pages->widget(i))) placeholder->setText(pageLabel(i));
        }
        rebuildSidebar();
        return;
    }
    if (event->type() != QEvent::PaletteChange) return;
    // A new theme: the sidebar is built again in its colours.
    const bool dark = AppTheme::of(this).dark;
    if (dark == m_dark) return;
    m_dark = dark;
    rebuildSidebar();
    update();
}

void ShellScreen::updateSidebar() {
    // The sidebar is created last in the constructor, so until then there is nothing to update;
    // rebuildSidebar() reads the index and collapse state itself.
    if (!m_sidebar) return;
    m_sidebar->setSelectedIndex(m_index);
    m_sidebar->setCollapsed(effectiveCollapsed());
}

void ShellScreen::rebuildSidebar() {
    const AppTheme& theme = AppTheme::of(this);
    auto* next = new DesktopSidebar(
        destinations(), m_index, [this](int i) { applyPageIndex(i); }, theme.dark, sidebarBackground(theme),
        effectiveCollapsed(), [this] { toggleSidebarCollapsed(); },
        [this, dark = theme.dark]() -> QWidget* {
            // The browser is passed as a factory, so the sidebar decides when to build it. The
            // dark flag is captured by value because the local theme reference is gone once this
            // function returns.
            return new DesktopSidebarBrowser(dark, [this](const QString& route, const QVariantMap& arguments) {
                if (m_hooks.pushNamed) m_hooks.pushNamed(route, arguments);
            });
        });
    if (m_sidebar) {
        // The layout hands back the old widget's item, which is ours to free.
        delete m_row->replaceWidget(m_sidebar, next);
        // Deletion waits for the event loop, since a rebuild can be running inside an event;
        // hiding the old sidebar now keeps it from showing next to the new one until then.
        m_sidebar->deleteLater();
        m_sidebar->hide();
    } else {
        // First build: appended after the pages, which places it on the right.
        m_row->addWidget(next);
    }
    m_sidebar = next;
}
