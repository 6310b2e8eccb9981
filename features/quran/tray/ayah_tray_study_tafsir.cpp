// The tray's tafsir card: the books to choose from, the chosen book's text
// for the ayah, the full book and the tafsir under the ayahs, and the
// books menu.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_text_alignment.h"
#include "features/tafsir/tafsir_ui.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/text_colour.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "data/study_json/study_content_repository.h"
#include "features/quran/tray/ayah_tray_study_internal.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/study_tools/browse_widgets.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_under_ayahs_screen.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_memory.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

namespace {

// A label that runs an action when tapped (text stays selectable).
class TapLabel : public QLabel {
public:
    // An empty action is allowed and makes a plain label: no pointing hand, and a release does
    // nothing more than QLabel's own handling.
    TapLabel(std::function<void()> onTap, QWidget* parent) : QLabel(parent), m_onTap(std::move(onTap)) {
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
    // The base class goes first so that the selection is settled before it is tested. A drag that
    // selected words leaves a selection and so does not count as a tap. The action comes last,
    // because it can run the tray's dismiss callback and nothing here may touch the label after
    // that.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (m_onTap && !hasSelectedText()) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// One row of a tray menu: glyph, title and, when checked, a check mark.
class MenuRow : public QAbstractButton {
public:
    // The check mark is drawn from m_checked, not from Qt's own checked state. The button stays
    // uncheckable, so a click can't toggle it, and a new choice needs a newly built row. An empty
    // onTap is accepted and makes the click do nothing.
    MenuRow(TrayGlyph glyph, const QString& title, bool checked, QColor accent, QColor ink, std::function<void()> onTap,
            QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_checked(checked), m_accent(accent), m_ink(ink) {
        setText(title);
        setAccessibleName(title);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        QFont f = font();
        setLogicalPixelSize(f, 14);
        f.setWeight(QFont::ExtraBold);
        setFont(f);
        connect(this, &QAbstractButton::clicked, this, [onTap] {
            if (onTap) onTap();
        });
    }
    bool checkedRow() const { return m_checked; }
    QSize sizeHint() const override { return {260, 48}; }

protected:
    // Lays the row out by hand: glyph at the right edge, check mark at the left, title between
    // them. In an unchecked row 260 wide, the glyph starts at 226 and the title box runs from 14
    // to 214, which leaves a gap of 12. The title is elided at 186, a little short of its 200 box.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) p.fillRect(rect(), withOpacity(m_accent, 0.08));
        const double w = width();
        TrayGlyphIcon::paint(p, QRectF(w - 14 - 20, (height() - 20) / 2.0, 20, 20), m_glyph, m_accent);
        double left = 14;
        // The check mark covers 14 to 32, so the title's left edge moves to 38 and keeps a gap of
        // 6. The title box and the elision width both subtract this value, so they shrink
        // together.
        if (m_checked) {
            TrayGlyphIcon::paint(p, QRectF(14, (height() - 18) / 2.0, 18, 18), TrayGlyph::check, m_accent);
            left += 24;
        }
        p.setPen(m_ink);
        p.setFont(font());
        p.drawText(QRectF(left, 0, w - 14 - 20 - 12 - left, height()), Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, int(w - 60 - left)));
    }

private:
    TrayGlyph m_glyph;
    bool m_checked;
    QColor m_accent, m_ink;
};

// Lets callers compare ids directly, without testing first whether a book is chosen at all.
QString chosenId(const std::optional<LibraryBook>& book) { return book ? book->id : QString(); }

// The chrome's accent made readable on its surface, gold without a page
// theme.
QColor readableAccent() {
    // The theme is looked up at each call, so the colour is the one in force when the header is
    // built. A header already on screen keeps its old ink until it is rebuilt.
    if (const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>()) {
        const MushafChrome& c = MushafChrome::from(theme->palette());
        return MushafChrome::readableOn(c.accent, c.surface, c.text, 4.5);
    }
    return QColor(tray_study::kGold);
}

}  // namespace

// ----- tafsir

QWidget* AyahActionCarouselOverlay::tafsirHead(QWidget* parent) {
    // Builds the header in one of three shapes: a strip of chips when there are two or more books
    // and their estimated width fits, a single picker button that opens the books menu when there
    // is one book or the chips are too wide, and bare space when there are no books. The common
    // card header then closes the row in each case.
    auto* head = new QWidget(parent);
    head->setObjectName(QStringLiteral("tray-card-header"));
    head->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 6, 0, 2);
    row->setSpacing(6);
    QPointer<AyahActionCarouselOverlay> self(this);
    const QString chosen = chosenId(m_tafsirBook);
    // The same font measures the titles here and is set on the chips below. If the two differed,
    // the fit test would judge widths that the chips don't have.
    QFont chipFont = font();
    setLogicalPixelSize(chipFont, 12.5);
    chipFont.setWeight(QFont::ExtraBold);
    const QFontMetricsF metrics(chipFont);
    double chipsWidth = 0;
    // Estimates each chip before any widget exists: the title rounded up, 42 for its surround, 22
    // more for the chosen one, and 8 for the gap. A title 60 wide counts as 110, or 132 when
    // chosen. The style below uses 30 of the 42 for padding and border, so the estimate errs on
    // the wide side.
    for (const LibraryBook& b : m_tafsirBooks)
        chipsWidth += std::ceil(metrics.horizontalAdvance(b.titleAr)) + 42 + (b.id == chosen ? 22 : 0) + 8;
    // The width of one card less 32, kept at 1 or more for a tray that has no size yet. With a
    // tray 400 wide and a fraction of 0.9 this gives 328, so chips may take 240 once the 88 for
    // the rest of the row is off. Two titles of 60, one of them chosen, need 242 and get the
    // picker instead.
    const double rowWidth = std::max(1.0, m_config.size.width() * m_viewportFraction - 32);
    if (m_tafsirBooks.size() >= 2 && chipsWidth <= rowWidth - 88) {
        // Made without a parent; the scroll area takes ownership in setWidget below.
        auto* strip = new QWidget;
        strip->setLayoutDirection(Qt::RightToLeft);
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(8);
        const QColor back = !m_palette.dark
                                ? QColor(0xF6, 0xF1, 0xE8)
                                : (AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18));
        for (const LibraryBook& b : m_tafsirBooks) {
            const bool on = b.id == chosen;
            auto* chip = new QPushButton(b.titleAr, strip);
            chip->setObjectName(QStringLiteral("tray-tafsir-chip"));
            chip->setProperty("bookId", b.id);
            chip->setCursor(Qt::PointingHandCursor);
            chip->setFont(chipFont);
            chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:15px;padding:4px 14px;"
                                               "background:%2;color:%3;}")
                                    .arg((on ? m_palette.gold : m_palette.border).name(QColor::HexArgb),
                                         (on ? m_palette.gold : back).name(QColor::HexArgb),
                                         (on ? QColor(Qt::white) : m_palette.text).name(QColor::HexArgb)));
            // The click comes long after this loop, so the handler holds its own copy of the book
            // instead of referring into m_tafsirBooks, which may have changed by then.
            const LibraryBook book = b;
            connect(chip, &QPushButton::clicked, strip, [self, book, on] {
                if (!self) return;
                // The chosen chip has nothing left to choose, so tapping it opens the full book
                // instead. A tap on another chip switches the card to that book.
                if (on)
                    self->openFullTafsirBook();
                else
                    self->chooseTafsir(book);
            });
            chips->addWidget(chip);
        }
        chips->addStretch();
        auto* scroll = new QScrollArea(head);
        scroll->setObjectName(QStringLiteral("tray-tafsir-chips"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(40);
        // The card's own surface has to show through all three layers: the scroll area, its
        // viewport and the strip.
        for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), strip}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, Qt::transparent);
            w->setPalette(pal);
            w->setAutoFillBackground(false);
        }
        // QScrollArea::setWidget turns the strip's autoFillBackground on again. What keeps the
        // strip clear after this call is the transparent Window colour set above, so that colour
        // can't be dropped in favour of the flag alone.
        scroll->setWidget(strip);
        row->addWidget(scroll, 1);
    } else if (!m_tafsirBooks.isEmpty()) {
        // The list can be known before a book is chosen, so the button falls back to a general
        // title.
        const QString title =
            m_tafsirBook ? m_tafsirBook->titleAr : QCoreApplication::translate("AyahTrayCards", "التفسير");
        const QColor ink = readableAccent();
        auto* picker = new QPushButton(head);
        picker->setObjectName(QStringLiteral("tray-tafsir-picker"));
        picker->setCursor(Qt::PointingHandCursor);
        picker->setAccessibleName(QCoreApplication::translate("AyahTrayCards", "كتاب التفسير: %1")
                                      .arg(m_tafsirBook ? m_tafsirBook->titleAr : QString()));
        QFont f = font();
        setLogicalPixelSize(f, 14);
        f.setWeight(QFont::ExtraBold);
        picker->setFont(f);
        // The arrow is added after the title is elided, so a long title can't cut it off. With a
        // row width of 328 the title gets 188.
        picker->setText(QFontMetrics(f).elidedText(title, Qt::ElideRight, int(rowWidth - 140)) + QStringLiteral("  ⌄"));
        picker->setMinimumHeight(40);
        picker->setStyleSheet(
            QStringLiteral("QPushButton{border:none;border-radius:20px;padding:0 14px;background:%1;color:%2;}")
                .arg(withOpacity(m_palette.gold, m_palette.dark ? 0.18 : 0.12).name(QColor::HexArgb),
                     ink.name(QColor::HexArgb)));
        connect(picker, &QPushButton::clicked, head, [self, picker] {
            if (self) self->openMenuFrom(TrayMenu::books, picker);
        });
        row->addWidget(picker, 0, Qt::AlignRight);
        row->addStretch(1);
    } else {
        row->addStretch(1);
    }
    // The text size and the full book, as on every card's header.
    QWidget* header = cardHeader(faSolid(0xF518), QString(), QString(), true, head, nullptr,
                                 m_tafsirBooks.isEmpty() ? std::function<void()>() : [self] {
                                     if (self) self->openFullTafsirBook();
                                 },
                                 false);
    row->addWidget(header);
    return head;
}

// Shows one of three states: a loading view, the text with its additions, or a message that says
// why there is no text. It reads what runTafsirText left in the members and starts no load itself,
// so a change in them appears when the cards are refreshed.
QWidget* AyahActionCarouselOverlay::tafsirBody(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = tray_study::column(parent, &l, 0);
    // Two waits lead here: a chosen book's text is being fetched, or the list of books is on its
    // way and none is known yet. A reload of the list while books are already held does not hide
    // the text.
    if (m_tafsirLoading || (load(TrayLoader::tafsirBooks).loading && m_tafsirBooks.isEmpty())) {
        l->addWidget(cardLoading(inner), 1);
        return bodyBox(inner, parent);
    }
    QVBoxLayout* t = nullptr;
    // This column has no parent until scrollOf receives it at the end. An early return added
    // between here and there would leave it without an owner.
    QWidget* text = tray_study::column(nullptr, &t, 0);
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto openFull = [self] {
        if (self) self->openFullTafsirBook();
    };
    // Read once for each build, so a new text size needs the body rebuilt. The sizes below are
    // multiplied by it, so at 1.2 the main text is 19.8 instead of 16.5. The source line at the
    // end stays at 10.
    const double scale = StudyTextScale::current().value();
    // A result that holds an empty text is treated like no result, so it ends in the message below
    // and not in a blank block.
    if (m_tafsirText && !m_tafsirText->text.isEmpty()) {
        TafsirBlockText::Params p;
        p.text = m_tafsirText->text;
        p.style = AppTextStyles::bookText(scale * 16.5, 1.85, 500).withColor(m_palette.text);
        p.accent = QColor(tray_study::kGold);
        p.heading = m_tafsirText->range;
        p.focus = m_tafsirText->focus;
        p.textAlign = Qt::AlignLeading;
        if (!m_tafsirBooks.isEmpty()) p.onTap = openFull;
        auto* block = new TafsirBlockText(p, text);
        block->setObjectName(QStringLiteral("tray-tafsir-text"));
        t->addWidget(block);
        if (m_tafsirText->hafsNote) {
            t->addSpacing(6);
            QLabel* note = trayLabel(*m_tafsirText->hafsNote, m_palette.muted, 11 * scale, QFont::Normal, text);
            note->setObjectName(QStringLiteral("tray-tafsir-hafs-note"));
            t->addWidget(note);
        }
        // The extras come from a loader of their own and belong to this one book. Until they
        // arrive the map is empty, each lookup gives nothing, and the text stands alone; they
        // appear when the body is next built.
        if (m_tafsirBook && m_tafsirBook->id == QLatin1String("tafsir_mukhtasar")) {
            const QVariantMap x = load(TrayLoader::mukhtasarExtras).answer.data.toMap();
            const auto benefits = x.value(QStringLiteral("benefits")).value<QList<AyahRangeNote>>();
            // The key's presence decides, not its value. Reading a missing key would give a
            // default value that looks like real data, such as a passage with a meaningless range.
            const std::optional<QString> aims = x.contains(QStringLiteral("aims"))
                                                    ? std::optional<QString>(x.value(QStringLiteral("aims")).toString())
                                                    : std::nullopt;
            const std::optional<AyahRangeNote> passage =
                x.contains(QStringLiteral("passage"))
                    ? std::optional<AyahRangeNote>(x.value(QStringLiteral("passage")).value<AyahRangeNote>())
                    : std::nullopt;
            QStringList texts;
            for (const AyahRangeNote& b : benefits) texts << b.notes;
            // One part is enough to open this block, and each part adds its own heading or line.
            // With none of them the source line is left out too, since there would be nothing for
            // it to credit.
            if (aims || !texts.isEmpty() || passage) {
                const auto heading = [&](const QString& h) {
                    t->addSpacing(14);
                    QLabel* label = trayLabel(h, QColor(tray_study::kGold), 12 * scale, QFont::ExtraBold, text);
                    t->addWidget(label);
                    t->addSpacing(4);
                };
                const AppTextStyle body = AppTextStyles::bookText(15 * scale, 1.8).withColor(m_palette.text);
                if (aims) {
                    heading(QCoreApplication::translate("AyahTrayCards", "من مقاصد السورة"));
                    t->addWidget(browseRichLabel(browseSpan(*aims, body, 1.0), true, true));
                }
                if (!texts.isEmpty()) {
                    heading(QCoreApplication::translate("AyahTrayCards", "من فوائد الآيات"));
                    for (const QString& b : texts) {
                        t->addWidget(browseRichLabel(browseSpan(QStringLiteral("• ") + b, body, 1.0), true, true));
                        t->addSpacing(4);
                    }
                }
                if (passage) {
                    t->addSpacing(10);
                    // A passage from 5 to 5 is worded as a single ayah, and one from 1 to 7 as a
                    // range. The numbers go in as plain digits, and formatNumerals converts the
                    // finished sentence below.
                    const QString range =
                        passage->fromAyah == passage->toAyah
                            ? QCoreApplication::translate("AyahTrayCards", "المقطع الموضوعي: الآية %1")
                                  .arg(passage->fromAyah)
                            : QCoreApplication::translate("AyahTrayCards", "المقطع الموضوعي: الآيات %1‥%2")
                                  .arg(passage->fromAyah)
                                  .arg(passage->toAyah);
                    t->addWidget(trayLabel(formatNumerals(range), m_palette.muted, 11 * scale, QFont::Normal, text));
                }
                t->addSpacing(6);
                t->addWidget(
                    trayLabel(QCoreApplication::translate("AyahTrayCards", "المصدر: مركز تفسير للدراسات القرآنية"),
                              withOpacity(m_palette.muted, 0.7), 10, QFont::Normal, text));
            }
        }
    } else {
        // With books present a tap opens the full book, as it does on the text. The message
        // depends on how the load ended: an exception reports the book as not installed, while a
        // load that finished without text says this book has none for the ayah.
        auto* none = new TapLabel(m_tafsirBooks.isEmpty() ? std::function<void()>() : openFull, text);
        none->setObjectName(QStringLiteral("tray-tafsir-none"));
        // Without any book nothing was looked up: say what is missing, not
        // something about the ayah.
        none->setText(
            m_tafsirBooks.isEmpty() ? tafsir_ui::noTafsirBooksText()
            : m_tafsirUnreadable && m_tafsirBook
                ? tafsir_ui::tafsirBookNotInstalledText(m_tafsirBook->titleAr)
                : QCoreApplication::translate("AyahTrayCards", "لا يتوفر تفسير لهذه الآية في الكتاب المحدد."));
        none->setWordWrap(true);
        // Makes selecting by mouse possible, which is why TapLabel checks for a selection before
        // it treats a release as a tap.
        none->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = none->font();
        setLogicalPixelSize(f, scale * 16.5);
        f.setWeight(QFont::Medium);
        none->setFont(f);
        setTextColour(none, m_palette.muted);
        t->addWidget(none);
    }
    // Takes up the spare height, so a short text stays at the top of the card.
    t->addStretch();
    QScrollArea* scroll = tray_study::scrollOf(text, inner, QStringLiteral("tray-card-body"));
    l->addWidget(scroll, 1);
    return bodyBox(inner, parent);
}

// The choice is remembered before the load starts, so it is kept even when the text can't be read.
// The call returns without waiting: runTafsirText marks the card as loading and refreshes it again
// when the answer is in.
void AyahActionCarouselOverlay::chooseTafsir(const LibraryBook& book) {
    TafsirBookMemory::save(book.id);
    startDetached(runTafsirText(book));
}

// The book is taken by value because the coroutine outlives the call, and a reference to the
// caller's copy could dangle after the first suspension. The work has two halves: switch the card
// to the new book and show it loading, then publish the result if it still applies.
QCoro::Task<void> AyahActionCarouselOverlay::runTafsirText(LibraryBook book) {
    // Leaves before any member changes, so without a library the card keeps the book and text it
    // had.
    LibraryRepository* library = Registry::instance().tryFind<LibraryRepository>();
    if (!library) co_return;
    // These four change together before the refresh, so the old book's text or error is never
    // drawn under the new book's name.
    m_tafsirBook = book;
    m_tafsirLoading = true;
    m_tafsirText.reset();
    m_tafsirUnreadable = false;
    refreshCards(TrayLoader::tafsirBooks);
    // Copied because m_config may move to another ayah during the wait. The copies say what was
    // asked for, and the check after the wait compares them with what is shown by then.
    const int surah = m_config.surah;
    const int ayah = m_config.ayah;
    // Al-Fatiha's first ayah reads the commentary on «الحمد لله», not the
    // basmala's, which the mushaf does not number.
    const QList<int> hafs = surah == 1 ? commentaryAyahNumbersForQalun(surah, ayah)
                                       : m_config.hafsAyahs.value_or(trayHafsAyahsForQalun(surah, ayah));
    // The coroutine keeps its own share of this flag, so it can be read even if the overlay is
    // gone after the wait. It has to stay the first test below, since the others read members of
    // the overlay.
    std::shared_ptr<bool> alive = m_alive;
    std::optional<TrayTafsirText> text;
    bool unreadable = false;
    // A failure becomes a flag instead of leaving the coroutine, so the lines at the end still
    // run. If an exception escaped here, m_tafsirLoading would stay set and the card would go on
    // showing its loading view.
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
    if (!*alive || !m_tafsirBook || m_tafsirBook->id != book.id || m_config.surah != surah || m_config.ayah != ayah)
        co_return;
    // Reached by the answer that still matches. If book A is tapped and then B, A's answer finds B
    // chosen and leaves without clearing the loading flag, which B's own run clears here.
    m_tafsirText = text;
    m_tafsirUnreadable = unreadable;
    m_tafsirLoading = false;
    refreshCards(TrayLoader::tafsirBooks);
}

// Both checks come before the dismissal, so when the book can't be opened the tray stays in place
// and a toast says why.
void AyahActionCarouselOverlay::openFullTafsirBook() {
    if (!m_tafsirBook) {
        AppToast::show(this, tafsir_ui::noTafsirBooksText(), faSolid(0xF05A));
        return;
    }
    if (!tafsir_navigation::library() || !tafsir_navigation::quranText()) {
        AppToast::show(this, QCoreApplication::translate("AyahTrayCards", "التفسير الكامل غير متاح الآن"),
                       faSolid(0xF05A));
        return;
    }
    // The tray goes away before the reader opens, so the reader opens over
    // the page the tray stood in.
    const QPointer<QWidget> from = parentWidget();
    // Everything the reader needs is copied out first, because dismissing may destroy this
    // overlay. No member may be read after the dismiss call.
    const LibraryBook book = *m_tafsirBook;
    const int surah = m_config.surah, ayah = m_config.ayah;
    // The callback is copied to a local before it is called, so it stays valid while it runs even
    // if m_config goes away with the overlay.
    if (const std::function<void()> dismiss = m_config.onDismiss) dismiss();
    // The guarded pointer is null if the tray had no parent or the parent went away during the
    // dismissal; then nothing is opened.
    if (from) startDetached(tafsir_navigation::openTafsirReader(from, book, surah, ayah));
}

// Follows the same order as openFullTafsirBook: copy, dismiss, open. A missing book is no obstacle
// here, since the empty optional is passed on to the screen.
void AyahActionCarouselOverlay::openTafsirUnderAyahs() {
    const QPointer<QWidget> from = parentWidget();
    const std::optional<LibraryBook> book = m_tafsirBook;
    const int surah = m_config.surah, ayah = m_config.ayah;
    if (const std::function<void()> dismiss = m_config.onDismiss) dismiss();
    // The leading :: selects the free function. Without it the name would resolve to this method.
    if (from) startDetached(::openTafsirUnderAyahs(from, surah, ayah, book));
}

// Builds the menu from the state at the moment it opens: a row for each book, a dividing line, the
// tafsir under the ayahs, and a copy row when there is text. A later change in the books or the
// text needs the content built again.
QWidget* AyahActionCarouselOverlay::booksMenuContent(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* content = tray_study::column(parent, &l, 0);
    QPointer<AyahActionCarouselOverlay> self(this);
    const QString chosen = chosenId(m_tafsirBook);
    // Gives the rows one click order: close the menu, then act. The click handler copies self and
    // the action, because this helper's references end with the build. The actions test self once
    // more, since closing the menu runs in between.
    const auto row = [&](TrayGlyph glyph, const QString& title, bool checked, std::function<void()> action,
                         const QString& name) {
        auto* r = new MenuRow(
            glyph, title, checked, m_palette.gold, m_palette.text,
            [self, action] {
                if (!self) return;
                self->closeMenu();
                if (action) action();
            },
            content);
        r->setObjectName(name);
        l->addWidget(r);
    };
    for (const LibraryBook& b : m_tafsirBooks) {
        // The chosen book gets the check mark and an empty action, so tapping it just closes the
        // menu and does not load the same text again.
        const bool on = b.id == chosen;
        const LibraryBook book = b;
        row(TrayGlyph::bookOpen, b.titleAr, on, on ? std::function<void()>() : [self, book] {
            if (self) self->chooseTafsir(book);
        }, QStringLiteral("tray-menu-book"));
    }
    auto* line = new QFrame(content);
    // The height is the rule of 1 with a margin of 4 above and below.
    line->setFixedHeight(9);
    line->setStyleSheet(QStringLiteral("QFrame{border:none;background:transparent;}"));
    auto* lineLayout = new QVBoxLayout(line);
    lineLayout->setContentsMargins(14, 4, 14, 4);
    auto* rule = new QWidget(line);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:%1;").arg(m_palette.divider.name(QColor::HexArgb)));
    lineLayout->addWidget(rule);
    l->addWidget(line);
    row(
        TrayGlyph::listStart, QCoreApplication::translate("AyahTrayCards", "عرض التفسير تحت كل آية"), false,
        [self] {
            if (self) self->openTafsirUnderAyahs();
        },
        QStringLiteral("tray-menu-under-ayahs"));
    // Whitespace alone counts as no text here, so the row is not offered for it. What gets copied
    // is the untrimmed original.
    if (m_tafsirText && !m_tafsirText->text.trimmed().isEmpty()) {
        // Held by value, so the row copies the text that was there when the menu was built, even
        // if another has replaced it since.
        const QString text = m_tafsirText->text;
        row(
            TrayGlyph::copy, QCoreApplication::translate("AyahTrayCards", "نسخ التفسير"), false,
            [self, text] {
                // Filling the clipboard needs nothing from the overlay, so it comes before the
                // test; the toast does need the overlay to show itself on.
                QApplication::clipboard()->setText(text);
                if (self)
                    AppToast::show(self, QCoreApplication::translate("AyahTrayCards", "تم نسخ التفسير"),
                                   faRegular(0xF0C5));
            },
            QStringLiteral("tray-menu-copy-tafsir"));
    }
    return content;
}
