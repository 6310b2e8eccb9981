/*
 * Shows the packs of one kind, tafsirs or translations, as rows that can be downloaded, stopped,
 * removed and, for translations, chosen. The store's observables drive it: a new revision loads
 * the lists again, progress moves the rings, and a change of selection redraws the ticks. load()
 * fills the installed list, the count of built-in tafsirs and the catalogue, and calls rebuild()
 * after each of these, which throws away the rows and lays them out from the members. Downloads,
 * removals and loads are coroutines that may outlive the screen, so they keep a guarded pointer to
 * it and test that before touching it again.
 */
#include "features/library_packs/library_packs_screen.h"

#include "ui/theme/color_contrast.h"
#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/tap_target.h"
#include "core/services/registry.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "platform/base/observable.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Keeps the year of death on one line with the letters around it, as the detail label wraps at
// ordinary spaces.
const QChar kNoBreakSpace(0x00A0);

// Titles and details come from pack data, so the text is set as plain: with Qt's automatic
// detection, a title that holds markup would be rendered as rich text. The label has no parent
// until a layout takes it.
QLabel* label(const QString& text, const QFont& font, const QColor& color, const QString& name = {}) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    setTextColour(l, color);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A rounded row card; with a tap action it answers the pointer, Return and
// Space, and shows its ink.
class PackRowCard : public QWidget {
public:
    // An empty action makes the card a plain frame: it takes no focus, keeps the normal cursor and
    // leaves mouse and key events to QWidget.
    explicit PackRowCard(std::function<void()> onTap) : m_onTap(std::move(onTap)), m_ink(this) {
        setObjectName(QStringLiteral("libraryPackRow"));
        if (m_onTap) {
            setFocusPolicy(Qt::StrongFocus);
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn sharp
        // and is not cut off at the widget's edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(path, theme.cardFill);
        p.setPen(QPen(hasFocus() ? QColor::fromRgba(AppColors::kAccentGold) : theme.cardBorder, hasFocus() ? 1.5 : 1));
        p.drawPath(path);
        m_ink.paint(p, path, withOpacity(theme.onSurface, 0.08));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (m_onTap && e->button() == Qt::LeftButton) m_ink.press(e->position());
        QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_onTap || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
        m_ink.release();
        // Letting go outside the card cancels the tap. The ink is released before this line
        // because the action may delete the card.
        if (rect().contains(e->position().toPoint())) tap();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (m_onTap && isActivationKey(e)) return tap();
        QWidget::keyPressEvent(e);
    }

private:
    void tap() {
        // The action may rebuild the screen and take this card with it.
        const auto action = m_onTap;
        // No member may be used after this call, and the callers above return straight after tap()
        // for the same reason.
        action();
    }
    std::function<void()> m_onTap;
    InkRipple m_ink;
};

QString deleteTitle(const QString& title) {
    return QCoreApplication::translate("LibraryPacksScreen", "حذف «%1»؟").arg(title);
}

}  // namespace

// Gives each kind of failure its own sentence, with the pack's title in it. `none` and `stopped`
// leave the switch for the neutral sentence at the end. There is no default branch, so a compiler
// can warn when a new failure is added without a text.
QString libraryPackFailureMessage(LibraryPackFailure failure, const QString& title) {
    switch (failure) {
    case LibraryPackFailure::connection:
        return QCoreApplication::translate(
                   "LibraryPacksScreen",
                   "انقطع تنزيل «%1» قبل اكتماله؛ تحقّق من الاتصال وأعد المحاولة، فيُستأنف من حيث توقّف.")
            .arg(title);
    case LibraryPackFailure::server:
        return QCoreApplication::translate("LibraryPacksScreen", "رفض الخادم تنزيل «%1»؛ أعد المحاولة لاحقًا.")
            .arg(title);
    case LibraryPackFailure::tooLarge:
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "لم يُثبَّت «%1»: ما أرسله الخادم أكبر من حجمه المعلَن، فأُوقف التنزيل.")
            .arg(title);
    case LibraryPackFailure::mismatch:
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "لم يُثبَّت «%1»: ما وصل لا يطابق الحجم أو البصمة المعلنة في القائمة.")
            .arg(title);
    case LibraryPackFailure::damaged:
        return QCoreApplication::translate("LibraryPacksScreen", "لم يُثبَّت «%1»: ملفاته التي وصلت تالفة ولا تُقرأ.")
            .arg(title);
    case LibraryPackFailure::insecure:
        return QCoreApplication::translate("LibraryPacksScreen", "لم يُنزَّل «%1»: حوّله الخادم إلى عنوان غير آمن (http).")
            .arg(title);
    case LibraryPackFailure::storage:
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "تعذّر حفظ «%1»: لا مساحة كافية على الجهاز أو لا يمكن الكتابة فيه.")
            .arg(title);
    case LibraryPackFailure::noServer:
        // The server was taken away after the list was shown: nothing was asked.
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "لا يتوفر خادم الحزم في هذه النسخة، فلا يمكن تنزيل «%1».")
            .arg(title);
    case LibraryPackFailure::none:
    case LibraryPackFailure::stopped:
        break;
    }
    // No request failed for the connection here, so it is not blamed.
    return QCoreApplication::translate("LibraryPacksScreen", "تعذّر تنزيل «%1».").arg(title);
}

QString libraryPackSize(qint64 bytes) {
    // From 1048576 bytes on, the size has one decimal, so exactly that many reads 1.0. Below it,
    // kilobytes are rounded up: 1 byte gives 1 and 1025 bytes give (1025 + 1023) / 1024 = 2, so a
    // small pack does not show as zero.
    if (bytes >= 1048576)
        return QCoreApplication::translate("LibraryPacksScreen", "%1 م.ب")
            .arg(QString::number(double(bytes) / 1048576.0, 'f', 1));
    return QCoreApplication::translate("LibraryPacksScreen", "%1 ك.ب").arg((bytes + 1023) / 1024);
}

QString libraryPackDetail(const LibraryPackInfo& pack, LibraryPackKind kind) {
    // Parts that are missing or empty are left out before joining, so no separator stands alone. A
    // pack with none of them gives an empty string, and packRow() then adds no second line.
    QStringList parts;
    if (kind == LibraryPackKind::translation && pack.languageAr && !pack.languageAr->isEmpty())
        parts << *pack.languageAr;
    if (pack.author && !pack.author->isEmpty()) parts << *pack.author;
    if (pack.deathYear)
        parts << formatNumerals(QStringLiteral("ت") + kNoBreakSpace + QString::number(*pack.deathYear) + kNoBreakSpace +
                                QStringLiteral("هـ"));
    if (pack.vocalised) parts << QCoreApplication::translate("LibraryPacksScreen", "مشكول");
    // A size below one byte is treated as not known and is not shown.
    if (pack.bytes >= 1) parts << formatNumerals(libraryPackSize(pack.bytes));
    return parts.join(QStringLiteral(" · "));
}

PackProgressButton::PackProgressButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("libraryPackStop"));
    setToolTip(QCoreApplication::translate("LibraryPacksScreen", "إيقاف التنزيل"));
    setAccessibleName(QCoreApplication::translate("LibraryPacksScreen", "إيقاف التنزيل"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void PackProgressButton::setFraction(double fraction) {
    // A value outside 0 to 1 would draw the arc backwards or past a full turn.
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void PackProgressButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
    p.setPen(QPen(withOpacity(theme.onSurface, 0.15), 3));
    p.drawEllipse(ring);
    p.setPen(QPen(gold, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise.
    // Starting at 90 * 16 puts the beginning at the top, and the negative span runs clockwise: a
    // fraction of 0.25 gives -1440, a quarter turn.
    p.drawArc(ring, 90 * 16, -int(std::round(m_fraction * 360 * 16)));
    p.setPen(Qt::NoPen);
    // The ring shows the progress, so focus and pressing are shown by darkening the stop square.
    p.setBrush(hasFocus() || isDown() ? gold.darker(120) : gold);
    p.drawRoundedRect(QRectF(0, 0, 9, 9).translated(rect().center() - QPointF(4, 4)), 1.5, 1.5);
}

LibraryPacksScreen::LibraryPacksScreen(LibraryPackKind kind, LibraryPacks& packs,
                                       QuranTranslationRepository* translations, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_packs(packs), m_translations(translations) {
    // A translations page needs a repository to read and set the choice, so it falls back to the
    // shared one. A tafsir page may keep a null pointer, which is why the other methods test it.
    if (!m_translations && m_kind == LibraryPackKind::translation)
        m_translations = &QuranTranslationRepository::instance();
    setObjectName(QStringLiteral("libraryPacksScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    buildHeader();
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("libraryPacksColumn"));
    m_column = new QVBoxLayout(column);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);

    // Revision and progress are watched apart because they cost differently: the first reads the
    // lists again, while the second can usually do with moving a ring.
    m_subscriptions.push_back(m_packs.revision.subscribe([this](int) { reload(); }));
    m_subscriptions.push_back(m_packs.progress.subscribe([this](const QMap<QString, double>&) { updateProgress(); }));
    // The choice of translation is observed, not assumed after a tap, so the ticks also follow a
    // choice made elsewhere.
    if (m_translations)
        m_subscriptions.push_back(QuranTranslationRepository::selection().subscribe([this](int) { rebuild(); }));
    rebuild();
    reload();
}

LibraryPacksScreen::~LibraryPacksScreen() = default;

// The bar takes its colours when built, so a change of theme builds it anew.
void LibraryPacksScreen::buildHeader() {
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{
        .title = m_kind == LibraryPackKind::translation
                     ? QCoreApplication::translate("LibraryPacksScreen", "الترجمات")
                     : QCoreApplication::translate("LibraryPacksScreen", "مكتبة التفاسير"),
        .implyLeading = true}));
}

// The catalogue without what is installed, compared by id and in the catalogue's order: with a, b
// and c on offer and b installed, the result is a and c. It is worked out at each rebuild, so a
// removed pack comes back to the list without asking the server again.
QList<LibraryPackInfo> LibraryPacksScreen::offered() const {
    QList<LibraryPackInfo> out;
    for (const LibraryPackInfo& p : m_catalog) {
        const bool installed = std::any_of(m_installed.cbegin(), m_installed.cend(),
                                           [&](const LibraryPackInfo& i) { return i.id == p.id; });
        if (!installed) out.append(p);
    }
    return out;
}

// False without a repository and false while no pack is chosen, which builtInRow() shows as the
// built-in translation being ticked.
bool LibraryPacksScreen::isActive(const LibraryPackInfo& pack) const {
    return m_translations && m_translations->activePack() && m_translations->activePack()->id == pack.id;
}

QString noDownloadedTafsirNote(std::optional<int> builtIn) {
    // No number means that the library's index could not be read or has not been read yet, which
    // is not the same as a count of zero: the note then says nothing about built-in tafsirs.
    if (!builtIn) return QCoreApplication::translate("LibraryPacksScreen", "لم تنزّل تفسيرًا بعد.");
    // Arabic has separate singular and dual forms, so one and two get their own sentences; from
    // three on, the number itself is put into the text.
    switch (*builtIn) {
    case 0:
        return QCoreApplication::translate("LibraryPacksScreen", "لم تنزّل تفسيرًا بعد. ولا يأتي مع التطبيق تفسير مضمّن.");
    case 1:
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "لم تنزّل تفسيرًا بعد. التفسير المضمّن في التطبيق موجود دائمًا.");
    case 2:
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "لم تنزّل تفسيرًا بعد. التفسيران المضمّنان في التطبيق موجودان دائمًا.");
    default:
        return QCoreApplication::translate("LibraryPacksScreen",
                                           "لم تنزّل تفسيرًا بعد. التفاسير المضمّنة في التطبيق (%1) موجودة دائمًا.")
            .arg(formatNumerals(QString::number(*builtIn)));
    }
}

// load() is a coroutine and the observers are ordinary callbacks, so it is started without being
// awaited. Loads can therefore overlap, and load() sorts that out by number.
void LibraryPacksScreen::reload() { startDetached(load()); }

QCoro::Task<void> LibraryPacksScreen::load() {
    QPointer<LibraryPacksScreen> self(this);
    // Marks this load as the newest. If load 4 is still waiting when load 5 starts, 4 finds a
    // different number after its wait and returns without writing its older result.
    const quint64 number = ++m_loadNumber;
    // The store and the kind are copied out of the screen because `this` may be gone after a wait.
    // The store itself has to outlive the load.
    LibraryPacks& packs = m_packs;
    const LibraryPackKind kind = m_kind;
    // The installed packs are known without waiting, so they are drawn before the index and the
    // catalogue are asked for.
    m_installed = packs.installed(kind);
    rebuild();
    if (kind == LibraryPackKind::tafsir && Registry::instance().isRegistered<LibraryRepository>()) {
        // The shared pointer keeps the repository alive while the index is awaited, whatever
        // happens to the registry meanwhile.
        std::shared_ptr<LibraryRepository> library = Registry::instance().findShared<LibraryRepository>();
        std::optional<int> builtIn;
        try {
            const LibraryIndex index = co_await library->getIndex();
            // Counts the tafsir books that are available and come from the application's own
            // assets, so downloaded tafsirs are not taken for built-in ones.
            builtIn = int(std::count_if(index.books.cbegin(), index.books.cend(), [](const LibraryBook& b) {
                return b.type == LibraryBookType::tafsirBook && b.status == LibraryBookStatus::available &&
                       b.sourceKind == LibrarySourceKind::asset;
            }));
        } catch (const std::exception&) {
            // Without the index the note only says that nothing was downloaded.
        }
        // `self` has to be tested first: once the screen is deleted, reading m_loadNumber would
        // already touch freed memory.
        if (!self || number != m_loadNumber) co_return;
        m_builtInTafsirs = builtIn;
        rebuild();
    }
    const QList<LibraryPackInfo> catalog = co_await packs.catalog(kind);
    // A later reload owns the screen now, or the screen is gone.
    if (!self || number != m_loadNumber) co_return;
    m_catalog = catalog;
    // Tells an empty catalogue that the server really sent from one that could not be fetched;
    // rebuild() has a different note for each.
    m_catalogAnswered = packs.catalogAnswered(kind);
    // No method here sets this back to true, so a later reload leaves the known list on view while
    // it waits and does not return to the spinner. A load that was overtaken leaves the flag to
    // the newer one.
    m_loading = false;
    rebuild();
}

// The pack is taken by value because the button that started the download may be deleted by a
// rebuild while the coroutine waits.
QCoro::Task<void> LibraryPacksScreen::startDownload(LibraryPackInfo pack) {
    QPointer<LibraryPacksScreen> self(this);
    LibraryPacks& packs = m_packs;
    // The download is filed under the kind this screen shows, whatever kind the catalogue entry
    // carried.
    pack.kind = m_kind;
    const bool installed = co_await packs.download(pack);
    // A finished download needs no message, and without the screen there is nowhere to show one.
    if (installed || !self) co_return;
    const LibraryPackFailure failure = packs.lastFailure(pack.id);
    // These three have short messages or none of their own, so their toast stays 3.5 seconds. The
    // others explain a cause and perhaps what to do next, and stay for 6.
    const bool plain = failure == LibraryPackFailure::none || failure == LibraryPackFailure::stopped ||
                       failure == LibraryPackFailure::noServer;
    AppToast::show(this, libraryPackFailureMessage(failure, pack.title), faSolid(0xF071),
                   AppToastOptions{.duration = std::chrono::milliseconds(plain ? 3500 : 6000)});
}

QCoro::Task<void> LibraryPacksScreen::confirmRemove(LibraryPackInfo pack) {
    QPointer<LibraryPacksScreen> self(this);
    LibraryPacks& packs = m_packs;
    // Members needed after the dialog are copied now, since the screen can be closed while the
    // question is open.
    QuranTranslationRepository* translations = m_translations;
    const LibraryPackKind kind = m_kind;
    const QString title = deleteTitle(pack.title);
    const QString message =
        QCoreApplication::translate("LibraryPacksScreen", "يُحذف من الجهاز، ويمكن تنزيله من جديد متى شئت.");
    const QList<AdaptiveAlertAction> actions{{QCoreApplication::translate("LibraryPacksScreen", "إلغاء"), false},
                                             {QCoreApplication::translate("LibraryPacksScreen", "حذف"), true}};
    // The answer is the index in `actions`, so cancel is 0 and delete is 1; changing their order
    // means changing the test below. A dialog closed without a choice gives no value, which also
    // differs from 1.
    const std::optional<int> answer = co_await showAdaptiveAlert(this, title, message, actions);
    if (answer != 1) co_return;
    // Asked after the dialog and not before it, because another translation may have been chosen
    // while it was open.
    const bool active = self && isActive(pack);
    // The choice goes back to the built-in translation before the files are removed, so the reader
    // is not left pointing at a pack that is being deleted.
    if (active && translations) translations->select(std::nullopt);
    // Removing needs the store alone, so a confirmed removal goes on even if the screen has
    // closed.
    co_await packs.remove(kind, pack.id);
}

void LibraryPacksScreen::updateProgress() {
    const QMap<QString, double> progress = m_packs.progress.value();
    // A row whose download started or ended is built anew; running ones only move their ring.
    for (QWidget* row : m_column->parentWidget()->findChildren<QWidget*>(QStringLiteral("libraryPackRow"))) {
        // The id and the installed flag are the properties that packRow() set. The built-in row
        // has no id and installed rows have no ring, so both are passed over.
        const QString id = row->property("packId").toString();
        if (id.isEmpty() || row->property("packInstalled").toBool()) continue;
        auto* ring = row->findChild<PackProgressButton*>();
        // A ring without progress means that the download ended, and progress without a ring that
        // it began. rebuild() deletes the rows this loop is walking through, so the method has to
        // return with it.
        if (bool(ring) != progress.contains(id)) return rebuild();
        if (ring) ring->setFraction(progress.value(id));
    }
}

// The built-in translation is not a pack: it counts as chosen when no pack is active, and a tap on
// it clears the selection. That is why it has a `builtIn` property in place of a pack id.
QWidget* LibraryPacksScreen::builtInRow() {
    const AppTheme& theme = AppTheme::of(this);
    auto* card = new PackRowCard([this] {
        if (m_translations) m_translations->select(std::nullopt);
    });
    card->setProperty("builtIn", true);
    const bool ticked = !m_translations || !m_translations->activePack();
    card->setProperty("ticked", ticked);
    // The English the application ships is Pickthall's; the row names it as it is.
    const QString title = QStringLiteral("English · Pickthall");
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    row->addWidget(new FaIcon(ticked ? faSolid(0xF058) : faRegular(0xF111), 20,
                              ticked ? gold : withOpacity(theme.onSurface, 0.5)));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* t = label(title, bodyFont(15, 700), theme.onSurface, QStringLiteral("libraryPackTitle"));
    // The title is Latin text on a right-to-left page. Its own direction keeps the words and the
    // dot in order, and because Qt mirrors AlignRight in right-to-left widgets, it also makes the
    // alignment below mean the real right side.
    t->setLayoutDirection(Qt::LeftToRight);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->addWidget(t);
    text->addWidget(label(QCoreApplication::translate("LibraryPacksScreen", "مضمّنة في التطبيق"), bodyFont(12.5),
                          AppColors::mutedTextFor(theme.dark), QStringLiteral("libraryPackDetail")));
    row->addLayout(text, 1);
    return card;
}

// Builds the row of one pack, with one of three buttons at its end: remove when installed, stop
// while it downloads, download otherwise. A tap on the card itself does something just for an
// installed translation; in the other cases the empty action leaves it inert.
QWidget* LibraryPacksScreen::packRow(const LibraryPackInfo& pack, bool installed) {
    const AppTheme& theme = AppTheme::of(this);
    const bool translation = m_kind == LibraryPackKind::translation;
    std::function<void()> onTap;
    if (installed && translation) {
        // The pack is captured by value, because the lists it came from are replaced on reload
        // while the row may still be there.
        onTap = [this, pack] {
            if (m_translations) m_translations->select(pack);
        };
    }
    auto* card = new PackRowCard(onTap);
    // updateProgress() finds the rows by object name and reads these two properties, so their
    // names have to agree with it.
    card->setProperty("packId", pack.id);
    card->setProperty("packInstalled", installed);
    card->setAccessibleName(pack.title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // One translation can be active at a time, so these rows have a tick; tafsir rows go without.
    if (translation) {
        const bool ticked = installed && isActive(pack);
        card->setProperty("ticked", ticked);
        const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
        row->addWidget(new FaIcon(ticked ? faSolid(0xF058) : faRegular(0xF111), 20,
                                  ticked ? gold : withOpacity(theme.onSurface, 0.5)));
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(pack.title, bodyFont(15, 700), theme.onSurface, QStringLiteral("libraryPackTitle")));
    const QString detail = libraryPackDetail(pack, m_kind);
    if (!detail.isEmpty())
        text->addWidget(
            label(detail, bodyFont(12.5), AppColors::mutedTextFor(theme.dark), QStringLiteral("libraryPackDetail")));
    row->addLayout(text, 1);
    if (installed) {
        auto* remove = new AdaptiveIconButton(
            faSolid(0xF2ED), [this, pack] { startDetached(confirmRemove(pack)); },
            QCoreApplication::translate("LibraryPacksScreen", "حذف"), 16, 36);
        remove->setObjectName(QStringLiteral("libraryPackRemove"));
        remove->setAccessibleName(QCoreApplication::translate("LibraryPacksScreen", "حذف"));
        remove->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(remove);
    } else if (m_packs.isDownloading(pack.id)) {
        auto* stop = new PackProgressButton;
        // A row rebuilt in mid-download starts from the progress already made. If none is recorded
        // yet, the map gives 0 and the ring is empty.
        stop->setFraction(m_packs.progress.value().value(pack.id));
        LibraryPacks* packs = &m_packs;
        const QString id = pack.id;
        // Captures the store and a copy of the id, not the row or the button, so the handler does
        // not depend on widgets that a rebuild deletes.
        connect(stop, &QAbstractButton::clicked, this, [packs, id] { packs->cancel(id); });
        row->addWidget(stop);
    } else {
        auto* get = new AdaptiveIconButton(
            faSolid(0xF019), [this, pack] { startDetached(startDownload(pack)); },
            QCoreApplication::translate("LibraryPacksScreen", "تنزيل"), 16, 36,
            QColor::fromRgba(AppColors::kAccentGold));
        get->setObjectName(QStringLiteral("libraryPackDownload"));
        get->setAccessibleName(QCoreApplication::translate("LibraryPacksScreen", "تنزيل"));
        get->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(get);
    }
    return card;
}

void LibraryPacksScreen::rebuild() {
    // Events can reach the screen while the constructor is still running and the column does not
    // exist yet.
    if (!m_column) return;
    const AppTheme& theme = AppTheme::of(this);
    const QColor muted = AppColors::mutedTextFor(theme.dark);
    const bool translation = m_kind == LibraryPackKind::translation;
    // The old rows go here, so pointers to rows or their buttons must not be kept across a call to
    // rebuild().
    clearLayout(m_column);
    const int side = qRound(desktopLanePad(this, 760, 16));
    m_column->setContentsMargins(side, 4, side, 24);
    m_column->setSpacing(10);
    const auto heading = [&](const QString& text) {
        m_column->addSpacing(10);
        m_column->addWidget(label(text, bodyFont(13.5, 700), AppColors::accentInkFor(theme.dark),
                                  QStringLiteral("libraryPacksHeading")));
    };
    const auto note = [&](const QString& text, const QString& name) {
        auto* l = label(text, bodyFont(14), muted, name);
        l->setAlignment(Qt::AlignCenter);
        m_column->addSpacing(8);
        m_column->addWidget(l);
        m_column->addSpacing(8);
    };

    m_column->addWidget(label(translation
                                  ? QStringLiteral("ترجمات معاني القرآن بلغات كثيرة. نزّل ما تريد واختر الترجمة التي "
                                                   "تظهر في بطاقة «الترجمة».")
                                  : QStringLiteral("تفاسير أخرى من مكتبة الموسوعة القرآنية، تُنزَّل مرة وتُقرأ دون "
                                                   "اتصال، وتظهر في «اختر التفسير»."),
                              bodyFont(14.5), muted, QStringLiteral("libraryPacksIntro")));
    heading(QCoreApplication::translate("LibraryPacksScreen", "على الجهاز"));
    if (translation) m_column->addWidget(builtInRow());
    // The translations page has its built-in row under this heading, so the note for an empty list
    // is needed for tafsirs alone.
    if (!translation && m_installed.isEmpty())
        note(noDownloadedTafsirNote(m_builtInTafsirs), QStringLiteral("libraryPacksNoneInstalled"));
    for (const LibraryPackInfo& p : m_installed) m_column->addWidget(packRow(p, true));

    heading(QCoreApplication::translate("LibraryPacksScreen", "للتنزيل"));
    const QList<LibraryPackInfo> rest = offered();
    // The order of these branches matters. Without a server the reason is given at once, even if
    // loading has not ended, and an empty list is not explained until loading has, or the page
    // would report a failure while still waiting.
    if (!m_packs.hasServer()) {
        // A setting that was made but uses http gets its own explanation, which names the host, so
        // the user can see that the address was read and why it is not used.
        const QString set = libraryPacksServerSetting();
        const QUrl asked = QUrl::fromUserInput(set);
        note(!set.isEmpty() && asked.scheme() == QLatin1String("http")
                 ? QCoreApplication::translate(
                       "LibraryPacksScreen",
                       "عنوان خادم الحزم «%1» غير آمن (http)، ولا يُقبل إلا عنوان آمن (https)، فلا قائمة للتنزيل الآن.")
                       .arg(asked.host())
                 : QCoreApplication::translate("LibraryPacksScreen",
                                               "لم يُضبط خادم للحزم على هذا الجهاز، فلا قائمة للتنزيل الآن."),
             QStringLiteral("libraryPacksNoServer"));
    } else if (m_loading) {
        auto* box = new QWidget;
        auto* centre = new QHBoxLayout(box);
        centre->setContentsMargins(0, 16, 0, 16);
        auto* spinner = new GoldSpinner(32);
        spinner->setObjectName(QStringLiteral("libraryPacksSpinner"));
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        m_column->addWidget(box);
    } else if (rest.isEmpty()) {
        // Three cases end with nothing to offer. A catalogue with entries means that they are
        // installed already, an empty one without an answer means the server was not reached, and
        // an empty one with an answer means it offers nothing of this kind.
        QString text = QCoreApplication::translate("LibraryPacksScreen", "نزّلت كل ما في القائمة.");
        if (m_catalog.isEmpty() && !m_catalogAnswered)
            text = QCoreApplication::translate("LibraryPacksScreen", "تعذّر الوصول إلى القائمة. تحقّق من الاتصال.");
        else if (m_catalog.isEmpty())
            text = translation
                       ? QCoreApplication::translate("LibraryPacksScreen", "لا يعرض خادم الحزم الآن أي ترجمة للتنزيل.")
                       : QCoreApplication::translate("LibraryPacksScreen", "لا يعرض خادم الحزم الآن أي تفسير للتنزيل.");
        note(text, QStringLiteral("libraryPacksOfferedNote"));
    } else {
        for (const LibraryPackInfo& p : rest) m_column->addWidget(packRow(p, false));
    }

    // Without a server address the host is empty, and the credit then uses a sentence that has no
    // place for it.
    const QString host = m_packs.serverAddress().host();
    auto* credit = label(
        host.isEmpty()
            ? QCoreApplication::translate("LibraryPacksScreen",
                                          "المصدر: الموسوعة القرآنية. تبقى الترجمات والأعمال المعاصرة ملكًا لأصحابها.")
            : QCoreApplication::translate(
                  "LibraryPacksScreen", "المصدر: الموسوعة القرآنية %1. تبقى الترجمات والأعمال المعاصرة ملكًا لأصحابها.")
                  .arg(host),
        bodyFont(11.5), muted, QStringLiteral("libraryPacksCredit"));
    credit->setAlignment(Qt::AlignCenter);
    m_column->addSpacing(18);
    m_column->addWidget(credit);
}

void LibraryPacksScreen::keyPressEvent(QKeyEvent* e) {
    // Escape closes the page when pressed without modifiers. If the navigator has nothing to
    // close, the key goes on to QWidget, so a parent can still handle it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void LibraryPacksScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The header and the rows took their colours when they were built, so both are made again.
    // Palette events may come before the constructor has finished; a set m_column shows that
    // m_scroll exists as well.
    if (e->type() == QEvent::PaletteChange && m_column) {
        buildHeader();
        rebuild();
    }
}
