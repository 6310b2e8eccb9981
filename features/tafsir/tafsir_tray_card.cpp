/*
 * Builds the tray card on which a reader picks a commentary book and reads its passage on the
 * shown ayah. The host's "tafsirBooks" answer fills the list and settles the first book; loadText
 * then fetches the passage, and runs again when the ayah or the book changes. loadText is also
 * where the book, loading and failure members are set and where cardChanged tells the host about
 * them. state(), the header, the body and the menu only read those members, and their clicks lead
 * back to choose or out of the tray to a reader.
 */
#include "features/tafsir/tafsir_tray_card.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "data/study_json/study_content_repository.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_ui.h"
#include "features/tafsir/tafsir_under_ayahs_screen.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

namespace {

QString chosenId(const std::optional<LibraryBook>& book) { return book ? book->id : QString(); }

// The chrome's accent made readable on its surface, the tray's gold without
// a page theme.
QColor readableAccent(QColor gold) {
    if (const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>()) {
        const MushafChrome& c = MushafChrome::from(theme->palette());
        return MushafChrome::readableOn(c.accent, c.surface, c.text, 4.5);
    }
    return gold;
}

}  // namespace

TafsirTrayCard::TafsirTrayCard(TrayCardHost& host) : TrayCard(host) {}

// loadText keeps its own copy of this shared flag across its wait, so writing false here is how a
// load that ends after the card is gone learns to leave the members alone.
TafsirTrayCard::~TafsirTrayCard() { *m_alive = false; }

QString TafsirTrayCard::kind() const { return QString::fromLatin1(kKind); }

QString TafsirTrayCard::title() const {
    return m_book ? m_book->titleAr : QCoreApplication::translate("AyahTrayCards", "التفسير");
}

// With no books the result is an empty function, not one that does nothing: body() tests for that
// before it announces the text as a way into the book.
std::function<void()> TafsirTrayCard::fullScreen() {
    if (m_books.isEmpty()) return {};
    const std::weak_ptr<bool> alive = m_alive;
    return [this, alive] {
        if (!alive.expired()) openFullBook();
    };
}

// The order of the tests matters. loadText drops the old text before it waits, so m_loading comes
// first and that gap reads as loading, not as a missing tafsir. An empty book list counts as
// loading only until the books have answered. A load that threw ends at notInstalled, while one
// that succeeded with an empty passage ends at none.
TrayCardState TafsirTrayCard::state() const {
    if (m_loading || (!m_booksAnswered && m_books.isEmpty())) return TrayCardState::loading;
    if (m_text && !m_text->text.isEmpty()) return TrayCardState::body;
    if (m_unreadable && m_book) return TrayCardState::notInstalled;
    return TrayCardState::none;
}

QString TafsirTrayCard::stateText() const {
    // Without any book nothing was looked up: say what is missing, not
    // something about the ayah.
    if (m_books.isEmpty()) return tafsir_ui::noTafsirBooksText();
    // The same pair of members as in state(), so message and state agree: a failed load names the
    // book, a successful but empty one speaks of the ayah.
    if (m_unreadable && m_book) return tafsir_ui::tafsirBookNotInstalledText(m_book->titleAr);
    return QCoreApplication::translate("AyahTrayCards", "لا يتوفر تفسير لهذه الآية في الكتاب المحدد.");
}

// Keeps the book and reads its passage anew. Nothing is lost when the ayah changes before a book
// is chosen, because loadText asks the host for the ayah at the moment it starts.
void TafsirTrayCard::ayahChanged() {
    if (m_book) startDetached(loadText(*m_book));
}

// Acts on the book list alone. The "mukhtasarExtras" answer is not stored here; body() asks the
// host for it while building.
void TafsirTrayCard::loadAnswered(const QString& name) {
    if (name != QLatin1String("tafsirBooks")) return;
    // A library that cannot be read leaves no books: the card then says
    // there is no tafsir.
    m_booksAnswered = true;
    m_books = host().loaded(name).value<QList<LibraryBook>>();
    // The memory is consulted only when there is something to choose from. A remembered id that is
    // no longer in the list gives way to the first book.
    const std::optional<QString> remembered = m_books.isEmpty() ? std::nullopt : TafsirBookMemory::load();
    m_book = trayChosenTafsirBook(m_books, remembered);
    if (m_book) {
        startDetached(loadText(*m_book));
        return;
    }
    // A load still under way will find m_book empty and return without clearing m_loading, so it
    // has to be cleared here or the card would stay on loading.
    m_loading = false;
    m_text.reset();
}

// The id is saved first, so a later books answer, which consults the memory again, lands on the
// same book. m_book itself changes in loadText: without a registered library the choice is
// remembered but the card keeps its present book.
void TafsirTrayCard::choose(const LibraryBook& book) {
    TafsirBookMemory::save(book.id);
    startDetached(loadText(book));
}

// The book is taken by value because the coroutine outlives the caller's reference, and because
// callers pass *m_book, which is assigned below. The part before the co_await runs inside the
// call, so the card is already in its loading state when choose or ayahChanged returns.
QCoro::Task<void> TafsirTrayCard::loadText(LibraryBook book) {
    // Leaves before any member is touched; otherwise m_loading would be set with no load to clear
    // it.
    LibraryRepository* library = Registry::instance().tryFind<LibraryRepository>();
    if (!library) co_return;
    m_book = book;
    // All of this is reset before cardChanged, so a redraw shows the new book as loading and not
    // the previous passage under the new title.
    m_loading = true;
    m_text.reset();
    m_unreadable = false;
    host().cardChanged(kind());
    // The place this load is for. The host may move to another ayah during the wait, so these
    // copies are compared with it afterwards.
    const int surah = host().surah();
    const int ayah = host().ayah();
    // Al-Fatiha's first ayah reads the commentary on «الحمد لله», not the
    // basmala's, which the mushaf does not number.
    const QList<int> hafs = surah == 1 ? commentaryAyahNumbersForQalun(surah, ayah) : host().hafsAyahs();
    std::shared_ptr<bool> alive = m_alive;
    std::optional<TrayTafsirText> text;
    bool unreadable = false;
    // The handlers only note the failure in a local. The members wait for the check below, so the
    // failure of an outdated load is dropped just like its text would be.
    try {
        text = co_await loadTrayTafsirText(*library, Registry::instance().tryFind<QuranRepository>(), book, surah, ayah,
                                           hafs);
    } catch (const std::exception& e) {
        unreadable = true;
        qDebug().noquote() << "ayah tray: the tafsir did not load —" << e.what();
    } catch (...) {
        unreadable = true;
    }
    // Kept only for the book still chosen and the ayah still shown.
    if (!*alive || !m_book || m_book->id != book.id || host().surah() != surah || host().ayah() != ayah) co_return;
    // An outdated load has left by now without clearing m_loading, which belongs to the load that
    // replaced it. If the text for ayah 5 arrives after the host has moved to 6, it is dropped and
    // the card stays on loading until the load for 6 ends. The alive flag is tested first because
    // the other tests read members and the host.
    m_text = text;
    m_unreadable = unreadable;
    m_loading = false;
    host().cardChanged(kind());
}

// Offers the books in one of two forms: a row of chips when there are at least two and their
// estimated width fits, else a single button that opens the card's menu, where menuItems() lists
// the same books.
QWidget* TafsirTrayCard::headerLead(QWidget* parent) {
    // Without books the header keeps only its buttons.
    if (m_books.isEmpty()) return new QWidget(parent);
    const TrayCardColours colours = host().colours();
    const std::weak_ptr<bool> alive = m_alive;
    const QString chosen = chosenId(m_book);
    QFont chipFont = parent->font();
    setLogicalPixelSize(chipFont, 12.5);
    chipFont.setWeight(QFont::ExtraBold);
    const QFontMetricsF metrics(chipFont);
    // Each chip is estimated as its title rounded up, plus 42, plus 22 more for the chosen one,
    // plus the gap of 8. Titles of 80 (chosen) and 60 give 152 + 110 = 262, which just fits a row
    // of 350, since 88 of it is kept free.
    double chipsWidth = 0;
    for (const LibraryBook& b : m_books)
        chipsWidth += std::ceil(metrics.horizontalAdvance(b.titleAr)) + 42 + (b.id == chosen ? 22 : 0) + 8;
    const double rowWidth = host().rowWidth();
    if (m_books.size() >= 2 && chipsWidth <= rowWidth - 88) {
        auto* strip = new QWidget;
        strip->setLayoutDirection(Qt::RightToLeft);
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(8);
        const QColor back = !colours.dark
                                ? QColor(0xF6, 0xF1, 0xE8)
                                : (AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18));
        for (const LibraryBook& b : m_books) {
            const bool on = b.id == chosen;
            auto* chip = new QPushButton(b.titleAr, strip);
            chip->setObjectName(QStringLiteral("tray-tafsir-chip"));
            chip->setProperty("bookId", b.id);
            chip->setCursor(Qt::PointingHandCursor);
            chip->setFont(chipFont);
            chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:15px;padding:4px 14px;"
                                               "background:%2;color:%3;}")
                                    .arg((on ? colours.gold : colours.border).name(QColor::HexArgb),
                                         (on ? colours.gold : back).name(QColor::HexArgb),
                                         (on ? QColor(Qt::white) : colours.text).name(QColor::HexArgb)));
            const LibraryBook book = b;
            // A click on the chosen chip opens the full book, as choosing it again would only
            // reload the same text. `on` is fixed when the chip is built, so the header has to be
            // built anew for the mark to move.
            QObject::connect(chip, &QPushButton::clicked, strip, [this, alive, book, on] {
                if (alive.expired()) return;
                if (on)
                    openFullBook();
                else
                    choose(book);
            });
            chips->addWidget(chip);
        }
        chips->addStretch();
        auto* scroll = new QScrollArea(parent);
        scroll->setObjectName(QStringLiteral("tray-tafsir-chips"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(40);
        // QScrollArea::setWidget turns the strip's background filling on again, so the transparent
        // window colour is what lets the header show through, not the last call of this loop
        // alone.
        for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), strip}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, Qt::transparent);
            w->setPalette(pal);
            w->setAutoFillBackground(false);
        }
        // Done after the chips and their layout are in place, as QScrollArea expects. The strip
        // was made without a parent and belongs to the scroll area from here on.
        scroll->setWidget(strip);
        return scroll;
    }
    auto* lead = new QWidget(parent);
    auto* row = new QHBoxLayout(lead);
    row->setContentsMargins(0, 0, 0, 0);
    const QString title = m_book ? m_book->titleAr : QCoreApplication::translate("AyahTrayCards", "التفسير");
    auto* picker = new QPushButton(lead);
    picker->setObjectName(QStringLiteral("tray-tafsir-picker"));
    picker->setCursor(Qt::PointingHandCursor);
    picker->setAccessibleName(
        QCoreApplication::translate("AyahTrayCards", "كتاب التفسير: %1").arg(m_book ? m_book->titleAr : QString()));
    QFont f = parent->font();
    setLogicalPixelSize(f, 14);
    f.setWeight(QFont::ExtraBold);
    picker->setFont(f);
    // The arrow is added after the cut, so a long title never loses it: in a row of 360 the title
    // gets at most 220 and the arrow follows.
    picker->setText(QFontMetrics(f).elidedText(title, Qt::ElideRight, int(rowWidth - 140)) + QStringLiteral("  ⌄"));
    picker->setMinimumHeight(40);
    picker->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-radius:20px;padding:0 14px;background:%1;color:%2;}")
            .arg(withOpacity(colours.gold, colours.dark ? 0.18 : 0.12).name(QColor::HexArgb),
                 readableAccent(colours.gold).name(QColor::HexArgb)));
    QObject::connect(picker, &QPushButton::clicked, lead, [this, alive, picker] {
        if (!alive.expired()) host().toggleCardMenu(kind(), picker);
    });
    row->addWidget(picker, 0, Qt::AlignRight);
    row->addStretch(1);
    return lead;
}

// Stacks the passage, the Hafs note and, for one book, its extras in a single right-to-left
// column, which the host then makes scrollable. It builds from what is loaded at that moment, so
// later changes need a new body.
QWidget* TafsirTrayCard::body(QWidget* parent) {
    const TrayCardColours colours = host().colours();
    auto* text = new QWidget;
    text->setLayoutDirection(Qt::RightToLeft);
    auto* t = new QVBoxLayout(text);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(0);
    // The reader's text scale multiplies the sizes below: at 1.2 the passage goes from 16.5 to
    // 19.8 and the note from 11 to 13.2. The source line at the end keeps its fixed 10.
    const double scale = StudyTextScale::current().value();
    TafsirBlockText::Params p;
    p.text = m_text ? m_text->text : QString();
    p.style = AppTextStyles::bookText(scale * 16.5, 1.85, 500).withColor(colours.text);
    p.accent = colours.gold;
    if (m_text) {
        p.heading = m_text->range;
        p.focus = m_text->focus;
    }
    p.textAlign = Qt::AlignLeading;
    p.onTap = fullScreen();
    auto* block = new TafsirBlockText(p, text);
    block->setObjectName(QStringLiteral("tray-tafsir-text"));
    // The text is the way into the whole book; a screen reader says so.
    if (p.onTap)
        block->setAccessibleName(
            QCoreApplication::translate("AyahTrayCards", "فتح التفسير الكامل لهذه الآية في القارئ"));
    t->addWidget(block);
    if (m_text && m_text->hafsNote) {
        t->addSpacing(6);
        QLabel* note = host().label(*m_text->hafsNote, colours.muted, 11 * scale, QFont::Normal, text);
        note->setObjectName(QStringLiteral("tray-tafsir-hafs-note"));
        t->addWidget(note);
    }
    if (m_book && m_book->id == QLatin1String("tafsir_mukhtasar")) {
        // Without an answer to this load the map is empty, the three values below come out empty
        // too, and the whole section is left out.
        const QVariantMap x = host().loaded(QStringLiteral("mukhtasarExtras")).toMap();
        const auto benefits = x.value(QStringLiteral("benefits")).value<QList<AyahRangeNote>>();
        // Presence is decided by the key, because value() on a missing key would yield an empty
        // string and the heading would be drawn over nothing.
        const std::optional<QString> aims = x.contains(QStringLiteral("aims"))
                                                ? std::optional<QString>(x.value(QStringLiteral("aims")).toString())
                                                : std::nullopt;
        const std::optional<AyahRangeNote> passage =
            x.contains(QStringLiteral("passage"))
                ? std::optional<AyahRangeNote>(x.value(QStringLiteral("passage")).value<AyahRangeNote>())
                : std::nullopt;
        QStringList texts;
        for (const AyahRangeNote& b : benefits) texts << b.notes;
        // Any one of the three is enough. The condition also covers the source line, so the credit
        // appears only under material it belongs to.
        if (aims || !texts.isEmpty() || passage) {
            const auto heading = [&](const QString& h) {
                t->addSpacing(14);
                t->addWidget(host().label(h, colours.gold, 12 * scale, QFont::ExtraBold, text));
                t->addSpacing(4);
            };
            const AppTextStyle body = AppTextStyles::bookText(15 * scale, 1.8).withColor(colours.text);
            if (aims) {
                heading(QCoreApplication::translate("AyahTrayCards", "من مقاصد السورة"));
                t->addWidget(host().studyText(*aims, body, text));
            }
            if (!texts.isEmpty()) {
                heading(QCoreApplication::translate("AyahTrayCards", "من فوائد الآيات"));
                for (const QString& b : texts) {
                    t->addWidget(host().studyText(QStringLiteral("• ") + b, body, text));
                    t->addSpacing(4);
                }
            }
            if (passage) {
                t->addSpacing(10);
                // A passage from 5 to 5 is worded as one ayah, one from 5 to 7 as a span. The
                // numerals are converted afterwards, on the finished sentence.
                const QString range =
                    passage->fromAyah == passage->toAyah
                        ? QCoreApplication::translate("AyahTrayCards", "المقطع الموضوعي: الآية %1")
                              .arg(passage->fromAyah)
                        : QCoreApplication::translate("AyahTrayCards", "المقطع الموضوعي: الآيات %1‥%2")
                              .arg(passage->fromAyah)
                              .arg(passage->toAyah);
                t->addWidget(host().label(formatNumerals(range), colours.muted, 11 * scale, QFont::Normal, text));
            }
            t->addSpacing(6);
            t->addWidget(
                host().label(QCoreApplication::translate("AyahTrayCards", "المصدر: مركز تفسير للدراسات القرآنية"),
                             withOpacity(colours.muted, 0.7), 10, QFont::Normal, text));
        }
    }
    // Takes up the spare height, so a short passage stays at the top.
    t->addStretch();
    QScrollArea* scroll = host().bodyScroll(text, parent);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    return scroll;
}

// Lists the books, then the view under the ayahs, which is offered even when no book is chosen,
// and last the copy entry, which needs a text.
QList<TrayCardMenuItem> TafsirTrayCard::menuItems() {
    const std::weak_ptr<bool> alive = m_alive;
    QList<TrayCardMenuItem> items;
    const QString chosen = chosenId(m_book);
    for (const LibraryBook& b : m_books) {
        TrayCardMenuItem item;
        item.mark = TrayCardMenuItem::Mark::book;
        item.title = b.titleAr;
        item.checked = b.id == chosen;
        // The checked book gets no action, since choosing it would only load the same text again.
        if (!item.checked) {
            const LibraryBook book = b;
            item.action = [this, alive, book] {
                if (!alive.expired()) choose(book);
            };
        }
        item.objectName = QStringLiteral("tray-menu-book");
        items << item;
    }
    TrayCardMenuItem under;
    under.mark = TrayCardMenuItem::Mark::belowAyahs;
    under.title = QCoreApplication::translate("AyahTrayCards", "عرض التفسير تحت كل آية");
    under.action = [this, alive] {
        if (!alive.expired()) openUnderAyahs();
    };
    under.objectName = QStringLiteral("tray-menu-under-ayahs");
    items << under;
    if (m_text && !m_text->text.trimmed().isEmpty()) {
        // The action carries its own copy of the text and a guarded pointer to the tray, so it
        // needs nothing from the card. If the tray is gone the text is still copied and only the
        // toast is skipped.
        const QString text = m_text->text;
        QPointer<QWidget> tray(host().trayWidget());
        TrayCardMenuItem copy;
        copy.mark = TrayCardMenuItem::Mark::copy;
        copy.title = QCoreApplication::translate("AyahTrayCards", "نسخ التفسير");
        copy.action = [tray, text] {
            QApplication::clipboard()->setText(text);
            if (tray)
                AppToast::show(tray, QCoreApplication::translate("AyahTrayCards", "تم نسخ التفسير"), faRegular(0xF0C5));
        };
        copy.objectName = QStringLiteral("tray-menu-copy-tafsir");
        items << copy;
    }
    return items;
}

// Both refusals come before dismiss() because their message is shown on the tray, which must still
// be there.
void TafsirTrayCard::openFullBook() {
    QWidget* tray = host().trayWidget();
    if (!m_book) {
        AppToast::show(tray, QCoreApplication::translate("AyahTrayCards", "لا يوجد كتاب تفسير متاح"), faSolid(0xF05A));
        return;
    }
    if (!tafsir_navigation::library() || !tafsir_navigation::quranText()) {
        AppToast::show(tray, QCoreApplication::translate("AyahTrayCards", "التفسير الكامل غير متاح الآن"),
                       faSolid(0xF05A));
        return;
    }
    // The tray goes away before the reader opens, so the reader opens over
    // the page the tray stood in.
    const QPointer<QWidget> from = tray->parentWidget();
    // Book and place are copied out before dismiss(); after it neither the host nor a member is
    // read, and the guarded pointer tells whether the page still exists.
    const LibraryBook book = *m_book;
    const int surah = host().surah(), ayah = host().ayah();
    host().dismiss();
    if (from) startDetached(tafsir_navigation::openTafsirReader(from, book, surah, ayah));
}

// Needs no book, unlike openFullBook: when none is chosen the empty optional is passed on as it
// is.
void TafsirTrayCard::openUnderAyahs() {
    const QPointer<QWidget> from = host().trayWidget()->parentWidget();
    const std::optional<LibraryBook> book = m_book;
    const int surah = host().surah(), ayah = host().ayah();
    host().dismiss();
    if (from) startDetached(::openTafsirUnderAyahs(from, surah, ayah, book));
}

void offerTafsirTrayCard(Registry& registry) {
    // Only a missing catalog is put in place; replacing one would lose the cards already offered
    // to it.
    if (!registry.isRegistered<TrayCardCatalog>()) registry.put(std::make_shared<TrayCardCatalog>());
    // The factory makes a new card for each host it is called with. The chosen book carries over
    // between cards through TafsirBookMemory, not through the card itself.
    registry.find<TrayCardCatalog>().offer(QString::fromLatin1(TafsirTrayCard::kKind),
                                           [](TrayCardHost& host) { return std::make_unique<TafsirTrayCard>(host); });
}
