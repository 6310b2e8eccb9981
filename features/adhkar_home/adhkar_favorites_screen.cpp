/*
 * Builds the page of saved adhkar and redraws it from two controller observables, the loading flag
 * and the list of favourites. The constructor lays out a spinner and a scroll page, subscribes to
 * both, draws once and then starts the load. A redraw shows either the spinner or a freshly built
 * list of cards. Opening and removing run as detached coroutines that go through the controller,
 * so a removed card disappears by way of the reloaded list and is not taken out by hand.
 */
#include "features/adhkar_home/adhkar_favorites_screen.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar_home/adhkar_home_rules.h"
#include "features/adhkar_home/adhkar_home_widgets.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Mouse events pass through the label, so a tap on its text reaches the card beneath. It has no
// parent here; the layout it is added to gives it one.
QLabel* label(const QString& text, const QFont& font, const QColor& color) {
    auto* l = new QLabel(text);
    l->setFont(font);
    setTextColour(l, color);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The dhikr's text: right aligned, four lines at most, the last closed by
// an ellipsis when text remains.
class FourLines : public QWidget {
public:
    FourLines(QString text, QColor color) : m_text(std::move(text)), m_color(color) {
        setObjectName(QStringLiteral("adhkarFavoriteText"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_font = AppTheme::of(nullptr).text.bodyLarge.font();
        m_font.setFamilies({QStringLiteral("NotoNaskhArabic")});
        setLogicalPixelSize(m_font, 17);
    }
    bool hasHeightForWidth() const override { return true; }
    // The height follows the wrapped lines, so the layout must ask again for each width. With a
    // line height of 30.5, three lines need 91.5 and give 92; rounding down would cut the last
    // line. Empty text gives 0.
    int heightForWidth(int w) const override { return int(std::ceil(layoutLines(w).size() * lineHeight())); }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }
    QString shown(int w) const { return layoutLines(w).join(QLatin1Char('\n')); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_color);
        const QStringList lines = layoutLines(width());
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(0, i * lineHeight(), width(), lineHeight()), Qt::AlignRight | Qt::AlignVCenter, lines[i]);
    }

private:
    qreal lineHeight() const { return QFontMetricsF(m_font).height() * 1.5; }
    // Greedy wrapping by words, run anew for measuring and for painting so that both agree at the
    // same width. Runs of white space, line breaks included, first collapse to single spaces.
    QStringList layoutLines(int width) const {
        const QFontMetricsF fm(m_font);
        const QStringList words = m_text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList lines;
        QString line;
        int i = 0;
        for (; i < words.size(); ++i) {
            const QString trial = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
            // The check for an empty line keeps a single word wider than the widget on a line of
            // its own; without it an empty line would be stored ahead of that word.
            if (fm.horizontalAdvance(trial) > width && !line.isEmpty()) {
                lines << line;
                line = words[i];
                // Here i stays on the first word that did not fit the fourth line. The copy just
                // put in line is dropped, and the word is taken up again below through
                // words.mid(i).
                if (lines.size() == 4) break;
            } else {
                line = trial;
            }
        }
        // Fewer than four closed lines means the words ran out first, so the open line is still to
        // be added. With three closed lines it becomes the fourth and carries no ellipsis.
        if (lines.size() < 4) {
            if (!line.isEmpty()) lines << line;
            return lines;
        }
        // Four full lines and more text: the fourth ends with an ellipsis.
        const QString rest = lines.back() + QLatin1Char(' ') + words.mid(i).join(QLatin1Char(' '));
        // The joined text is known to be too wide, as its next word had already failed to fit, so
        // eliding does shorten it.
        lines.back() = fm.elidedText(rest, Qt::ElideRight, width);
        return lines;
    }

    QString m_text;
    QColor m_color;
    QFont m_font;
};

}  // namespace

AdhkarFavoritesScreen::AdhkarFavoritesScreen(AdhkarController& controller, AdhkarHomeNavigation navigation,
                                             QWidget* parent)
    : QWidget(parent), m_controller(controller), m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("adhkarFavoritesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_progress = new GoldSpinner(36);
    outer->addWidget(m_progress, 1, Qt::AlignCenter);
    auto* scroll = new SliverScrollPage(this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{
        .title = QCoreApplication::translate("AdhkarFavoritesScreen", "المحفوظات"), .implyLeading = true}));
    m_scroll = scroll;
    outer->addWidget(scroll, 1);
    auto* body = new QWidget;
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(16, 8, 16, 90);
    m_list->setSpacing(10);
    scroll->contentLayout()->addWidget(body);
    scroll->contentLayout()->addStretch(1);
    // Both callbacks ignore the value they are given: rebuild reads the current state of both
    // observables itself, so it does not matter which of them changes first.
    m_subscriptions.push_back(m_controller.isLoadingFavorites.subscribe([this](bool) { rebuild(); }));
    m_subscriptions.push_back(m_controller.favoriteAdhkar.subscribe([this](const auto&) { rebuild(); }));
    rebuild();
    // Started last, when the widgets that rebuild touches exist and the subscriptions can pick up
    // what the load changes.
    startDetached(m_controller.loadFavoriteAdhkar());
}

AdhkarFavoritesScreen::~AdhkarFavoritesScreen() = default;

QString AdhkarFavoritesScreen::repetitionsLabel(int count) {
    // Zero and negative counts also read as once; only counts from 2 up reach the plural forms.
    if (count < 2) return QCoreApplication::translate("AdhkarFavoritesScreen", "مرة واحدة");
    // The noun takes the form the language gives the number (مرتان, مرات
    // for 3 to 10, مرةً for 11 to 99, مرة from 100), in the user's digits.
    return formatNumerals(QCoreApplication::translate("AdhkarFavoritesScreen", "%n مرة", nullptr, count));
}

void AdhkarFavoritesScreen::rebuild() {
    const bool loading = m_controller.isLoadingFavorites.value();
    m_progress->setVisible(loading);
    m_scroll->setVisible(!loading);
    // Leaving before the list is cleared keeps the earlier cards in the hidden page until the load
    // ends.
    if (loading) return;
    // Each run adds the full content again, so what the last run added has to go first or the
    // cards would appear twice.
    clearLayout(m_list);
    const AppTheme& theme = AppTheme::of(this);
    const QColor gold = QColor::fromRgba(adhkar_home::kGold);
    const QList<DhikrItem> items = m_controller.favoriteAdhkar.value();
    if (items.isEmpty()) {
        m_list->addSpacing(72);
        QColor faint = theme.onSurface;
        faint.setAlphaF(0.18f);
        m_list->addWidget(new FaIcon(faSolid(0xF02E), 64, faint), 0, Qt::AlignHCenter);
        m_list->addSpacing(12);
        auto* none = label(QCoreApplication::translate("AdhkarFavoritesScreen", "لا توجد أذكار محفوظة بعد"),
                           adhkarHomeFont(15, 500), theme.mutedText);
        none->setObjectName(QStringLiteral("adhkarFavoritesEmpty"));
        none->setAlignment(Qt::AlignCenter);
        m_list->addWidget(none);
        return;
    }
    for (const DhikrItem& item : items) {
        const QString categoryName = m_controller.categoryNameById(item.categoryId);
        // The item and the name are captured by value, because the list and the loop variables are
        // gone by the time the card is tapped.
        auto* tile = new AdhkarTapCard([this, item, categoryName] { startDetached(openItem(item, categoryName)); });
        tile->setObjectName(QStringLiteral("adhkarFavoriteTile"));
        tile->setProperty("itemId", item.id);
        tile->setAccessibleName(categoryName);
        tile->setAccessibleDescription(item.textAr.left(120));
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(8);
        auto* top = new QHBoxLayout;
        auto* remove = new SolidChromeIconButton(faSolid(0xF02E), {}, 34, 16);
        remove->setObjectName(QStringLiteral("adhkarFavoriteRemove"));
        remove->setToolTip(QCoreApplication::translate("AdhkarFavoritesScreen", "إزالة من المحفوظات"));
        remove->setAccessibleName(remove->toolTip());
        remove->setGlyphColor(gold);
        // The explicit this-> is needed: the local button named remove hides the method of the
        // same name.
        remove->setOnPressed([this, item] { startDetached(this->remove(item)); });
        top->addWidget(remove);
        top->addStretch(1);
        auto* pill = label(categoryName, adhkarHomeFont(12, 700), gold);
        pill->setObjectName(QStringLiteral("adhkarFavoriteCategory"));
        pill->setContentsMargins(10, 3, 10, 3);
        pill->setAutoFillBackground(false);
        // HexArgb keeps the 12 percent opacity in the colour's name; the default form has no alpha
        // and would give a solid gold pill.
        pill->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 10px;")
                .arg(QColor::fromRgbF(gold.redF(), gold.greenF(), gold.blueF(), 0.12f).name(QColor::HexArgb)));
        top->addWidget(pill);
        column->addLayout(top);
        column->addWidget(new FourLines(item.textAr, theme.onSurface));
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(new FaIcon(faSolid(0xF053), 11, theme.mutedText));
        bottom->addStretch(1);
        auto* reps = label(repetitionsLabel(item.count), adhkarHomeFont(12.5, 600), theme.mutedText);
        reps->setObjectName(QStringLiteral("adhkarFavoriteRepetitions"));
        bottom->addWidget(reps);
        column->addLayout(bottom);
        m_list->addWidget(tile);
    }
}

// The route arguments name only the category, so the dhikr itself is handed to the controller as
// the last opened item before the reader is pushed. Both parameters are taken by value, as the
// coroutine may outlive the card that started it.
QCoro::Task<void> AdhkarFavoritesScreen::openItem(DhikrItem item, QString categoryName) {
    QPointer<AdhkarFavoritesScreen> self(this);
    AdhkarController& controller = m_controller;
    co_await controller.setLastOpenedItem(item.id);
    // The page can be destroyed while the call above is awaited, and m_navigation belongs to the
    // page, so nothing of it may be touched before this check.
    if (!self) co_return;
    if (m_navigation.pushNamed)
        m_navigation.pushNamed(
            this, QStringLiteral("/adhkar/detail"),
            {{QStringLiteral("title"), categoryName}, {QStringLiteral("categoryId"), item.categoryId}});
}

QCoro::Task<void> AdhkarFavoritesScreen::remove(DhikrItem item) {
    // A local reference lets the second call run without reading a member, even if the page was
    // destroyed during the first wait. The controller must outlive the coroutine.
    AdhkarController& controller = m_controller;
    co_await controller.toggleBookmark(item.id);
    // Reloading after the toggle has finished lets the new list leave the dhikr out; the
    // subscriptions then redraw the page.
    co_await controller.loadFavoriteAdhkar();
}

void AdhkarFavoritesScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The cards copy the theme's colours when they are built, so a new palette needs new cards.
    // m_list is set after the spinner and the scroll page, so testing it alone covers all the
    // widgets rebuild uses.
    if (e->type() == QEvent::PaletteChange && m_list) rebuild();
}
