// The tray's study cards that show their content in the card itself: the
// tafsir and translation, the similar phrases, the occasions of revelation,
// the reflections and the topics, and the user's own note.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/thin_scroll_bars.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_notes_repository.h"
#include "data/quran/quran_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_text.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/json_ayah_stores.h"
#include "data/study_json/study_content_repository.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_recitation.h"
#include "features/quran/tray/tray_study_texts.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_cards/study_note_card.h"
#include "features/study_cards/tanzil_group_view.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_under_ayahs_screen.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_memory.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr QRgb kGold = 0xFFB89A45;

QColor withAlpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

QLabel* textLabel(const QString& text, QColor colour, qreal size, int weight, QWidget* parent, bool wrap = true) {
    return trayLabel(text, colour, size, weight, parent, wrap);
}

QScrollArea* scrollOf(QWidget* body, QWidget* parent, const QString& name) {
    QScrollArea* scroll = trayCardScroll(body, parent);
    scroll->setObjectName(name);
    return scroll;
}

QWidget* column(QWidget* parent, QVBoxLayout** layout, int spacing = 6) {
    auto* w = new QWidget(parent);
    w->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

// A label that runs an action when tapped (text stays selectable).
class TapLabel : public QLabel {
public:
    TapLabel(std::function<void()> onTap, QWidget* parent) : QLabel(parent), m_onTap(std::move(onTap)) {
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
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
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) p.fillRect(rect(), withAlpha(m_accent, 0.08));
        const double w = width();
        TrayGlyphIcon::paint(p, QRectF(w - 14 - 20, (height() - 20) / 2.0, 20, 20), m_glyph, m_accent);
        double left = 14;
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

// The note sheet's editor: the text it holds is reported on every change.
class NoteEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
};

QString chosenId(const std::optional<LibraryBook>& book) { return book ? book->id : QString(); }

// The chrome's accent made readable on its surface, gold without a page
// theme.
QColor readableAccent() {
    if (const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>()) {
        const MushafChrome& c = MushafChrome::from(theme->palette());
        return MushafChrome::readableOn(c.accent, c.surface, c.text, 4.5);
    }
    return QColor(kGold);
}

// A box whose tap anywhere runs an action.
class TrayTapBox : public QWidget {
public:
    TrayTapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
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

int sizeOfGroups(const QVariantMap& m) {
    return static_cast<int>(m.value(QStringLiteral("groups")).value<QList<std::shared_ptr<const TanzilGroup>>>().size());
}

}  // namespace

// ----- shared card pieces

QWidget* AyahActionCarouselOverlay::cardLoading(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-loading"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    TrayFaButton::Look look;
    look.fill = Qt::transparent;
    look.ink = QColor(kGold);
    look.diameter = 22;
    look.glyphSize = 14;
    auto* ring = new TrayFaButton(faSolid(0xF110), QStringLiteral("جارٍ التحميل"), look, {}, box);
    ring->setBusy(true);
    ring->setFocusPolicy(Qt::NoFocus);
    l->addWidget(ring, 0, Qt::AlignCenter);
    return box;
}

QWidget* AyahActionCarouselOverlay::cardEmpty(FaGlyph icon, const QString& message, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-empty"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    l->setSpacing(10);
    l->addWidget(new FaIcon(icon, 22, withAlpha(m_palette.muted, 0.4), box), 0, Qt::AlignHCenter);
    QLabel* text = textLabel(message, m_palette.muted, 12.5, QFont::Normal, box);
    text->setObjectName(QStringLiteral("tray-card-empty-text"));
    text->setAlignment(Qt::AlignCenter);
    l->addWidget(text);
    return box;
}

QWidget* AyahActionCarouselOverlay::copyButton(const QString& text, const QString& toast, QWidget* parent) {
    if (text.trimmed().isEmpty()) return nullptr;
    TrayFaButton::Look look;
    look.fill = withAlpha(m_palette.gold, 0.1);
    look.ink = m_palette.gold;
    look.diameter = 30;
    look.glyphSize = 13;
    look.radius = 8;
    QPointer<AyahActionCarouselOverlay> self(this);
    auto* button = new TrayFaButton(faRegular(0xF0C5), QStringLiteral("نسخ"), look, [self, text, toast] {
        QApplication::clipboard()->setText(text);
        if (self) AppToast::show(self, toast, faRegular(0xF0C5));
    }, parent);
    button->setObjectName(QStringLiteral("tray-card-copy"));
    return button;
}

QWidget* AyahActionCarouselOverlay::countLabel(const QString& text, QWidget* parent) {
    if (text.isEmpty()) return nullptr;
    QLabel* l = textLabel(text, m_palette.muted, 10.5, QFont::Normal, parent, false);
    l->setObjectName(QStringLiteral("tray-card-count"));
    return l;
}

QWidget* AyahActionCarouselOverlay::bodyBox(QWidget* inner, QWidget* parent, bool tight) {
    class Box : public QWidget {
    public:
        Box(QColor fill, QColor border, QWidget* parent) : QWidget(parent), m_fill(fill), m_border(border) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(m_border, 1));
            p.setBrush(m_fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        }

    private:
        QColor m_fill, m_border;
    };
    const QColor fill = !m_palette.dark ? QColor(0xFB, 0xF8, 0xF1)
                                        : (AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18));
    auto* box = new Box(fill, m_palette.border, parent);
    box->setObjectName(QStringLiteral("tray-card-box"));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(tight ? 12 : 16, tight ? 4 : 14, tight ? 12 : 16, tight ? 2 : 16);
    l->addWidget(inner);
    return box;
}

// ----- the cards

bool AyahActionCarouselOverlay::buildStudyCard(TrayTool tool, QVBoxLayout* col, QWidget* card) {
    using T = TrayTool;
    const auto add = [&](QWidget* head, QWidget* body) {
        col->addWidget(head);
        col->addWidget(body, 1);
    };
    // The header's expand button, offered only when the card has sections to
    // read full screen.
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto expandWith = [self](FaGlyph icon, QList<AyahReaderSection> sections, const QString& title,
                                   std::optional<QString> subtitle = std::nullopt) -> std::function<void()> {
        if (sections.isEmpty()) return {};
        return [self, icon, sections, title, subtitle] {
            if (self) self->openCardReader(icon, sections, title, subtitle);
        };
    };
    switch (tool) {
    case T::tafsir:
        add(tafsirHead(card), tafsirBody(card));
        return true;
    case T::translation: {
        auto* trailing = new QWidget(card);
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        if (m_config.onPushRoute) {
            TrayFaButton::Look look;
            look.fill = withAlpha(m_palette.gold, 0.1);
            look.ink = m_palette.gold;
            look.diameter = 28;
            look.glyphSize = 12;
            look.radius = 8;
            const auto push = m_config.onPushRoute;
            auto* choose = new TrayFaButton(faSolid(0xF1AB), QStringLiteral("اختيار الترجمة"), look, [push] {
                push(QStringLiteral("/library/packs"), {{QStringLiteral("kind"), QStringLiteral("translation")}});
            }, trailing);
            choose->setObjectName(QStringLiteral("tray-translation-choose"));
            row->addWidget(choose);
        }
        if (QWidget* copy = copyButton(load(TrayLoader::translation).answer.data.toString(),
                                       QStringLiteral("تم نسخ الترجمة"), trailing))
            row->addWidget(copy);
        add(cardHeader(faSolid(0xF57D), QStringLiteral("الترجمة"), QString(), true, card, trailing,
                       expandWith(faSolid(0xF57D), translationSections(), QStringLiteral("الترجمة"),
                                  QuranTranslationRepository::instance().meta()
                                      ? QuranTranslationRepository::instance().meta()->name
                                      : QStringLiteral("English"))),
            translationBody(card));
        return true;
    }
    case T::mutashabihat: {
        const QVariantMap m = load(TrayLoader::mutashabihat).answer.data.toMap();
        const auto entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
        const int groups = sizeOfGroups(m);
        const int total = groups + static_cast<int>(entries.size());
        const QString title = total == 0 ? QStringLiteral("المتشابهات")
                                         : QStringLiteral("المتشابهات (") + formatNumerals(QString::number(total)) +
                                               QLatin1Char(')');
        QWidget* copy = copyButton(trayMutashabihatCopyText(entries, m_config.ayahText).value_or(QString()),
                                   QStringLiteral("تم نسخ المتشابهات"), card);
        add(cardHeader(faSolid(0xF07E), title, QString(), false, card, copy,
                       expandWith(faSolid(0xF07E), similarPhraseSections(), QStringLiteral("المتشابهات"))),
            tanzilBody(card));
        return true;
    }
    case T::asbab: {
        QWidget* copy = copyButton(load(TrayLoader::asbab).answer.data.toString(), QStringLiteral("تم نسخ سبب النزول"), card);
        add(cardHeader(faSolid(0xF5DA), QStringLiteral("أسباب النزول"), QString(), true, card, copy,
                       expandWith(faSolid(0xF5DA), asbabSections(), QStringLiteral("أسباب النزول"))),
            asbabBody(card));
        return true;
    }
    case T::waqafat: {
        const auto notes = load(TrayLoader::waqafat).answer.data.value<QList<WaqfaNote>>();
        QList<bool> talks;
        for (const WaqfaNote& n : notes) talks << n.isTalk();
        add(cardHeader(faRegular(0xF0EB), QStringLiteral("وقفات"), QString(), false, card,
                       countLabel(StudyNouns::countWithTalks(StudyNouns::reflection, talks), card),
                       expandWith(faRegular(0xF0EB), waqafatSections(), QStringLiteral("وقفات"))),
            waqafatBody(card));
        return true;
    }
    case T::topics: {
        const int n = load(TrayLoader::ayahTopics).answer.count;
        add(cardHeader(faSolid(0xF02C), QStringLiteral("موضوع الآية"), recitationCardSubtitle(m_config.ayahText), false, card,
                       n > 0 ? countLabel(StudyNouns::topic.count(n), card) : nullptr),
            topicsBody(card));
        return true;
    }
    default:
        return buildLanguageCard(tool, col, card) || buildContextCard(tool, col, card);
    }
}

// ----- tafsir

QWidget* AyahActionCarouselOverlay::tafsirHead(QWidget* parent) {
    auto* head = new QWidget(parent);
    head->setObjectName(QStringLiteral("tray-card-header"));
    head->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 6, 0, 2);
    row->setSpacing(6);
    QPointer<AyahActionCarouselOverlay> self(this);
    const QString chosen = chosenId(m_tafsirBook);
    QFont chipFont = font();
    setLogicalPixelSize(chipFont, 12.5);
    chipFont.setWeight(QFont::ExtraBold);
    const QFontMetricsF metrics(chipFont);
    double chipsWidth = 0;
    for (const LibraryBook& b : m_tafsirBooks)
        chipsWidth += std::ceil(metrics.horizontalAdvance(b.titleAr)) + 42 + (b.id == chosen ? 22 : 0) + 8;
    const double rowWidth = std::max(1.0, m_config.size.width() * m_viewportFraction - 32);
    if (m_tafsirBooks.size() >= 2 && chipsWidth <= rowWidth - 88) {
        auto* strip = new QWidget;
        strip->setLayoutDirection(Qt::RightToLeft);
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(8);
        const QColor back = !m_palette.dark ? QColor(0xF6, 0xF1, 0xE8)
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
            const LibraryBook book = b;
            connect(chip, &QPushButton::clicked, strip, [self, book, on] {
                if (!self) return;
                if (on) self->openFullTafsirBook();
                else self->chooseTafsir(book);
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
        for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), strip}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, Qt::transparent);
            w->setPalette(pal);
            w->setAutoFillBackground(false);
        }
        scroll->setWidget(strip);
        row->addWidget(scroll, 1);
    } else if (!m_tafsirBooks.isEmpty()) {
        const QString title = m_tafsirBook ? m_tafsirBook->titleAr : QStringLiteral("التفسير");
        const QColor ink = readableAccent();
        auto* picker = new QPushButton(head);
        picker->setObjectName(QStringLiteral("tray-tafsir-picker"));
        picker->setCursor(Qt::PointingHandCursor);
        picker->setAccessibleName(QStringLiteral("كتاب التفسير: ") + (m_tafsirBook ? m_tafsirBook->titleAr : QString()));
        QFont f = font();
        setLogicalPixelSize(f, 14);
        f.setWeight(QFont::ExtraBold);
        picker->setFont(f);
        picker->setText(QFontMetrics(f).elidedText(title, Qt::ElideRight, int(rowWidth - 140)) + QStringLiteral("  ⌄"));
        picker->setMinimumHeight(40);
        picker->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:20px;padding:0 14px;background:%1;color:%2;}")
                                  .arg(withAlpha(m_palette.gold, m_palette.dark ? 0.18 : 0.12).name(QColor::HexArgb),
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

QWidget* AyahActionCarouselOverlay::tafsirBody(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(parent, &l, 0);
    if (m_tafsirLoading || (load(TrayLoader::tafsirBooks).loading && m_tafsirBooks.isEmpty())) {
        l->addWidget(cardLoading(inner), 1);
        return bodyBox(inner, parent);
    }
    QVBoxLayout* t = nullptr;
    QWidget* text = column(nullptr, &t, 0);
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto openFull = [self] {
        if (self) self->openFullTafsirBook();
    };
    const double scale = StudyTextScale::current().value();
    if (m_tafsirText && !m_tafsirText->text.isEmpty()) {
        TafsirBlockText::Params p;
        p.text = m_tafsirText->text;
        p.style = AppTextStyles::bookText(scale * 16.5, 1.85, 500).withColor(m_palette.text);
        p.accent = QColor(kGold);
        p.heading = m_tafsirText->range;
        p.focus = m_tafsirText->focus;
        p.textAlign = Qt::AlignLeading;
        if (!m_tafsirBooks.isEmpty()) p.onTap = openFull;
        auto* block = new TafsirBlockText(p, text);
        block->setObjectName(QStringLiteral("tray-tafsir-text"));
        t->addWidget(block);
        if (m_tafsirBook && m_tafsirBook->id == QLatin1String("tafsir_mukhtasar")) {
            const QVariantMap x = load(TrayLoader::mukhtasarExtras).answer.data.toMap();
            const auto benefits = x.value(QStringLiteral("benefits")).value<QList<AyahRangeNote>>();
            const std::optional<QString> aims =
                x.contains(QStringLiteral("aims")) ? std::optional<QString>(x.value(QStringLiteral("aims")).toString())
                                                   : std::nullopt;
            const std::optional<AyahRangeNote> passage =
                x.contains(QStringLiteral("passage"))
                    ? std::optional<AyahRangeNote>(x.value(QStringLiteral("passage")).value<AyahRangeNote>())
                    : std::nullopt;
            QStringList texts;
            for (const AyahRangeNote& b : benefits) texts << b.notes;
            if (aims || !texts.isEmpty() || passage) {
                const auto heading = [&](const QString& h) {
                    t->addSpacing(14);
                    QLabel* label = textLabel(h, QColor(kGold), 12 * scale, QFont::ExtraBold, text);
                    t->addWidget(label);
                    t->addSpacing(4);
                };
                const AppTextStyle body = AppTextStyles::bookText(15 * scale, 1.8).withColor(m_palette.text);
                if (aims) {
                    heading(QStringLiteral("من مقاصد السورة"));
                    t->addWidget(browseRichLabel(browseSpan(*aims, body, 1.0), true, true));
                }
                if (!texts.isEmpty()) {
                    heading(QStringLiteral("من فوائد الآيات"));
                    for (const QString& b : texts) {
                        t->addWidget(browseRichLabel(browseSpan(QStringLiteral("• ") + b, body, 1.0), true, true));
                        t->addSpacing(4);
                    }
                }
                if (passage) {
                    t->addSpacing(10);
                    const QString range = passage->fromAyah == passage->toAyah
                                              ? QStringLiteral("المقطع الموضوعي: الآية ") + QString::number(passage->fromAyah)
                                              : QStringLiteral("المقطع الموضوعي: الآيات ") +
                                                    QString::number(passage->fromAyah) + QChar(0x2025) +
                                                    QString::number(passage->toAyah);
                    t->addWidget(textLabel(formatNumerals(range), m_palette.muted, 11 * scale, QFont::Normal, text));
                }
                t->addSpacing(6);
                t->addWidget(textLabel(QStringLiteral("المصدر: مركز تفسير للدراسات القرآنية"),
                                       withAlpha(m_palette.muted, 0.7), 10, QFont::Normal, text));
            }
        }
    } else {
        auto* none = new TapLabel(m_tafsirBooks.isEmpty() ? std::function<void()>() : openFull, text);
        none->setObjectName(QStringLiteral("tray-tafsir-none"));
        none->setText(QStringLiteral("لا يتوفر تفسير لهذه الآية في الكتاب المحدد."));
        none->setWordWrap(true);
        none->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = none->font();
        setLogicalPixelSize(f, scale * 16.5);
        f.setWeight(QFont::Medium);
        none->setFont(f);
        QPalette pal = none->palette();
        pal.setColor(QPalette::WindowText, m_palette.muted);
        none->setPalette(pal);
        t->addWidget(none);
    }
    t->addStretch();
    QScrollArea* scroll = scrollOf(text, inner, QStringLiteral("tray-card-body"));
    l->addWidget(scroll, 1);
    return bodyBox(inner, parent);
}

void AyahActionCarouselOverlay::chooseTafsir(const LibraryBook& book) {
    TafsirBookMemory::save(book.id);
    startDetached(runTafsirText(book));
}

QCoro::Task<void> AyahActionCarouselOverlay::runTafsirText(LibraryBook book) {
    LibraryRepository* library = Registry::instance().tryFind<LibraryRepository>();
    if (!library) co_return;
    m_tafsirBook = book;
    m_tafsirLoading = true;
    m_tafsirText.reset();
    refreshCards(TrayLoader::tafsirBooks);
    const int surah = m_config.surah;
    const int ayah = m_config.ayah;
    const QList<int> hafs = m_config.hafsAyahs.value_or(tafsirAyahNumbersForQalun(surah, ayah));
    std::shared_ptr<bool> alive = m_alive;
    std::optional<TrayTafsirText> text;
    try {
        text = co_await loadTrayTafsirText(*library, Registry::instance().tryFind<QuranRepository>(), book, surah, ayah,
                                           hafs);
    } catch (const std::exception& e) {
        qDebug().noquote() << "ayah tray: the tafsir did not load —" << e.what();
    } catch (...) {
    }
    // Kept only for the book still chosen and the ayah still shown.
    if (!*alive || !m_tafsirBook || m_tafsirBook->id != book.id || m_config.surah != surah || m_config.ayah != ayah)
        co_return;
    m_tafsirText = text;
    m_tafsirLoading = false;
    refreshCards(TrayLoader::tafsirBooks);
}

void AyahActionCarouselOverlay::openFullTafsirBook() {
    if (!m_tafsirBook) {
        AppToast::show(this, QStringLiteral("لا يوجد كتاب تفسير متاح"), faSolid(0xF05A));
        return;
    }
    if (!tafsir_navigation::library() || !tafsir_navigation::quranText()) {
        AppToast::show(this, QStringLiteral("التفسير الكامل غير متاح الآن"), faSolid(0xF05A));
        return;
    }
    // The tray goes away before the reader opens, so the reader opens over
    // the page the tray stood in.
    const QPointer<QWidget> from = parentWidget();
    const LibraryBook book = *m_tafsirBook;
    const int surah = m_config.surah, ayah = m_config.ayah;
    if (const std::function<void()> dismiss = m_config.onDismiss) dismiss();
    if (from) startDetached(tafsir_navigation::openTafsirReader(from, book, surah, ayah));
}

void AyahActionCarouselOverlay::openTafsirUnderAyahs() {
    const QPointer<QWidget> from = parentWidget();
    const std::optional<LibraryBook> book = m_tafsirBook;
    const int surah = m_config.surah, ayah = m_config.ayah;
    if (const std::function<void()> dismiss = m_config.onDismiss) dismiss();
    if (from) startDetached(::openTafsirUnderAyahs(from, surah, ayah, book));
}

QWidget* AyahActionCarouselOverlay::booksMenuContent(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* content = column(parent, &l, 0);
    QPointer<AyahActionCarouselOverlay> self(this);
    const QString chosen = chosenId(m_tafsirBook);
    const auto row = [&](TrayGlyph glyph, const QString& title, bool checked, std::function<void()> action,
                         const QString& name) {
        auto* r = new MenuRow(glyph, title, checked, m_palette.gold, m_palette.text, [self, action] {
            if (!self) return;
            self->closeMenu();
            if (action) action();
        }, content);
        r->setObjectName(name);
        l->addWidget(r);
    };
    for (const LibraryBook& b : m_tafsirBooks) {
        const bool on = b.id == chosen;
        const LibraryBook book = b;
        row(TrayGlyph::bookOpen, b.titleAr, on, on ? std::function<void()>() : [self, book] {
            if (self) self->chooseTafsir(book);
        }, QStringLiteral("tray-menu-book"));
    }
    auto* line = new QFrame(content);
    line->setFixedHeight(9);
    line->setStyleSheet(QStringLiteral("QFrame{border:none;background:transparent;}"));
    auto* lineLayout = new QVBoxLayout(line);
    lineLayout->setContentsMargins(14, 4, 14, 4);
    auto* rule = new QWidget(line);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:%1;").arg(m_palette.divider.name(QColor::HexArgb)));
    lineLayout->addWidget(rule);
    l->addWidget(line);
    row(TrayGlyph::listStart, QStringLiteral("عرض التفسير تحت كل آية"), false, [self] {
        if (self) self->openTafsirUnderAyahs();
    }, QStringLiteral("tray-menu-under-ayahs"));
    if (m_tafsirText && !m_tafsirText->text.trimmed().isEmpty()) {
        const QString text = m_tafsirText->text;
        row(TrayGlyph::copy, QStringLiteral("نسخ التفسير"), false, [self, text] {
            QApplication::clipboard()->setText(text);
            if (self) AppToast::show(self, QStringLiteral("تم نسخ التفسير"), faRegular(0xF0C5));
        }, QStringLiteral("tray-menu-copy-tafsir"));
    }
    return content;
}

// ----- translation

QWidget* AyahActionCarouselOverlay::translationBody(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(parent, &l, 0);
    const TrayLoadState& state = load(TrayLoader::translation);
    if (state.loading) {
        l->addWidget(cardLoading(inner), 1);
        return bodyBox(inner, parent);
    }
    QVBoxLayout* t = nullptr;
    QWidget* text = column(nullptr, &t, 12);
    QuranTranslationRepository& repo = QuranTranslationRepository::instance();
    const QString body = state.answer.data.toString();
    const bool has = !body.trimmed().isEmpty();
    const bool rtl = repo.isRtl();
    QLabel* label = textLabel(has ? body : QStringLiteral("لا توجد ترجمة لهذه الآية."), has ? m_palette.text : m_palette.muted,
                              15 * StudyTextScale::current().value(), QFont::Normal, text);
    label->setObjectName(QStringLiteral("tray-translation-text"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setLayoutDirection(has && !rtl ? Qt::LeftToRight : Qt::RightToLeft);
    label->setAlignment((has && !rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::AlignAbsolute);
    t->addWidget(label);
    if (has)
        if (const std::optional<TranslationMeta> meta = repo.meta()) {
            QLabel* source = textLabel(QStringLiteral("المصدر: ") + meta->name, m_palette.muted, 11, QFont::Normal, text);
            source->setObjectName(QStringLiteral("tray-translation-source"));
            source->setLayoutDirection(Qt::LeftToRight);
            source->setAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
            t->addWidget(source);
        }
    t->addStretch();
    l->addWidget(scrollOf(text, inner, QStringLiteral("tray-card-body")), 1);
    return bodyBox(inner, parent);
}

// ----- the cards read full screen

void AyahActionCarouselOverlay::openCardReader(FaGlyph icon, QList<AyahReaderSection> sections, const QString& title,
                                               std::optional<QString> subtitle) {
    if (sections.isEmpty() || !isVisible()) return;
    AyahCardReaderScreen::open(this, title, icon, m_config.ayahText, std::move(subtitle), std::move(sections));
}

QList<AyahReaderSection> AyahActionCarouselOverlay::translationSections() const {
    const QString body = load(TrayLoader::translation).answer.data.toString();
    if (body.trimmed().isEmpty()) return {};
    QuranTranslationRepository& repo = QuranTranslationRepository::instance();
    AyahReaderSection section;
    section.body = body;
    if (const std::optional<TranslationMeta> meta = repo.meta()) section.source = meta->name;
    section.direction = repo.isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
    return {section};
}

QList<AyahReaderSection> AyahActionCarouselOverlay::similarPhraseSections() const {
    const QVariantMap m = load(TrayLoader::mutashabihat).answer.data.toMap();
    const auto entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
    const auto notes =
        load(TrayLoader::studyExtras).answer.data.toMap().value(QStringLiteral("mutashabihatNotes")).value<QList<StudyNote>>();
    QList<AyahReaderSection> sections;
    for (const SimilarAyahEntry& e : entries) {
        AyahReaderSection section;
        section.body = e.text;
        section.heading = e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah));
        sections.append(section);
    }
    for (const StudyNote& n : notes) {
        AyahReaderSection section;
        section.body = n.text;
        section.heading = QStringLiteral("ضبط المواضع");
        section.source = QStringLiteral("الموسوعة القرآنية");
        sections.append(section);
    }
    return sections;
}

QList<AyahReaderSection> AyahActionCarouselOverlay::asbabSections() const {
    QList<AyahReaderSection> sections;
    QString text = load(TrayLoader::asbab).answer.data.toString().trimmed();
    if (!text.isEmpty()) {
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        AyahReaderSection section;
        section.body = text.trimmed();
        if (AsbabAlNuzoolRepository* repo = Registry::instance().tryFind<AsbabAlNuzoolRepository>(); repo && repo->source())
            section.source = *repo->source();
        sections.append(section);
    }
    const auto books =
        load(TrayLoader::studyExtras).answer.data.toMap().value(QStringLiteral("asbabBooks")).value<QList<AsbabBookEntry>>();
    for (const AsbabBookEntry& e : books) {
        AyahReaderSection section;
        section.body = e.text;
        section.heading = trayAsbabBookLabel(e);
        sections.append(section);
    }
    return sections;
}

QList<AyahReaderSection> AyahActionCarouselOverlay::waqafatSections() const {
    // A note that opens with its own number and title ("3 - …") reads
    // without that line full screen, where the reader numbers nothing.
    static const QRegularExpression numberedTitle(
        QStringLiteral("\\A[ \\t\\r\\n\\f\\v]*[\\x{0660}-\\x{0669}0-9]+ *[-\\x{2013}\\x{2014}] *[^\\n]+\\n?"));
    QList<AyahReaderSection> sections;
    for (const WaqfaNote& n : load(TrayLoader::waqafat).answer.data.value<QList<WaqfaNote>>()) {
        AyahReaderSection section;
        section.body = cleanStudyText(n.text).remove(numberedTitle).trimmed();
        const QString source = n.source && !n.source->isEmpty() ? *n.source : (n.bookName ? *n.bookName : QString());
        if (!source.isEmpty()) section.source = source;
        sections.append(section);
    }
    return sections;
}

// ----- similar phrases

QWidget* AyahActionCarouselOverlay::tanzilBody(QWidget* parent) {
    const TrayLoadState& state = load(TrayLoader::mutashabihat);
    const QVariantMap m = state.answer.data.toMap();
    const auto entries = m.value(QStringLiteral("entries")).value<QList<SimilarAyahEntry>>();
    const auto groups = m.value(QStringLiteral("groups")).value<QList<std::shared_ptr<const TanzilGroup>>>();
    const QVariantMap x = load(TrayLoader::studyExtras).answer.data.toMap();
    const auto notes = x.value(QStringLiteral("mutashabihatNotes")).value<QList<StudyNote>>();
    const bool extrasLoading = load(TrayLoader::studyExtras).loading;
    if (state.loading || (entries.isEmpty() && extrasLoading)) return cardLoading(parent);
    if (entries.isEmpty() && groups.isEmpty() && notes.isEmpty()) {
        QLabel* none = textLabel(QStringLiteral("لا توجد آيات متشابهة مسجّلة لهذه الآية."), m_palette.muted, 13,
                                 QFont::Normal, parent);
        none->setObjectName(QStringLiteral("tray-card-empty-text"));
        none->setContentsMargins(16, 16, 16, 16);
        none->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return none;
    }
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* body = column(nullptr, &l, 8);
    l->setContentsMargins(0, 6, 0, 8);
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto openAyah = [self](int surah, int ayah) {
        if (self) self->openAyah(surah, ayah);
    };
    const auto small = [&](const QString& heading) {
        QLabel* h = textLabel(heading, m_palette.muted, 10.5, QFont::Bold, body);
        l->addWidget(h);
    };
    const auto sourceLine = [&](const QString& text) {
        QLabel* s = textLabel(text, m_palette.muted, 9, QFont::Normal, body);
        s->setAlignment(Qt::AlignCenter);
        l->addWidget(s);
    };
    if (!groups.isEmpty()) {
        small(QStringLiteral("التنزيلات"));
        const QColor accentBase = m_palette.dark ? QColor(0x7F, 0xC8, 0xB8) : QColor(0x1F, 0x6F, 0x62);
        for (const auto& g : groups) {
            auto* view = new TanzilGroupView(g, {m_config.surah, m_config.ayah}, m_palette.text, m_palette.muted,
                                             accentBase, scale, openAyah, body);
            view->setObjectName(QStringLiteral("tray-tanzil-group"));
            l->addWidget(view);
        }
        sourceLine(QStringLiteral("المصدر: التنزيلات المتوارثة عن مشايخ ليبيا في تحفيظ القرآن"));
        l->addSpacing(14);
    }
    if (!entries.isEmpty()) {
        small(QStringLiteral("جُمَل قد تتشابه على الحافظ"));
        const QColor gold(kGold);
        for (const SimilarAyahGroup& g : groupSimilarAyahs(entries, m_config.ayahText)) {
            auto* box = new BrowseBox(withAlpha(gold, m_palette.dark ? 0.10 : 0.08), 12, withAlpha(gold, 0.22), body);
            box->setObjectName(QStringLiteral("tray-phrase-box"));
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(12, 10, 12, 10);
            inner->setSpacing(6);
            QLabel* phrase = browseRichLabel(
                browseBlock(browseSpan(g.phrase, AppTextStyles::quranText(15, 400, 1.85).withColor(gold), scale),
                            15 * 1.85 * scale),
                true, true);
            phrase->setObjectName(QStringLiteral("tray-phrase"));
            inner->addWidget(phrase);
            for (const SimilarAyahEntry& e : g.entries) {
                auto* tile = new TrayTapBox(
                    [self, s = e.surah, a = e.ayah] {
                        if (self) self->openAyah(s, a);
                    },
                    box);
                tile->setObjectName(QStringLiteral("tray-similar-ayah"));
                tile->setProperty("surah", e.surah);
                tile->setProperty("ayah", e.ayah);
                auto* lines = new QVBoxLayout(tile);
                lines->setContentsMargins(0, 4, 0, 4);
                lines->setSpacing(4);
                AppTextStyle where = browseBodyStyle(gold);
                where.size = ((scale - 1) * 0.6 + 1) * 11.5;
                where.weight = 800;
                lines->addWidget(browseRichLabel(
                    browseSpan(e.surahName + QStringLiteral(" · ") + formatNumerals(QString::number(e.ayah)), where, 1.0),
                    true, false));
                const PhraseHighlight h = highlightPhrase(e.text, g.phrase);
                const AppTextStyle text = AppTextStyles::quranText(13, 400, 1.75).withColor(withAlpha(m_palette.text, 0.88));
                QString html = browseSpan(h.before, text, scale);
                if (!h.match.isEmpty())
                    html += browseSpan(h.match, text.withColor(QColor(0xCC2222)), scale) + browseSpan(h.after, text, scale);
                QLabel* ayahText = browseRichLabel(browseBlock(html, 13 * 1.75 * scale), true, false);
                ayahText->setObjectName(QStringLiteral("tray-similar-text"));
                lines->addWidget(ayahText);
                inner->addWidget(tile);
            }
            l->addWidget(box);
        }
        sourceLine(QStringLiteral("المصدر: قائمة المتشابهات المنشورة للحفّاظ، وليست حصرًا"));
    }
    if (!notes.isEmpty()) {
        if (!entries.isEmpty()) l->addSpacing(14);
        small(QStringLiteral("ضبط المواضع"));
        for (const StudyNote& n : notes) l->addWidget(new StudyNoteCard(StudyNoteItem::of(n), noteContext(QColor(kGold)), body));
        sourceLine(QStringLiteral("المصدر: الموسوعة القرآنية، متشابهات القرآن"));
    }
    l->addStretch();
    return scrollOf(body, parent, QStringLiteral("tray-card-body"));
}

// ----- occasions of revelation

QWidget* AyahActionCarouselOverlay::asbabBody(QWidget* parent) {
    QVBoxLayout* l = nullptr;
    QWidget* inner = column(parent, &l, 0);
    const TrayLoadState& state = load(TrayLoader::asbab);
    const QVariantMap x = load(TrayLoader::studyExtras).answer.data.toMap();
    const auto books = x.value(QStringLiteral("asbabBooks")).value<QList<AsbabBookEntry>>();
    const QString text = state.answer.data.toString().trimmed();
    if (state.loading) {
        l->addWidget(cardLoading(inner), 1);
        return bodyBox(inner, parent);
    }
    if (text.isEmpty() && books.isEmpty()) {
        l->addWidget(cardEmpty(faSolid(0xF5DA), QStringLiteral("لا يوجد سبب نزول محدد لهذه الآية"), inner), 1);
        return bodyBox(inner, parent);
    }
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* t = nullptr;
    QWidget* body = column(nullptr, &t, 0);
    if (!text.isEmpty()) {
        QString clean = text;
        clean.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        QLabel* label = browseRichLabel(
            browseBlock(browseSpan(clean.trimmed(), AppTextStyles::bookText(16, 1.85).withColor(m_palette.text), scale),
                        16 * 1.85 * scale),
            true, true);
        label->setObjectName(QStringLiteral("tray-asbab-text"));
        t->addWidget(label);
        AsbabAlNuzoolRepository* repo = Registry::instance().tryFind<AsbabAlNuzoolRepository>();
        if (repo && repo->source()) {
            t->addSpacing(12);
            QLabel* source = textLabel(QStringLiteral("المصدر: ") + *repo->source(), m_palette.muted, 11.5, QFont::Normal, body);
            source->setObjectName(QStringLiteral("tray-asbab-source"));
            t->addWidget(source);
        }
    }
    for (const AsbabBookEntry& e : books) {
        t->addSpacing(14);
        QLabel* caption = textLabel(trayAsbabBookLabel(e), QColor(kGold), 12, QFont::ExtraBold, body);
        caption->setObjectName(QStringLiteral("tray-asbab-book"));
        t->addWidget(caption);
        t->addSpacing(4);
        t->addWidget(browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(e.text, m_palette.text), scale), true,
                                     true));
    }
    t->addStretch();
    l->addWidget(scrollOf(body, inner, QStringLiteral("tray-card-body")), 1);
    return bodyBox(inner, parent);
}

// ----- reflections

QWidget* AyahActionCarouselOverlay::waqafatBody(QWidget* parent) {
    const TrayLoadState& state = load(TrayLoader::waqafat);
    if (state.loading) return cardLoading(parent);
    const auto notes = state.answer.data.value<QList<WaqfaNote>>();
    if (notes.isEmpty())
        return cardEmpty(faRegular(0xF0EB), QStringLiteral("لا تتوفر وقفات لهذه الآية في قاعدة البيانات"), parent);
    const double scale = StudyTextScale::current().value();
    QVBoxLayout* l = nullptr;
    QWidget* body = column(nullptr, &l, 10);
    l->setContentsMargins(0, 6, 0, 8);
    bool lastTalk = false;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const WaqfaNote& n = notes[i];
        const bool talk = n.isTalk();
        if (i > 0 && talk && !lastTalk) {
            QLabel* talks = textLabel(QStringLiteral("مقاطع مرئية"), m_palette.muted, 11.5, QFont::ExtraBold, body);
            talks->setObjectName(QStringLiteral("tray-talks-label"));
            l->addWidget(talks);
        }
        lastTalk = talk;
        auto* panel = new BrowseBox(withAlpha(m_palette.text, m_palette.dark ? 0.04 : 0.02), 12,
                                    withAlpha(QColor(kGold), 0.25), body);
        panel->setObjectName(QStringLiteral("tray-waqfa"));
        auto* p = new QVBoxLayout(panel);
        p->setContentsMargins(12, 10, 12, 10);
        p->setSpacing(5);
        p->addWidget(browseRichLabel(
            browseRuns(StudyTextUtils::buildWaqafatRichText(StudyTextUtils::stripHtml(n.text), withAlpha(m_palette.text, 0.88)),
                       scale),
            true, true));
        if (NoteMedia::shows(n.media)) p->addWidget(new NoteMedia(n.media, QColor(0xD4, 0xA8, 0x43), m_palette.muted, panel));
        const QString source = n.source && !n.source->isEmpty() ? *n.source : (n.bookName ? *n.bookName : QString());
        if (!source.isEmpty())
            p->addWidget(textLabel(QStringLiteral("المصدر: ") + source, withAlpha(m_palette.muted, 0.6), 11, QFont::Normal,
                                   panel));
        l->addWidget(panel);
    }
    l->addStretch();
    return scrollOf(body, parent, QStringLiteral("tray-card-body"));
}

// ----- topics

QWidget* AyahActionCarouselOverlay::topicsBody(QWidget* parent) {
    const TrayLoadState& state = load(TrayLoader::ayahTopics);
    if (state.loading) return cardLoading(parent);
    const auto topics = state.answer.data.value<QList<AyahTopic>>();
    if (topics.isEmpty())
        return cardEmpty(faSolid(0xF02C), QStringLiteral("لا تتوفر مواضيع مُصنَّفة لهذه الآية في قاعدة البيانات"), parent);
    QVBoxLayout* l = nullptr;
    QWidget* body = column(nullptr, &l, 12);
    l->setContentsMargins(0, 8, 0, 8);
    auto* chips = new BrowseFlow(6, 6, body);
    chips->setObjectName(QStringLiteral("tray-topic-chips"));
    const QColor ink = m_palette.dark ? QColor(0xC9, 0xA8, 0x4C) : QColor(0x8A, 0x6D, 0x22);
    QPointer<AyahActionCarouselOverlay> self(this);
    for (const AyahTopic& topic : topics) {
        const bool on = topic.topicId && m_selectedTopic == topic.topicId;
        auto* chip = new QPushButton(topic.name, chips);
        chip->setObjectName(QStringLiteral("tray-topic-chip"));
        chip->setProperty("selected", on);
        chip->setEnabled(topic.topicId.has_value());
        chip->setCursor(Qt::PointingHandCursor);
        const QColor fill = withAlpha(ink, on ? 0.24 : (m_palette.dark ? 0.14 : 0.08));
        chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:16px;padding:5px 12px;"
                                           "font-size:13px;font-weight:700;background:%2;color:%3;}")
                                .arg(withAlpha(ink, 0.22).name(QColor::HexArgb), fill.name(QColor::HexArgb),
                                     ink.name(QColor::HexArgb)));
        if (topic.topicId) {
            const qint64 id = *topic.topicId;
            connect(chip, &QPushButton::clicked, chips, [self, id] {
                if (self) self->toggleTopic(id);
            });
        }
        chips->addChild(chip);
    }
    l->addWidget(chips);
    if (m_selectedTopic) {
        if (!m_topicAyahs) {
            // The chosen topic's ayahs are still on their way.
            l->addWidget(cardLoading(body));
        } else {
            const QList<QPair<int, int>>& ayahs = *m_topicAyahs;
            QLabel* head = textLabel(ayahs.isEmpty() ? QStringLiteral("لا آيات أخرى في هذا الموضوع")
                                                     : QStringLiteral("آيات الموضوع: ") +
                                                           formatNumerals(QString::number(ayahs.size())),
                                     m_palette.text, 11.5, QFont::Bold, body);
            head->setObjectName(QStringLiteral("tray-topic-ayahs-head"));
            l->addWidget(head);
            auto* flow = new BrowseFlow(6, 6, body);
            for (const auto& [s, a] : ayahs) {
                auto* chip = new QPushButton(surahName(s) + QLatin1Char(' ') + formatNumerals(QString::number(a)), flow);
                chip->setObjectName(QStringLiteral("tray-topic-ayah"));
                chip->setCursor(Qt::PointingHandCursor);
                chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:3px 10px;"
                                                   "font-size:12px;background:transparent;color:%2;}")
                                        .arg(withAlpha(ink, 0.3).name(QColor::HexArgb), m_palette.text.name(QColor::HexArgb)));
                connect(chip, &QPushButton::clicked, flow, [self, s = s, a = a] {
                    if (self) self->openAyah(s, a);
                });
                flow->addChild(chip);
            }
            l->addWidget(flow);
        }
    }
    l->addStretch();
    return scrollOf(body, parent, QStringLiteral("tray-card-body"));
}

void AyahActionCarouselOverlay::toggleTopic(qint64 topicId) {
    if (m_selectedTopic == topicId) {
        m_selectedTopic.reset();
        m_topicAyahs.reset();
        refreshCards(TrayLoader::ayahTopics);
        return;
    }
    m_selectedTopic = topicId;
    m_topicAyahs.reset();
    refreshCards(TrayLoader::ayahTopics);
    startDetached(loadTopicAyahs(topicId));
}

QCoro::Task<void> AyahActionCarouselOverlay::loadTopicAyahs(qint64 topicId) {
    std::shared_ptr<bool> alive = m_alive;
    const int generation = m_ayahGeneration;
    QList<QPair<int, int>> ayahs;
    try {
        if (m_sources.topicAyahs) ayahs = co_await m_sources.topicAyahs(topicId);
    } catch (...) {
        ayahs.clear();
    }
    if (!*alive) co_return;
    co_await ensureSurahNames();
    if (!*alive || m_selectedTopic != topicId || generation != m_ayahGeneration) co_return;
    QList<QPair<int, int>> others;
    for (const auto& p : ayahs)
        if (p != qMakePair(m_config.surah, m_config.ayah)) others << p;
    m_topicAyahs = others;
    refreshCards(TrayLoader::ayahTopics);
}

// ----- the user's note

void AyahActionCarouselOverlay::noteChanged(const QString& text) {
    m_noteText = text;
    m_pendingNote = PendingNote{m_config.surah, m_config.ayah, text};
    m_noteTimer->start();
    refreshCards(TrayLoader::note);
}

void AyahActionCarouselOverlay::saveNoteNow() {
    m_noteTimer->stop();
    if (!m_pendingNote) return;
    const PendingNote note = *m_pendingNote;
    m_pendingNote.reset();
    // The save is not waited for; the store trims, and an empty note
    // deletes the ayah's note.
    if (m_sources.saveNote)
        startDetachedLogging(m_sources.saveNote(note.surah, note.ayah, note.text),
                             QStringLiteral("ayah tray: the note was not saved"));
}

void AyahActionCarouselOverlay::openNotesSheet() {
    if (m_notesSheet) {
        m_notesSheet->raise();
        return;
    }
    QWidget* host = window();
    class Sheet : public QWidget {
    public:
        Sheet(std::function<void()> onClose, QWidget* parent) : QWidget(parent), m_onClose(std::move(onClose)) {}
        QWidget* panel = nullptr;

    protected:
        void mousePressEvent(QMouseEvent* e) override {
            if (panel && !panel->geometry().contains(e->position().toPoint())) close();
        }
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Escape) close();
            else QWidget::keyPressEvent(e);
        }
        void resizeEvent(QResizeEvent*) override { place(); }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), QColor(0, 0, 0, 70));
        }
        void closeEvent(QCloseEvent* e) override {
            if (m_onClose) m_onClose();
            QWidget::closeEvent(e);
            deleteLater();
        }

    public:
        void place() {
            if (!panel) return;
            const int w = std::min(width(), 640);
            const int h = std::min(panel->sizeHint().height(), height());
            panel->setGeometry((width() - w) / 2, height() - h, w, h);
        }

    private:
        std::function<void()> m_onClose;
    };
    QPointer<AyahActionCarouselOverlay> self(this);
    auto* sheet = new Sheet([] {}, host);
    sheet->setObjectName(QStringLiteral("tray-notes-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    sheet->setFocusPolicy(Qt::StrongFocus);
    sheet->setGeometry(host->rect());

    class Panel : public QWidget {
    public:
        Panel(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            const QRectF r = QRectF(rect());
            path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
            p.fillPath(path, m_fill);
        }

    private:
        QColor m_fill;
    };
    auto* panel = new Panel(m_palette.panel, sheet);
    panel->setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(18, 10, 18, 18);
    col->setSpacing(10);
    auto* handle = new QWidget(panel);
    handle->setFixedSize(38, 4);
    handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(m_palette.border.name(QColor::HexArgb)));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new FaIcon(faRegular(0xF044), 14, QColor(kGold), panel));
    QLabel* title = textLabel(QStringLiteral("ملاحظة: ") + m_config.ayahLabel, m_palette.text, 14, QFont::DemiBold, panel, false);
    title->setObjectName(QStringLiteral("tray-notes-title"));
    titleRow->addWidget(title, 1);
    col->addLayout(titleRow);
    auto* editor = new NoteEditor(panel);
    editor->setObjectName(QStringLiteral("tray-notes-editor"));
    editor->setLayoutDirection(Qt::RightToLeft);
    editor->setPlainText(m_noteText);
    editor->setPlaceholderText(QStringLiteral("أضف ملاحظاتك حول هذه الآية..."));
    QFont ef = editor->font();
    setLogicalPixelSize(ef, 14);
    editor->setFont(ef);
    const int line = QFontMetrics(ef).lineSpacing();
    editor->setMinimumHeight(line * 3 + 24);
    editor->setMaximumHeight(int(line * 1.65 * 6) + 24);
    const QColor fill = !m_palette.dark ? QColor(0xFB, 0xF8, 0xF1)
                                        : (AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18));
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                                         "padding:8px;}QPlainTextEdit:focus{border:1.5px solid %4;}")
                              .arg(fill.name(QColor::HexArgb), m_palette.text.name(QColor::HexArgb),
                                   m_palette.border.name(QColor::HexArgb), QColor(kGold).name()));
    connect(editor, &QPlainTextEdit::textChanged, editor, [self, editor] {
        if (self) self->noteChanged(editor->toPlainText());
    });
    col->addWidget(editor);
    QLabel* hint = textLabel(QStringLiteral("تُحفظ الملاحظة تلقائيًا"), m_palette.muted, 11, QFont::Normal, panel);
    col->addWidget(hint);
    sheet->panel = panel;
    sheet->place();
    sheet->show();
    sheet->raise();
    editor->setFocus();
    m_notesSheet = sheet;
}

StudyNoteContext AyahActionCarouselOverlay::noteContext(QColor accent) const {
    StudyNoteContext c;
    c.accent = accent;
    c.text = m_palette.text;
    c.muted = m_palette.muted;
    c.scale = StudyTextScale::current().value();
    c.surah = m_config.surah;
    c.hafsAyahs = wordAyahNumbersForQalun(m_config.surah, m_config.ayah);
    QPointer<AyahActionCarouselOverlay> self(const_cast<AyahActionCarouselOverlay*>(this));
    c.surahName = [self](int s) { return self ? self->surahName(s) : QString::number(s); };
    c.openAyah = [self](int s, int a) {
        if (self) self->openAyah(s, a);
    };
    return c;
}
