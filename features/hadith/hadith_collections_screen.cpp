#include "features/hadith/hadith_collections_screen.h"

#include "core/l10n/arabic_count.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"

#include "ui/widgets/page_dots.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "core/startup/platform_flags.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/shell_large_title.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "data/library/library_repository.h"
#include "features/hadith/hadith_favorites_screen.h"
#include "features/hadith/hadith_list_screen.h"
#include "features/hadith/hadith_widgets.h"
#include "features/hadith/library_book_lists.h"
#include "features/library/book_reader_screen.h"
#include "features/library/library_faces.h"
#include "features/tafsir/tafsir_navigation.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

using namespace library_lists;

namespace library_home {

std::optional<LibraryBook> lastReadBook(const HadithIdMap& lastRead, const HadithIdMap& lastTouched,
                                        const QList<LibraryBook>& books, const QMap<QString, QString>& progress,
                                        const QMap<QString, qint64>& timestamps) {
    qint64 best = -1;
    std::optional<LibraryBook> out;
    for (const LibraryBook& b : books) {
        if (!b.hadithCollectionId || !lastRead.value(*b.hadithCollectionId)) continue;
        const qint64 t = lastTouched.value(*b.hadithCollectionId).value_or(0);
        if (t > best) {
            best = t;
            out = b;
        }
    }
    for (const LibraryBook& b : books) {
        if ((b.type != LibraryBookType::proseBook && b.type != LibraryBookType::tafsirBook) ||
            b.status != LibraryBookStatus::available || !progress.contains(b.id))
            continue;
        const qint64 t = timestamps.value(b.id, 1);
        if (t > best) {
            best = t;
            out = b;
        }
    }
    return out;
}

QList<LibraryBook> shelfBooks(const LibraryIndex& index, const QString& categoryId) {
    QList<LibraryBook> out;
    for (const LibraryBook& b : index.books)
        if (b.categoryId == categoryId) out.append(b);
    std::stable_sort(out.begin(), out.end(),
                     [](const LibraryBook& a, const LibraryBook& b) { return a.sortOrder < b.sortOrder; });
    return out;
}

int compactPageCount(int books) { return qBound(1, int(std::ceil(books / 3.0)), 999); }

}  // namespace library_home

namespace {

FaGlyph categoryIcon(const QString& icon) {
    if (icon == QLatin1String("hadith") || icon == QLatin1String("tafsir")) return faSolid(0xF518);
    if (icon == QLatin1String("adhkar")) return faRegular(0xF186);
    if (icon == QLatin1String("fiqh")) return faSolid(0xF24E);
    if (icon == QLatin1String("aqidah")) return faSolid(0xF3ED);
    if (icon == QLatin1String("seerah")) return faSolid(0xF4D7);
    return faSolid(0xF687);
}

// A card that is one tap target with a rounded pressed face.
class BookTap : public TapTarget {
public:
    BookTap(std::function<void()> action, qreal radius, bool filled)
        : TapTarget(std::move(action)), m_radius(radius), m_filled(filled) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_filled) {
            p.setPen(QPen(theme.cardBorder, 1));
            p.setBrush(theme.cardFill);
            p.drawRoundedRect(box, m_radius, m_radius);
        }
        if (isHeld()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(AppColors::gold(), 0.12));
            p.drawRoundedRect(box, m_radius, m_radius);
        }
        if (hasKeyboardFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(AppColors::gold(), 1.6));
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), m_radius - 1, m_radius - 1);
        }
    }

private:
    qreal m_radius;
    bool m_filled;
};

QLabel* line(const QString& text, qreal size, int weight, const QColor& color, int lines, Qt::Alignment align) {
    auto* l = hadithLabel(text, bodyFont(size, weight), color, align);
    const int h = int(QFontMetricsF(l->font()).lineSpacing() * lines + 2);
    l->setMaximumHeight(h);
    if (lines == 1) {
        l->setWordWrap(false);
        l->setText(QFontMetrics(l->font()).elidedText(text, Qt::ElideRight, 10000));
    }
    return l;
}

QWidget* bookCard(const LibraryBook& book, QSizeF cover, std::function<void()> onTap, const AppTheme& theme) {
    auto* card = new BookTap(std::move(onTap), 12, false);
    card->setObjectName(QStringLiteral("libraryBookCard"));
    card->setProperty("bookId", book.id);
    card->setAccessibleName(book.titleAr);
    const int width = int(cover.width() + 20);
    card->setFixedWidth(width);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(6, 6, 6, 8);
    column->setSpacing(4);
    column->addWidget(new LibraryBookCover(book, cover), 0, Qt::AlignHCenter);
    auto* title = line(displayTitle(book), cover.width() >= 100 ? 14.5 : 13, 700, theme.onSurface, 2,
                       Qt::AlignHCenter | Qt::AlignTop);
    title->setAccessibleName(book.titleAr);
    title->setFixedWidth(width - 12);
    column->addWidget(title);
    const QString identity = identityText(book);
    const QColor muted = AppColors::mutedTextFor(theme.dark);
    if (!identity.isEmpty()) {
        auto* who = line(QFontMetrics(bodyFont(12)).elidedText(identity, Qt::ElideRight, width - 12), 12, 400, muted, 1,
                         Qt::AlignHCenter);
        column->addWidget(who);
    }
    auto* meta = line(metaFor(book), 12, 600, book.status == LibraryBookStatus::available ? muted : AppColors::gold(),
                      1, Qt::AlignHCenter);
    meta->setObjectName(QStringLiteral("libraryBookMeta"));
    column->addWidget(meta);
    column->addStretch(1);
    return card;
}

// Cards in right-to-left runs that wrap: 20 apart in a run, 24 between runs.
class WrapFlow : public QWidget {
public:
    explicit WrapFlow(QList<QWidget*> items) : m_items(std::move(items)) {
        for (QWidget* w : m_items) w->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }
    QSize minimumSizeHint() const override { return {140, heightForWidth(140)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    int place(int width, bool apply) const {
        int x = 0, y = 0, runHeight = 0;
        for (QWidget* w : m_items) {
            const QSize s(w->width() > 0 ? w->minimumWidth() : w->sizeHint().width(), w->sizeHint().height());
            const int cardWidth = qMax(w->minimumWidth(), s.width());
            if (x > 0 && x + cardWidth > width) {
                x = 0;
                y += runHeight + 24;
                runHeight = 0;
            }
            if (apply) w->setGeometry(width - x - cardWidth, y, cardWidth, s.height());
            x += cardWidth + 20;
            runHeight = qMax(runHeight, s.height());
        }
        return y + runHeight;
    }
    QList<QWidget*> m_items;
};

// The compact layout's dots: one per page, the current one long. A page
// change lets the old dot shrink and the new one grow rather than jump.
class SliderDots : public QWidget {
public:
    SliderDots(int count, int current) : m_count(count), m_current(current), m_previous(current) {
        setObjectName(QStringLiteral("libraryShelfDots"));
        setFixedHeight(5);
        m_change.setDuration(180);
        m_change.setEasingCurve(QEasingCurve::OutCubic);
        m_change.setStartValue(0.0);
        m_change.setEndValue(1.0);
        QObject::connect(&m_change, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    void setCurrent(int current) {
        if (current == m_current) return;
        m_previous = m_current;
        m_current = current;
        m_change.stop();
        m_change.start();
    }
    // How far the last change has come, 0 to 1.
    double progress() const {
        return m_change.state() == QAbstractAnimation::Running ? m_change.currentValue().toDouble() : 1.0;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintPageDots(p, width(), m_count, m_current,
                      {.dotWidth = 5,
                       .currentWidth = 16,
                       .height = 5,
                       .gap = 6,
                       .current = AppColors::gold(),
                       .other = withOpacity(AppColors::gold(), 0.28)},
                      m_previous, progress());
    }

private:
    int m_count;
    int m_current;
    int m_previous;
    QVariantAnimation m_change;
};

// The compact shelf: pages of three cards, paged by the dots, the arrow
// keys or a horizontal drag.
class ShelfPager : public QWidget {
public:
    ShelfPager(QList<LibraryBook> books, std::function<void(const LibraryBook&)> open, const AppTheme& theme)
        : m_books(std::move(books)), m_open(std::move(open)), m_theme(theme) {
        setObjectName(QStringLiteral("libraryShelfPager"));
        m_pages = library_home::compactPageCount(int(m_books.size()));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        m_stack = new QStackedLayout;
        auto* stackHost = new QWidget;
        stackHost->setLayout(m_stack);
        stackHost->setFixedHeight(m_pages > 1 ? 266 - 13 : 238);
        for (int p = 0; p < m_pages; ++p) {
            auto* page = new QWidget;
            auto* row = new QHBoxLayout(page);
            row->setContentsMargins(0, 0, 0, 0);
            for (int slot = 0; slot < 3; ++slot) {
                const int i = 3 * p + slot;
                if (i < m_books.size()) {
                    const LibraryBook book = m_books.at(i);
                    row->addWidget(bookCard(
                                       book, {88, 118}, [this, book] { m_open(book); }, m_theme),
                                   1, Qt::AlignHCenter | Qt::AlignTop);
                } else {
                    row->addStretch(1);
                }
            }
            m_stack->addWidget(page);
        }
        column->addWidget(stackHost);
        if (m_pages > 1) {
            m_dots = new SliderDots(m_pages, 0);
            column->addWidget(m_dots);
        }
    }
    int page() const { return m_stack->currentIndex(); }
    void setPage(int p) {
        p = qBound(0, p, m_pages - 1);
        m_stack->setCurrentIndex(p);
        if (m_dots) m_dots->setCurrent(p);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { m_pressX = e->position().x(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const qreal dx = e->position().x() - m_pressX;
        // Right to left: a drag to the right shows the next page.
        if (std::abs(dx) > 40) setPage(page() + (dx > 0 ? 1 : -1));
    }

private:
    QList<LibraryBook> m_books;
    std::function<void(const LibraryBook&)> m_open;
    const AppTheme& m_theme;
    int m_pages = 1;
    QStackedLayout* m_stack = nullptr;
    SliderDots* m_dots = nullptr;
    qreal m_pressX = 0;
};

QWidget* shelfHeader(const LibraryCategory& category, int count, std::function<void()> seeAll, const AppTheme& theme) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("libraryShelfHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new QWidget;
    tile->setFixedSize(40, 40);
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setObjectName(QStringLiteral("libraryShelfIcon"));
    tile->setStyleSheet(QStringLiteral("#libraryShelfIcon { background: %1; border-radius: 12px; }")
                            .arg(withOpacity(AppColors::gold(), 0.12).name(QColor::HexArgb)));
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->addWidget(new FaIcon(categoryIcon(category.icon), 20, AppColors::gold()), 0, Qt::AlignCenter);
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(line(category.titleAr, 17, 700, theme.onSurface, 1, Qt::AlignLeading | Qt::AlignVCenter));
    static const ArabicCounted books{QStringLiteral("لا كتب"), QStringLiteral("كتاب واحد"), QStringLiteral("كتابان"),
                                     QStringLiteral("%1 كتب"), QStringLiteral("%1 كتابًا"),  QStringLiteral("%1 كتاب")};
    auto* sub = line(arabicCount(count, books) + QStringLiteral(" · ") + category.subtitleAr, 12.5, 400,
                     AppColors::mutedTextFor(theme.dark), 1, Qt::AlignLeading | Qt::AlignVCenter);
    sub->setObjectName(QStringLiteral("libraryShelfCount"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* all = new BookTap(std::move(seeAll), 10, false);
    all->setObjectName(QStringLiteral("libraryShelfSeeAll"));
    all->setAccessibleName(QCoreApplication::translate("HadithCollectionsScreen", "عرض الكل"));
    auto* allRow = new QHBoxLayout(all);
    allRow->setContentsMargins(10, 6, 10, 6);
    auto* allLabel = line(QCoreApplication::translate("HadithCollectionsScreen", "عرض الكل"), 13.5, 700,
                          AppColors::gold(), 1, Qt::AlignCenter);
    allLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    allRow->addWidget(allLabel);
    row->addWidget(all);
    return header;
}

QWidget* continueStrip(const LibraryBook& book, std::function<void()> onTap, const AppTheme& theme) {
    auto* strip = new BookTap(std::move(onTap), 18, true);
    strip->setObjectName(QStringLiteral("libraryContinueReading"));
    strip->setProperty("bookId", book.id);
    strip->setAccessibleName(book.titleAr);
    strip->setMinimumHeight(82);
    strip->setMaximumWidth(560);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(14);
    row->addWidget(new LibraryBookCover(book, {46, 64}));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(line(QCoreApplication::translate("HadithCollectionsScreen", "أكمل القراءة"), 13, 700,
                          AppColors::gold(), 1, Qt::AlignLeading | Qt::AlignVCenter));
    auto* title = line(displayTitle(book), 15.5, 700, theme.onSurface, 1, Qt::AlignLeading | Qt::AlignVCenter);
    title->setAccessibleName(book.titleAr);
    texts->addWidget(title);
    texts->addWidget(line(QCoreApplication::translate("HadithCollectionsScreen", "آخر موضع محفوظ"), 12.5, 400,
                          AppColors::mutedTextFor(theme.dark), 1, Qt::AlignLeading | Qt::AlignVCenter));
    row->addLayout(texts, 1);
    auto* chevron = new FaIcon(faSolid(0xF053), 13, AppColors::mutedTextFor(theme.dark));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    return strip;
}

}  // namespace

HadithCollectionsScreen::HadithCollectionsScreen(HadithController& controller,
                                                 std::shared_ptr<LibraryRepository> library, OpenPage openPage,
                                                 bool showBackButton, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_library(std::move(library)), m_openPage(std::move(openPage)),
      m_showBack(showBackButton) {
    setObjectName(QStringLiteral("hadithCollectionsScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage;
    m_scroll->setObjectName(QStringLiteral("libraryHomeScroll"));
    m_stack->addWidget(m_scroll);
    QList<AdaptiveIconButtonGroupItem> items{
        {.glyph = faSolid(0xF002),
         .systemSymbol = QStringLiteral("magnifyingglass"),
         .onPressed = [this] { openSearch(); },
         .label = QCoreApplication::translate("HadithCollectionsScreen", "بحث")},
        {.glyph = faRegular(0xF02E),
         .systemSymbol = QStringLiteral("bookmark"),
         .onPressed = [this] { openFavorites(); },
         .label = QCoreApplication::translate("HadithCollectionsScreen", "المحفوظات")}};
    auto* group = new AdaptiveSegmentedIconActionGroup(items, 84, 42, 20);
    group->setObjectName(QStringLiteral("libraryHomeActions"));
    m_scroll->setHeader(new ShellTabSliverHeader(QCoreApplication::translate("HadithCollectionsScreen", "المكتبة"),
                                                 {group}, m_showBack, 20));
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);
    m_subscriptions.push_back(m_controller.isLoading.subscribe([this](bool) { rebuild(); }));
    m_subscriptions.push_back(
        m_controller.collections.subscribe([this](const QList<HadithCollection>&) { rebuild(); }));
    for (auto& each : followNumberStyle([this] { rebuild(); })) m_subscriptions.push_back(std::move(each));
    refresh();
}

HadithCollectionsScreen::~HadithCollectionsScreen() = default;

void HadithCollectionsScreen::refresh() { startDetached(load()); }

QCoro::Task<void> HadithCollectionsScreen::load() {
    QPointer<HadithCollectionsScreen> self(this);
    const quint64 number = ++m_loadNumber;
    std::shared_ptr<LibraryRepository> library = m_library;
    m_failed = false;
    LibraryHomeData data;
    try {
        data.index = co_await library->getIndex();
        data.progress = co_await library->getProgress();
        data.progressTimestamps = co_await library->getProgressTimestamps();
    } catch (const std::exception& e) {
        if (!self || number != m_loadNumber) co_return;
        qDebug().noquote() << QStringLiteral("library: home not loaded — ") + QString::fromUtf8(e.what());
        // The old data stays on screen when there is some; otherwise a face
        // that says so and tries again.
        m_failed = true;
        m_error = QString::fromUtf8(e.what());
        rebuild();
        co_return;
    }
    if (!self || number != m_loadNumber) co_return;
    m_data = std::move(data);
    rebuild();
}

std::optional<LibraryBook> HadithCollectionsScreen::continueBook() const {
    if (!m_data) return std::nullopt;
    return library_home::lastReadBook(m_controller.lastReadByCollection.value(),
                                      m_controller.lastTouchedByCollection.value(), m_data->index.books,
                                      m_data->progress, m_data->progressTimestamps);
}

void HadithCollectionsScreen::rebuild() {
    const AppTheme& theme = AppTheme::of(this);
    if (m_face) {
        m_stack->removeWidget(m_face);
        m_face->deleteLater();
        m_face = nullptr;
    }
    auto showFace = [this](QWidget* face) {
        m_face = face;
        m_stack->addWidget(face);
        m_stack->setCurrentWidget(face);
    };
    if (m_controller.isLoading.value() && m_controller.collections.value().isEmpty() && !m_data) {
        auto* spinner = hadithProgress();
        spinner->setObjectName(QStringLiteral("libraryHomeProgress"));
        showFace(spinner);
        return;
    }
    if (!m_data) {
        if (m_failed) {
            showFace(libraryErrorFace(
                QCoreApplication::translate("HadithCollectionsScreen", "تعذّر تحميل المكتبة"), m_error,
                [this] { refresh(); }, this));
        } else {
            auto* spinner = hadithProgress();
            spinner->setObjectName(QStringLiteral("libraryHomeProgress"));
            showFace(spinner);
        }
        return;
    }
    m_stack->setCurrentWidget(m_scroll);
    clearLayout(m_column);
    const bool desktop = kIsDesktop();
    m_builtDesktop = desktop;
    const int side = desktop ? qRound(desktopLanePad(this, 1400, 16)) : 16;
    m_column->setContentsMargins(side, 16, side, 118);
    m_column->setSpacing(0);
    QPointer<HadithCollectionsScreen> self(this);
    auto open = [self](const LibraryBook& book) {
        if (self) startDetached(self->openItem(self, book));
    };
    if (const std::optional<LibraryBook> book = continueBook()) {
        auto* strip = continueStrip(
            *book, [open, b = *book] { open(b); }, theme);
        m_column->addWidget(strip, 0, Qt::AlignLeading);
        m_column->addSpacing(32);
    }
    bool first = true;
    for (const LibraryCategory& category : m_data->index.categories) {
        const QList<LibraryBook> books = library_home::shelfBooks(m_data->index, category.id);
        if (!first) m_column->addSpacing(desktop ? 40 : 30);
        first = false;
        if (books.isEmpty()) continue;
        auto* shelf = new QWidget;
        shelf->setObjectName(QStringLiteral("libraryShelf"));
        shelf->setProperty("categoryId", category.id);
        auto* shelfColumn = new QVBoxLayout(shelf);
        shelfColumn->setContentsMargins(0, 0, 0, 0);
        shelfColumn->setSpacing(desktop ? 20 : 16);
        const LibraryCategory c = category;
        shelfColumn->addWidget(shelfHeader(
            category, int(books.size()),
            [self, c, books] {
                if (!self) return;
                QPointer<HadithCollectionsScreen> s = self;
                auto* list = LibraryBookListScreen::forCategory(c, books, [s](QWidget*, const LibraryBook& b) {
                    if (s) startDetached(s->openItem(s, b));
                });
                if (self->m_openPage)
                    startDetached(self->m_openPage(self, list));
                else
                    delete list;
            },
            theme));
        if (desktop) {
            QList<QWidget*> cards;
            for (const LibraryBook& b : books)
                cards.append(bookCard(
                    b, {120, 161}, [open, b] { open(b); }, theme));
            shelfColumn->addWidget(new WrapFlow(cards));
        } else {
            shelfColumn->addWidget(new ShelfPager(books, open, theme));
        }
        m_column->addWidget(shelf);
    }
}

QCoro::Task<void> HadithCollectionsScreen::openItem(QWidget* from, LibraryBook book) {
    QPointer<HadithCollectionsScreen> self(this);
    QPointer<QWidget> origin(from ? from : this);
    if (book.type == LibraryBookType::hadithCollection) {
        std::optional<HadithCollection> collection;
        for (const HadithCollection& c : m_controller.collections.value())
            if (book.hadithCollectionId && c.id == *book.hadithCollectionId) collection = c;
        if (!collection) {
            AppToast::show(origin ? origin.data() : this, hadithBookNotInstalledText(book), faSolid(0xF05A),
                           AppToastOptions{.duration = std::chrono::milliseconds(4000)});
            co_return;
        }
        HadithController& controller = m_controller;
        try {
            co_await controller.loadHadiths(*collection);
        } catch (const std::exception& e) {
            // The list is not opened; the home stays as it was.
            qDebug().noquote() << QStringLiteral("library: hadith list not opened — ") + QString::fromUtf8(e.what());
            co_return;
        }
        if (!self || !origin || !m_openPage) co_return;
        co_await m_openPage(origin, new HadithListScreen(controller));
        controller.lastReadByCollection.refresh();
        controller.lastTouchedByCollection.refresh();
        if (self) self->refresh();
        co_return;
    }
    if (book.status == LibraryBookStatus::available && book.type == LibraryBookType::tafsirBook) {
        co_await tafsir_navigation::openTafsirReader(origin ? origin.data() : this, book);
        if (self) self->refresh();
        co_return;
    }
    if (book.status == LibraryBookStatus::available && book.type == LibraryBookType::proseBook && m_openPage) {
        co_await m_openPage(origin, new BookReaderScreen(book, m_library));
        if (self) self->refresh();
        co_return;
    }
    AppToast::show(origin ? origin.data() : this,
                   QCoreApplication::translate("HadithCollectionsScreen", "%1 قادم قريباً").arg(book.titleAr),
                   faSolid(0xF05A), AppToastOptions{.duration = std::chrono::milliseconds(1200)});
}

void HadithCollectionsScreen::openSearch() {
    if (!m_data || !m_openPage) return;
    QPointer<HadithCollectionsScreen> self(this);
    auto* search = LibraryBookListScreen::forSearch(m_data->index.books, [self](QWidget*, const LibraryBook& b) {
        if (self) startDetached(self->openItem(self, b));
    });
    startDetached(m_openPage(this, search));
}

void HadithCollectionsScreen::openFavorites() {
    if (!m_openPage) return;
    startDetached(m_controller.loadFavoriteHadiths());
    startDetached(m_openPage(this, new HadithFavoritesScreen(m_controller)));
}

void HadithCollectionsScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && m_showBack && RouteNavigator::maybePop(this))
        return;
    if (e->matches(QKeySequence::Find)) {
        openSearch();
        return;
    }
    QWidget::keyPressEvent(e);
}

void HadithCollectionsScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && m_column) rebuild();
}

void HadithCollectionsScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int side = m_builtDesktop ? qRound(desktopLanePad(this, 1400, 16)) : 16;
    if (m_column) m_column->setContentsMargins(side, 16, side, 118);
}
