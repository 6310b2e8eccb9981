/*
 * Turns a dhikr's text into a share card and carries it through to a file. The card becomes a
 * subject and a set of inks, the studio opens on them in a sheet, and its export callback renders
 * a PDF or an image that goes to the export folder's share step under a name made from the title.
 * A second, smaller sheet asks whether to share text or a picture and returns the choice through
 * the sheet's result. Work that outlasts a widget holds its values by copy and reaches the widget
 * through a QPointer.
 */
#include "features/share/dhikr_cards.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/share/card_app_icon.h"
#include "features/share/card_files.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kQuoteGlyph = faSolid(0xF10E);

// Renders the card with the studio's look and hands it on. A free function
// with its values in its own frame: the studio may close while it runs.
QCoro::Task<void> exportDhikrCard(QPointer<QWidget> studio, MushafCardOptions options, bool asPdf,
                                  std::optional<QRect> origin, MushafInks inks, MushafCardSubject subject,
                                  QString stem) {
    if (asPdf) {
        // The studio pointer is read after this wait, not before, so a studio destroyed during
        // rendering arrives as null instead of dangling.
        QByteArray pdf = co_await renderCardPdf(options, inks, subject);
        co_await shareDhikrCardBytes(studio.data(), true, std::move(pdf), origin, stem);
    } else {
        // The renderer decides between PNG and JPEG, so extension and MIME type are taken from its
        // result. Only the bytes are moved out; the other two fields stay readable in the same
        // call.
        CardFile file = co_await renderCardImage(options, inks, subject);
        co_await shareDhikrCardBytes(studio.data(), false, std::move(file.bytes), origin, stem, file.extension,
                                     file.mime);
    }
}

// A row of the choice sheet: a rounded tile with the glyph, the label and
// its detail.
class ChoiceRow : public QAbstractButton {
public:
    // The label is kept as the button's text, which paintEvent reads back through text(); the
    // detail doubles as the accessible description.
    ChoiceRow(FaGlyph glyph, QString label, QString detail, const ShareStudioTheme& theme, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_detail(std::move(detail)), m_theme(theme) {
        setText(label);
        setAccessibleName(label);
        setAccessibleDescription(m_detail);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(64);
    }

protected:
    // Lays the row out from the right edge inwards. At a width of 400 the glyph starts at 362, the
    // text ends at 348, and both lines share a box running from 16 to 348.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        p.fillPath(shape, m_theme.raised);
        if (hasFocus()) {
            p.setPen(QPen(m_theme.accent, 1.5));
            p.drawPath(shape);
        }
        const QRectF glyph(width() - 20 - 18, height() / 2.0 - 9, 18, 18);
        FaIcon::paint(p, glyph, m_glyph, 15, m_theme.ink);
        // Under a right-to-left direction Qt mirrors AlignRight to the left edge; AlignAbsolute
        // keeps the text on the right, beside the glyph.
        QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::NoWrap);
        const AppTextStyle label = m_theme.bodyStyle.withWeight(700).withColor(m_theme.ink);
        const AppTextStyle detail = m_theme.captionStyle.withSize(11.5).withColor(m_theme.secondary);
        const qreal right = glyph.left() - 14;
        // Label and detail are centred as one block: line heights of 22 and 16 make 38, which
        // leaves 13 above and below in the 64 pixel row.
        const qreal block = label.lineHeight() + detail.lineHeight();
        const qreal top = (height() - block) / 2;
        p.setFont(label.font());
        p.setPen(label.color);
        p.drawText(QRectF(16, top, right - 16, label.lineHeight()), text(), option);
        p.setFont(detail.font());
        p.setPen(detail.color);
        p.drawText(QRectF(16, top + label.lineHeight(), right - 16, detail.lineHeight()), m_detail, option);
    }

private:
    FaGlyph m_glyph;
    QString m_detail;
    // A reference, not a copy: the theme passed in has to outlive the painting of the row.
    // ShareChoiceMenu passes its own member, not the constructor's parameter.
    const ShareStudioTheme& m_theme;
};

}  // namespace

// Leaves the page map unset, so MushafCardSubject::isSet() is true and the card is typeset from
// text.
MushafCardSubject dhikrCardSubject(const DhikrCard& card) {
    MushafCardSubject subject;
    subject.caption = card.footer;
    subject.text = card.text.trimmed();
    subject.fontFamily = AppFonts::book;
    // `runs` stays unset for an empty list, which keeps plain prose distinct from a card with
    // runs. Only `text` is trimmed; the runs keep their spaces, since those may separate one run
    // from the next.
    if (!card.runs.isEmpty()) {
        std::vector<MushafCardRun> runs;
        for (const AdhkarCardRun& r : card.runs) runs.push_back({r.text, r.family, r.scale});
        subject.runs = std::move(runs);
    }
    subject.icon = cardAppIcon();
    return subject;
}

MushafInks dhikrCardInks(bool dark, bool trueBlack) {
    MushafInks inks;
    // Pure black counts only in the dark theme: light with trueBlack set still gets the light
    // paper.
    inks.background = !dark ? QColor(0xF7F5F0) : trueBlack ? QColor(0, 0, 0) : QColor(0x15130F);
    inks.text = dark ? QColor(0xF0EDE6) : QColor(0x1A2C2E);
    inks.gold = QColor(0xC5A059);
    inks.ornament = QColor(0x1A2C2E);
    inks.green = QColor(0x3D9970);
    inks.dark = dark;
    return inks;
}

// Sets colours only. The text styles that the choice menu and its rows use are left as
// ShareStudioTheme provides them.
ShareStudioTheme dhikrShareTheme(const QWidget* context) {
    const AppTheme& app = AppTheme::of(context);
    ShareStudioTheme t;
    t.surface = app.surface;
    // The divider is the theme's foreground at low opacity, slightly stronger on dark, so it
    // follows the surface without a colour of its own.
    t.hairline = withOpacity(app.onSurface, app.dark ? 0.10 : 0.08);
    t.accent = QColor(0xC5A059);
    t.onAccent = Qt::white;
    if (!app.dark) {
        t.raised = QColor(0xF7F5F0);
        t.ink = QColor(0x1A2C2E);
        t.secondary = QColor(0x5C7A7E);
        t.tertiary = QColor(0x3D5558);
    } else if (!app.trueBlack) {
        t.raised = QColor(0x25221E);
        t.ink = QColor(0xF0EDE6);
        t.secondary = QColor(0xA29E94);
        t.tertiary = QColor(0xB0ACA2);
    } else {
        t.raised = QColor(0x121212);
        t.ink = QColor(0xF0EDE6);
        t.secondary = QColor(0xA3A3A3);
        t.tertiary = QColor(0xB0B0B0);
    }
    return t;
}

QCoro::Task<void> shareDhikrCardBytes(QWidget* context, bool asPdf, QByteArray bytes, std::optional<QRect> origin,
                                      QString stem, QString extension, QString mime) {
    // For a PDF the passed extension and MIME type are ignored, so callers can leave them at their
    // PNG defaults.
    const QString name = exportFileName(stem, asPdf ? QStringLiteral("pdf") : extension, QStringLiteral("ذكر"));
    std::vector<SharedFile> files{{std::move(bytes), asPdf ? QStringLiteral("application/pdf") : mime, name}};
    // `context` may already be null here, as when the studio closed during rendering; the QPointer
    // keeps tracking it while the share step runs.
    co_await ShareExportFolder::shareFromStudio(QPointer<QWidget>(context), std::move(files), stem, QString(), origin);
}

QCoro::Task<void> showDhikrCardStudio(QWidget* context, DhikrCard card, QString title) {
    QPointer<QWidget> guard(context);
    const MushafCardSubject subject = dhikrCardSubject(card);
    // The theme is looked up from the context next, so a null context ends here and no sheet
    // opens.
    if (!guard) co_return;
    // The inks follow the theme as the studio opens and stay while it is open.
    const AppTheme& app = AppTheme::of(context);
    const MushafInks inks = dhikrCardInks(app.dark, app.trueBlack);
    const QString stem = card.title;
    AdaptiveSheetOptions options;
    // Sizes are fractions; the opening size of 0.92 passed below lies between these two limits.
    options.minSize = 0.6;
    options.maxSize = 0.96;
    // The builder captures by copy, so it does not depend on this function's locals. The studio's
    // theme is looked up from the sheet when it is built, while the inks were fixed before.
    options.scrollableBuilder = [subject, inks, title, stem](QWidget* sheet, SheetScrollController*) -> QWidget* {
        MushafCardStudio::Setup setup;
        setup.subject = subject;
        setup.inks = inks;
        setup.theme = dhikrShareTheme(sheet);
        setup.title = title;
        // Starts the export with copies of the captured values. The coroutine's parameters live in
        // its own frame, so they remain even if the studio and this callback are destroyed midway.
        setup.onExport = [inks, subject, stem](QPointer<QWidget> studio, MushafCardOptions o, bool asPdf,
                                               std::optional<QRect> origin) {
            return exportDhikrCard(studio, std::move(o), asPdf, origin, inks, subject, stem);
        };
        return new MushafCardStudio(std::move(setup));
    };
    co_await showAdaptiveSheet(context, 0.92, std::move(options));
}

// `m_theme` is filled before any row is made, because the rows keep a reference to it.
ShareChoiceMenu::ShareChoiceMenu(ShareStudioTheme theme, QString title, QString textDetail, QString imageDetail,
                                 QWidget* parent)
    : QWidget(parent), m_theme(std::move(theme)) {
    setObjectName(QStringLiteral("shareChoiceMenu"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 16);
    column->setSpacing(8);
    auto* heading = new QLabel(title, this);
    heading->setFont(m_theme.titleStyle.font());
    setTextColour(heading, m_theme.ink);
    column->addWidget(heading);
    struct Choice {
        FaGlyph glyph;
        QString label;
        QString detail;
        ShareChoice value;
    };
    for (const Choice& c :
         {Choice{kQuoteGlyph, QCoreApplication::translate("DhikrCards", "مشاركة النص"), textDetail, ShareChoice::text},
          Choice{kShareImageGlyph, QCoreApplication::translate("DhikrCards", "مشاركة صورة"), imageDetail,
                 ShareChoice::image}}) {
        auto* row = new ChoiceRow(c.glyph, c.label, c.detail, m_theme, this);
        row->setObjectName(c.value == ShareChoice::text ? QStringLiteral("shareChoiceText")
                                                        : QStringLiteral("shareChoiceImage"));
        // The choice travels as an int through the sheet's result, text as 0 and image as 1, and
        // showDhikrShareChoiceSheet casts it back. Reordering ShareChoice is harmless as long as
        // both ends use the enum.
        const int value = int(c.value);
        connect(row, &QAbstractButton::clicked, this, [this, value] { SmoothDraggableSheet::close(this, value); });
        column->addWidget(row);
    }
    // Takes up spare height, so the heading and rows stay together at the top when the sheet is
    // dragged taller.
    column->addStretch(1);
}

QCoro::Task<std::optional<ShareChoice>> showDhikrShareChoiceSheet(QWidget* context) {
    AdaptiveSheetOptions options;
    options.minSize = 0.26;
    options.maxSize = 0.5;
    options.builder = [](QWidget* sheet) -> QWidget* {
        return new ShareChoiceMenu(dhikrShareTheme(sheet), QCoreApplication::translate("DhikrCards", "مشاركة"),
                                   QCoreApplication::translate("DhikrCards", "النص مع مرجعه"),
                                   QCoreApplication::translate("DhikrCards", "على خلفية تختارها"));
    };
    const QVariant chosen = co_await showAdaptiveSheet(context, 0.34, std::move(options));
    // Dismissal is recognised by the missing value, not by zero, because 0 is the valid answer for
    // text.
    if (!chosen.isValid() || chosen.isNull()) co_return std::nullopt;
    co_return static_cast<ShareChoice>(chosen.toInt());
}
