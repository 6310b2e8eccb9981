// The tray's cards of the word book, the transmitted sayings and the study
// encyclopedia: gharib words, sayings, questions, fatwas, rulings,
// abrogation and the surah's information.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_card_parts.h"
#include "ui/theme/color_contrast.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/fa_icon.h"
#include "core/quran/ayah_number_maps.h"
#include "data/library/library_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "features/library/book_reader_screen.h"
#include "features/quran/cards/surah_info_screen.h"
#include "features/quran/cards/surah_info_view.h"
#include "features/quran/tray/tray_card_texts.h"
#include "features/quran/tray/tray_rows.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_cards/saying_section_view.h"
#include "features/study_cards/sayings_download_panel.h"
#include "features/study_cards/study_note_card.h"
#include "features/study_tools/qa_screens.h"
#include "features/tafsir/tafsir_navigation.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr QRgb kNuzhaRed = 0xFFC0392B;
constexpr QRgb kSayingsAccent = 0xFF9C6B30;
constexpr QRgb kFatwaAccent = 0xFFB0614A;
constexpr QRgb kRulingAccent = 0xFF2F7D6B;
constexpr QRgb kNasekhAccent = 0xFF8B6B4A;

QWidget* stack(QVBoxLayout** layout, int spacing) {
    auto* w = new QWidget;
    w->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 6, 0, 8);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

QLabel* footerLine(const QString& text, QColor muted, QWidget* parent) {
    QLabel* footer = trayLabel(text, withOpacity(muted, 0.6), 9.5, QFont::Normal, parent);
    footer->setAlignment(Qt::AlignCenter);
    footer->setObjectName(QStringLiteral("tray-card-footer"));
    return footer;
}

// A row that runs an action when clicked.
class TapRow : public QWidget {
public:
    TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

void AyahActionCarouselOverlay::addExtrasCard(QVBoxLayout* col, QWidget* card, FaGlyph icon, const QString& title,
                                              const QList<StudyNoteItem>& items, QColor accent, const QString& empty,
                                              const QString& footer, const QString& count) {
    QPointer<AyahActionCarouselOverlay> self(this);
    const bool loading = load(TrayLoader::studyExtras).loading;
    std::function<void()> expand;
    if (!items.isEmpty())
        expand = [self, icon, title, items] {
            if (!self) return;
            QList<AyahReaderSection> sections;
            for (const StudyNoteItem& item : items) {
                AyahReaderSection s;
                s.body = item.text;
                s.heading = item.caption ? item.caption : item.title;
                s.source = item.source;
                sections << s;
            }
            self->openCardReader(icon, sections, title);
        };
    col->addWidget(cardHeader(icon, title, QString(), false, card,
                              !items.isEmpty() && !count.isEmpty() ? countLabel(count, card) : nullptr, expand));
    if (loading) {
        col->addWidget(cardLoading(card), 1);
        return;
    }
    if (items.isEmpty()) {
        col->addWidget(cardEmpty(icon, empty, card), 1);
        return;
    }
    QVBoxLayout* l = nullptr;
    QWidget* inner = stack(&l, 10);
    const StudyNoteContext context = noteContext(accent);
    for (const StudyNoteItem& item : items) {
        auto* note = new StudyNoteCard(item, context, inner);
        note->setObjectName(QStringLiteral("tray-study-note"));
        l->addWidget(note);
    }
    l->addWidget(footerLine(footer, m_palette.muted, inner));
    l->addStretch();
    col->addWidget(trayCardBody(inner, card), 1);
}

SurahInfoFacts AyahActionCarouselOverlay::surahInfoFacts() const {
    SurahInfoFacts facts;
    facts.surah = m_config.surah;
    facts.name = surahName(m_config.surah);
    const auto count = m_surahAyahCounts.constFind(m_config.surah);
    if (count != m_surahAyahCounts.cend() && *count > 0) facts.ayahCount = *count;
    const QVariantMap x = load(TrayLoader::studyExtras).answer.data.toMap();
    if (x.contains(QStringLiteral("surahInfo"))) facts.info = x.value(QStringLiteral("surahInfo")).value<SurahInfo>();
    return facts;
}

void AyahActionCarouselOverlay::openNuzhaBook(int level) { startDetached(runNuzhaBook(level)); }

QCoro::Task<void> AyahActionCarouselOverlay::runNuzhaBook(int level) {
    std::shared_ptr<LibraryRepository> library = tafsir_navigation::library();
    if (!library) co_return;
    std::shared_ptr<bool> alive = m_alive;
    LibraryIndex index;
    try {
        QCoro::Task<LibraryIndex> task = library->getIndex();
        index = co_await std::move(task);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ayah tray: the library index did not load —" << e.what();
        co_return;
    }
    if (!*alive || !isVisible()) co_return;
    const QString id = trayNuzhaBookId(level);
    for (const LibraryBook& book : index.books) {
        if (book.id != id) continue;
        if (QWidget* from = parentWidget())
            startDetached(tafsir_navigation::openPage(from, new BookReaderScreen(book, library)));
        co_return;
    }
}

bool AyahActionCarouselOverlay::buildContextCard(TrayTool tool, QVBoxLayout* col, QWidget* card) {
    using T = TrayTool;
    using L = TrayLoader;
    QPointer<AyahActionCarouselOverlay> self(this);
    const double scale = StudyTextScale::current().value();
    const double damped = StudyTextScale::damped(scale);
    const QVariantMap x = load(L::studyExtras).answer.data.toMap();
    const bool extrasLoading = load(L::studyExtras).loading;
    // The study database holds these cards' material: without it they say
    // what is not installed instead of that the ayah has none.
    const bool studyMissing = x.value(QStringLiteral("studyMissing")).toBool();
    const auto emptyOr = [studyMissing](const char* notInstalled,
                                        const char* none = QT_TRANSLATE_NOOP("AyahTrayCards", "لا يوجد لهذه الآية")) {
        return QCoreApplication::translate("AyahTrayCards", studyMissing ? notInstalled : none);
    };
    switch (tool) {
    case T::nuzha: {
        const FaGlyph icon = faSolid(0xF19D);
        const TrayLoadState& state = load(L::nuzha);
        const auto entries = state.answer.data.value<QList<NuzhaEntry>>();
        col->addWidget(cardHeader(
            icon, QCoreApplication::translate("AyahTrayCards", "نزهة الغلمان"), QString(), false, card,
            !state.loading && !entries.isEmpty() ? countLabel(StudyNouns::word.count(entries.size()), card) : nullptr));
        if (state.loading) {
            col->addWidget(cardLoading(card), 1);
            return true;
        }
        if (entries.isEmpty()) {
            col->addWidget(
                cardEmpty(icon, QCoreApplication::translate("AyahTrayCards", "لا يذكر الكتاب من غريب هذه الآية شيئًا"),
                          card),
                1);
            return true;
        }
        QVBoxLayout* l = nullptr;
        QWidget* inner = stack(&l, 10);
        const QColor red = QColor::fromRgba(kNuzhaRed);
        for (const NuzhaEntry& e : entries) {
            auto* panel = new BrowseBox(withOpacity(m_palette.text, m_palette.dark ? 0.04 : 0.02), 12,
                                        withOpacity(red, 0.22), inner);
            panel->setObjectName(QStringLiteral("tray-nuzha-entry"));
            panel->setLayoutDirection(Qt::RightToLeft);
            auto* p = new QVBoxLayout(panel);
            p->setContentsMargins(12, 10, 12, 10);
            p->setSpacing(0);
            QLabel* word = trayStudyText(QStringLiteral("﴿") + e.word + QStringLiteral("﴾"),
                                         AppTextStyles::hafsText(19, 1.7).withColor(red), scale);
            word->setObjectName(QStringLiteral("tray-nuzha-word"));
            p->addWidget(word);
            p->addWidget(trayStudyText(
                e.meaning, AppTextStyles::bookText(15.5, 1.7).withColor(withOpacity(m_palette.text, 0.9)), scale));
            if (e.form != e.word && !e.form.isEmpty()) {
                p->addSpacing(2);
                QLabel* form = trayStudyText(
                    QStringLiteral("﴿") + e.form + QStringLiteral("﴾"),
                    AppTextStyles::hafsText(14.5, 1.6).withColor(withOpacity(m_palette.muted, 0.85)), scale);
                form->setObjectName(QStringLiteral("tray-nuzha-form"));
                p->addWidget(form);
            }
            p->addSpacing(4);
            const int level = e.level;
            auto* row = new TapRow(
                [self, level] {
                    if (self) self->openNuzhaBook(level);
                },
                panel);
            row->setObjectName(QStringLiteral("tray-nuzha-level"));
            row->setLayoutDirection(Qt::RightToLeft);
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 0, 0, 0);
            r->setSpacing(6);
            r->addWidget(new FaIcon(faSolid(0xF518), 11 * damped, red, row));
            QLabel* levelText =
                trayLabel(QCoreApplication::translate("AyahTrayCards", "المستوى %1").arg(trayNuzhaLevel(level)), red,
                          11.5 * damped, QFont::Bold, row, false);
            levelText->setObjectName(QStringLiteral("tray-nuzha-level-text"));
            r->addWidget(levelText);
            r->addStretch(1);
            p->addWidget(row);
            l->addWidget(panel);
        }
        l->addWidget(footerLine(
            QCoreApplication::translate(
                "AyahTrayCards", "المصدر: نزهة الغلمان في بيان غريب القرآن، الهيئة العامة للأوقاف والشؤون الإسلامية"),
            m_palette.muted, inner));
        l->addStretch();
        col->addWidget(trayCardBody(inner, card), 1);
        return true;
    }
    case T::sayings: {
        const FaGlyph icon = faSolid(0xF70E);
        const TrayLoadState& state = load(L::sayings);
        const auto sections = state.answer.data.toMap().value(QStringLiteral("sections")).value<QList<SayingSection>>();
        const int sayings = traySayingCount(sections);
        col->addWidget(cardHeader(icon, QCoreApplication::translate("AyahTrayCards", "التفسير بالمأثور"), QString(),
                                  m_sayingsInstalled, card,
                                  sayings > 0 ? countLabel(StudyNouns::narration.count(sayings), card) : nullptr));
        SayingsPack* pack = Registry::instance().tryFind<SayingsPack>();
        const QColor accent = QColor::fromRgba(kSayingsAccent);
        if (state.loading) {
            col->addWidget(cardLoading(card), 1);
        } else if (m_sayingsInstalled && sections.isEmpty()) {
            col->addWidget(
                cardEmpty(icon, QCoreApplication::translate("AyahTrayCards", "لم يُرْوَ في هذه الآية شيء في هذا الكتاب"),
                          card),
                1);
        } else if (m_sayingsInstalled) {
            QVBoxLayout* l = nullptr;
            QWidget* inner = stack(&l, 12);
            for (const SayingSection& s : sections) {
                auto* view = new SayingSectionView(s, accent, m_palette.text, m_palette.muted, scale, inner);
                view->setObjectName(QStringLiteral("tray-saying-section"));
                l->addWidget(view);
            }
            const QString host = trayEncyclopediaAddress();
            l->addWidget(
                footerLine(QCoreApplication::translate("AyahTrayCards", "المصدر: الموسوعة القرآنية، التفسير بالمأثور") +
                               (host.isEmpty() ? QString() : QStringLiteral(" (") + host + QLatin1Char(')')),
                           m_palette.muted, inner));
            if (pack) {
                auto* remove =
                    new QPushButton(QCoreApplication::translate("AyahTrayCards", "حذف الكتاب من الجهاز"), inner);
                remove->setObjectName(QStringLiteral("tray-sayings-remove"));
                remove->setCursor(Qt::PointingHandCursor);
                remove->setFlat(true);
                remove->setStyleSheet(
                    QStringLiteral("QPushButton{border:none;background:transparent;font-size:11px;color:%1;}")
                        .arg(m_palette.muted.name(QColor::HexArgb)));
                connect(remove, &QPushButton::clicked, inner, [self, pack] {
                    if (self) startDetached(SayingsDownloadPanel::confirmRemove(self.data(), *pack));
                });
                l->addWidget(remove, 0, Qt::AlignHCenter);
            }
            l->addStretch();
            col->addWidget(trayCardBody(inner, card), 1);
        } else if (pack) {
            auto* panel = new SayingsDownloadPanel(*pack, accent, m_palette.muted, m_palette.text, card);
            panel->setObjectName(QStringLiteral("tray-sayings-download"));
            col->addWidget(panel, 1);
        } else {
            col->addWidget(
                cardUnavailable(icon, QCoreApplication::translate("AyahTrayCards", "التفسير بالمأثور"), card), 1);
        }
        return true;
    }
    case T::qa: {
        const FaGlyph icon = faRegular(0xF059);
        const auto items = x.value(QStringLiteral("qa")).value<QList<QaItem>>();
        col->addWidget(cardHeader(
            icon, QCoreApplication::translate("AyahTrayCards", "سؤال وجواب"), QString(), false, card,
            !extrasLoading && !items.isEmpty() ? countLabel(StudyNouns::question.count(items.size()), card) : nullptr));
        if (extrasLoading) {
            col->addWidget(cardLoading(card), 1);
            return true;
        }
        if (items.isEmpty()) {
            col->addWidget(
                cardEmpty(icon,
                          emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "الأسئلة والأجوبة غير مثبّتة على هذا الجهاز.")),
                          card),
                1);
            return true;
        }
        QVBoxLayout* l = nullptr;
        QWidget* inner = stack(&l, 10);
        for (const QaItem& item : items) {
            auto* q = new QaCard(item, scale, std::nullopt, {}, inner);
            q->setObjectName(QStringLiteral("tray-qa-card"));
            l->addWidget(q);
        }
        l->addWidget(footerLine(trayEncyclopediaFooter() + QStringLiteral("، ") +
                                    QCoreApplication::translate("AyahTrayCards", "القرآن سؤال وجواب"),
                                m_palette.muted, inner));
        l->addStretch();
        col->addWidget(trayCardBody(inner, card), 1);
        return true;
    }
    case T::fatwas: {
        const auto notes = x.value(QStringLiteral("fatwas")).value<QList<StudyNote>>();
        addExtrasCard(col, card, faRegular(0xF059), QCoreApplication::translate("AyahTrayCards", "الفتاوى"),
                      trayFatwaItems(notes), QColor::fromRgba(kFatwaAccent),
                      emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "الفتاوى غير مثبّتة على هذا الجهاز.")),
                      trayEncyclopediaFooter(), StudyNouns::fatwa.count(notes.size()));
        return true;
    }
    case T::ahkam: {
        const auto notes = x.value(QStringLiteral("ahkam")).value<QList<StudyNote>>();
        QList<bool> talks;
        for (const StudyNote& n : notes) talks << StudyNote::isTalkNote(n.text, n.media);
        addExtrasCard(col, card, faSolid(0xF24E), QCoreApplication::translate("AyahTrayCards", "أحكام القرآن"),
                      trayRulingItems(notes), QColor::fromRgba(kRulingAccent),
                      emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "أحكام القرآن غير مثبّتة على هذا الجهاز.")),
                      trayEncyclopediaFooter(), StudyNouns::countWithTalks(StudyNouns::benefit, talks));
        return true;
    }
    case T::nasekh: {
        const auto entries = x.value(QStringLiteral("nasekh")).value<QList<NasekhEntry>>();
        addExtrasCard(col, card, faSolid(0xF0EC), QCoreApplication::translate("AyahTrayCards", "الناسخ والمنسوخ"),
                      trayNasekhItems(entries), QColor::fromRgba(kNasekhAccent),
                      emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "الناسخ والمنسوخ غير مثبّت على هذا الجهاز.")),
                      trayNasekhFooter(), QString());
        return true;
    }
    case T::surahInfo: {
        const FaGlyph icon = faSolid(0xF05A);
        const SurahInfoFacts facts = surahInfoFacts();
        const auto openAyah = [self](int s, int a) {
            if (self) self->openAyah(s, a);
        };
        std::function<void()> expand;
        if (!extrasLoading && facts.info)
            expand = [self, openAyah] {
                if (self) SurahInfoScreen::open(self.data(), self->surahInfoFacts(), openAyah);
            };
        col->addWidget(cardHeader(icon, QCoreApplication::translate("AyahTrayCards", "عن السورة"), QString(), false,
                                  card, nullptr, expand));
        if (extrasLoading) {
            col->addWidget(cardLoading(card), 1);
        } else if (!facts.info) {
            col->addWidget(
                cardEmpty(icon,
                          emptyOr(QT_TRANSLATE_NOOP("AyahTrayCards", "معلومات السور غير مثبّتة على هذا الجهاز."),
                                  QT_TRANSLATE_NOOP("AyahTrayCards", "لا تتوفر معلومات عن هذه السورة")),
                          card),
                1);
        } else {
            auto* view = new SurahInfoView(facts, m_palette.text, m_palette.muted, scale, openAyah, false, card);
            view->setObjectName(QStringLiteral("tray-surah-info"));
            col->addWidget(view, 1);
        }
        return true;
    }
    default:
        return false;
    }
}
