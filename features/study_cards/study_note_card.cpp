/*
 * Draws one study note as a card and fetches its pictures in the background. StudyNoteCard builds
 * its child widgets once, in its constructor, from the item and context it is given; after that
 * only the picture boxes change. NoteMedia turns the media list into NoteImage boxes and link
 * rows, and shows() tells a caller beforehand whether that is worth doing. Places come in Hafs
 * numbering, while labels and taps use the numbers from qalunAyahNumbersForTafsir(), with the Hafs
 * number as the fallback. Each NoteImage runs its own fetch and counts its requests, so that an
 * answer overtaken by a newer request is dropped.
 */
#include "features/study_cards/study_note_card.h"

#include "core/services/study_text_scale.h"
#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_cards/note_images.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {

// The span is built at scale 1.0, so a caller whose label should follow the text scale must
// multiply it into the style's size first, as the caption and the title do.
QLabel* plain(const QString& text, const AppTextStyle& style, QWidget* parent) {
    QLabel* l = browseRichLabel(browseSpan(text, style, 1.0), true, true);
    l->setParent(parent);
    return l;
}

// A tappable chip of one place; the tray's own place is inert.
class PlaceChip : public QAbstractButton {
public:
    // Disabling the button is what makes the tray's own place inert: a disabled QAbstractButton
    // emits no clicked(), so onTap is not reached. An empty onTap is allowed and makes the tap do
    // nothing.
    PlaceChip(const QString& text, QColor accent, QColor card, bool here, qreal size, std::function<void()> onTap)
        : m_accent(accent), m_card(card), m_here(here) {
        setText(text);
        QFont f = font();
        setLogicalPixelSize(f, size);
        f.setWeight(QFont::Bold);
        setFont(f);
        setAccessibleName(text);
        setEnabled(!here);
        if (!here) setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [onTap] {
            if (onTap) onTap();
        });
    }
    QSize sizeHint() const override {
        const QFontMetrics m(font());
        // Leaves 10 px at each side and 5 px above and below, which keeps the text clear of the
        // rounded ends: text of 40 by 14 px asks for a chip of 60 by 24.
        return {m.horizontalAdvance(text()) + 20, m.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px outline inside the widget, where it would otherwise
        // be cut at the edges. A radius of half the height then makes both ends full half circles.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(withOpacity(m_accent, m_here ? 0.5 : 0.3), 1));
        p.setBrush(m_here ? withOpacity(m_accent, 0.16) : m_card);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(m_accent);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_accent, m_card;
    bool m_here;
};

// A row that opens a note's link in the browser.
class LinkRow : public QAbstractButton {
public:
    // The row opens the address exactly as given, so the choice of what may be opened lies with
    // its maker: NoteMedia passes only what openUrl() returned.
    LinkRow(FaGlyph glyph, const QString& text, QColor accent, QString url)
        : m_glyph(glyph), m_accent(accent), m_url(std::move(url)) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        setLogicalPixelSize(f, 12);
        f.setWeight(QFont::Bold);
        setFont(f);
        connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl(m_url)); });
    }
    // The 24 px beyond the text cover the 20 px that paintEvent() keeps for the icon and its gap,
    // plus 4 px to spare. Change the two together.
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 24, 22}; }
    const QString& url() const { return m_url; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF icon(width() - 14, (height() - 13) / 2.0, 13, 13);
        FaIcon::paint(p, icon, m_glyph, 13, m_accent);
        p.setPen(m_accent);
        p.setFont(font());
        p.drawText(QRectF(0, 0, width() - 20, height()), Qt::AlignRight | Qt::AlignVCenter, text());
    }

private:
    FaGlyph m_glyph;
    QColor m_accent;
    QString m_url;
};

}  // namespace

// The caption is left unset because it is not taken from the note; a caller that wants one sets it
// on the returned item.
StudyNoteItem StudyNoteItem::of(const StudyNote& note) {
    StudyNoteItem item;
    item.title = note.title;
    item.text = note.text;
    item.source = note.source;
    item.media = note.media;
    item.places = note.ayahs;
    return item;
}

// One Hafs ayah can map to several mushaf ayahs, so the range runs from the first number of its
// start to the last number of its end. If the start maps to 4 and 5 and the end to 7, the label
// reads "4-7"; if both ends come out as 4, it is just "4". Without a surahName function the
// surah's number stands in for its name.
QString studyNotePlaceLabel(const HafsPlace& place, const std::function<QString(int)>& surahName) {
    const QList<int> from = qalunAyahNumbersForTafsir(place.surah, place.fromAyah);
    const QList<int> to = qalunAyahNumbersForTafsir(place.surah, place.toAyah);
    const int first = from.isEmpty() ? place.fromAyah : from.first();
    const int last = to.isEmpty() ? place.toAyah : to.last();
    const QString name = surahName ? surahName(place.surah) : QString::number(place.surah);
    const QString ayahs = first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
    return formatNumerals(name + QLatin1Char(' ') + ayahs);
}

// Both sides are Hafs numbers and both ends of the place count: a place of ayahs 5 to 7 matches a
// tray holding 7 and 8, but not one holding only 8. An empty hafsAyahs matches nothing.
bool studyNotePlaceIsHere(const HafsPlace& place, int surah, const QList<int>& hafsAyahs) {
    if (place.surah != surah) return false;
    return std::any_of(hafsAyahs.begin(), hafsAyahs.end(),
                       [&](int h) { return h >= place.fromAyah && h <= place.toAyah; });
}

// Parts are added from top to bottom and a part without content adds no widget, so it leaves no
// gap in the column. The scale is read here once; a card already built does not follow a later
// change of it.
StudyNoteCard::StudyNoteCard(StudyNoteItem item, StudyNoteContext context, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_context(std::move(context)) {
    setObjectName(QStringLiteral("study-note-card"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    const qreal scale = m_context.scale;
    if (m_item.caption) {
        AppTextStyle style = browseBodyStyle(m_context.accent);
        style.size = StudyTextScale::damped(scale) * 12;
        style.weight = 800;
        column->addWidget(plain(*m_item.caption, style, this));
    }
    if (m_item.title && !m_item.title->trimmed().isEmpty()) {
        QLabel* title =
            plain(*m_item.title, AppTextStyles::bookText(14.5 * scale, 1.6, 700).withColor(m_context.text), this);
        title->setObjectName(QStringLiteral("study-note-title"));
        column->addWidget(title);
    }
    // A single place gets no chip; the row appears from two places on, including the one the tray
    // stands at.
    if (m_item.places.size() >= 2) {
        auto* flow = new BrowseFlow(6, 6, this);
        flow->setObjectName(QStringLiteral("study-note-places"));
        const QColor card = palette().color(QPalette::Base);
        for (const HafsPlace& place : m_item.places) {
            const bool here = studyNotePlaceIsHere(place, m_context.surah, m_context.hafsAyahs);
            const QList<int> mushaf = qalunAyahNumbersForTafsir(place.surah, place.fromAyah);
            // openAyah gets the same number the chip's label starts with, not the Hafs one: if the
            // first ayah maps to 6 and 7, the tap opens 6.
            const int target = mushaf.isEmpty() ? place.fromAyah : mushaf.first();
            // The function and the numbers are copied into the tap handler, since the loop's place
            // is gone by the time the chip is tapped.
            const auto open = m_context.openAyah;
            const int surah = place.surah;
            auto* chip = new PlaceChip(studyNotePlaceLabel(place, m_context.surahName), m_context.accent, card, here,
                                       StudyTextScale::damped(scale) * 11, [open, surah, target] {
                                           if (open) open(surah, target);
                                       });
            chip->setObjectName(here ? QStringLiteral("study-note-place-here") : QStringLiteral("study-note-place"));
            flow->addChild(chip);
        }
        column->addWidget(flow);
    }
    if (!m_item.text.isEmpty()) {
        QLabel* text = browseRichLabel(
            browseRuns(StudyTextUtils::buildWaqafatRichText(m_item.text, withOpacity(m_context.text, 0.88)), scale),
            true, true);
        text->setObjectName(QStringLiteral("study-note-text"));
        column->addWidget(text);
    }
    // Asking first avoids an empty NoteMedia, which would still take the column's 6 px spacing.
    if (NoteMedia::shows(m_item.media))
        column->addWidget(new NoteMedia(m_item.media, m_context.accent, m_context.muted, this));
    if (m_item.source && !m_item.source->trimmed().isEmpty()) {
        column->addSpacing(5);
        AppTextStyle style = browseSubtleStyle(withOpacity(m_context.muted, 0.6));
        // A fixed size: the source line does not grow with the text scale as the caption, title
        // and text do.
        style.size = 11;
        style.weight = 400;
        QLabel* source =
            plain(QCoreApplication::translate("StudyNoteCard", "المصدر: %1").arg(*m_item.source), style, this);
        source->setObjectName(QStringLiteral("study-note-source"));
        column->addWidget(source);
    }
}

void StudyNoteCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(m_context.accent, 0.22), 1));
    // The theme is judged from the text colour. Light text (lightness above 128) means a dark
    // background, which gets a faint white veil of 10/255; dark text gets a much denser one of
    // 170/255.
    QColor card = m_context.text.lightness() > 128 ? QColor(255, 255, 255, 10) : QColor(255, 255, 255, 170);
    p.setBrush(card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// These conditions mirror the two loops of the constructor below. If one side changes alone, a
// card could reserve room for nothing or leave out media it could show.
bool NoteMedia::shows(const QList<StudyNoteMedia>& media) {
    for (const StudyNoteMedia& m : media) {
        if (m.type == QLatin1String("image") && m.file && !m.file->isEmpty()) return true;
        if (m.type != QLatin1String("image") && m.url && m.openUrl()) return true;
    }
    return false;
}

NoteMedia::NoteMedia(const QList<StudyNoteMedia>& media, QColor accent, QColor muted, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("note-media"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Two passes put the images above the links whatever their order in the list: link, image,
    // link comes out as image, link, link.
    for (const StudyNoteMedia& m : media)
        if (m.type == QLatin1String("image") && m.file && !m.file->isEmpty())
            column->addWidget(new NoteImage(*m.file, muted, this));
    for (const StudyNoteMedia& m : media) {
        if (m.type == QLatin1String("image") || !m.url) continue;
        // Only web links are opened; anything else is not offered at all.
        const std::optional<QString> url = m.openUrl();
        if (!url) continue;
        const bool video = m.isVideo();
        auto* row = new LinkRow(video ? faRegular(0xF144) : faSolid(0xF08E),
                                video ? QCoreApplication::translate("StudyNoteCard", "مشاهدة المقطع على يوتيوب")
                                      : QCoreApplication::translate("StudyNoteCard", "المصدر على الشبكة"),
                                accent, *url);
        row->setObjectName(QStringLiteral("note-media-link"));
        // LinkRow is local to this file, so the address is also set as a property, which can be
        // read through a plain QObject.
        row->setProperty("url", *url);
        column->addWidget(row, 0, Qt::AlignRight);
    }
}

// A given `images` store is not owned here and is used after the fetch resumes, so it must outlive
// any fetch that is still running.
NoteImage::NoteImage(QString file, QColor muted, QWidget* parent, NoteImages* images)
    : QWidget(parent), m_images(images ? images : &NoteImages::instance()), m_muted(muted) {
    setObjectName(QStringLiteral("note-image"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFile(file);
}

void NoteImage::setFile(const QString& file) {
    // Setting the same name again is a no-op once it has been shown or has failed, so a failed
    // image is not retried this way. While the first fetch is still running, the same name starts
    // a new one.
    if (file == m_file && (shown() || m_failed)) return;
    m_file = file;
    m_picture = QImage();
    m_failed = false;
    m_noServer = false;
    // No server is asked for such a name and nothing is wrong with the
    // connection: the note goes without the box.
    if (!NoteImages::allowedName(file)) {
        qDebug().noquote() << "note images: name refused" << file;
        setVisible(false);
        return;
    }
    // Brings back a box that an earlier refused name had hidden. isHidden() reads the widget's own
    // state, so a parent that is not yet on screen does not count as hidden.
    if (isHidden()) setVisible(true);
    look();
}

QString NoteImage::note() const {
    if (!m_failed) return {};
    if (m_noServer)
        return QCoreApplication::translate("StudyNoteCard",
                                           "لا يتوفر خادم المحتوى في هذه النسخة، فلا تظهر صور الملاحظات.");
    return QCoreApplication::translate("StudyNoteCard", "تظهر الصورة عند الاتصال بالإنترنت");
}

// Starts the fetch and returns at once; the result arrives later through the members that
// paintEvent() and heightForWidth() read.
void NoteImage::look() {
    const int generation = ++m_generation;
    QPointer<NoteImage> self(this);
    // Everything is passed as a parameter rather than captured: parameters are copied into the
    // coroutine's frame, whereas captures live in the lambda object, which is gone once this
    // statement ends while the coroutine may still be suspended.
    startDetached([](QPointer<NoteImage> self, NoteImages* images, QString file, int generation) -> QCoro::Task<void> {
        const std::optional<QString> path = co_await images->get(file);
        // The widget may have been deleted during the wait, or a newer look() may have raised the
        // counter. The QPointer has to be tested before the member behind it is read.
        if (!self || self->m_generation != generation) co_return;
        QImage picture;
        if (path) {
            QImageReader reader(*path);
            picture = reader.read();
        }
        self->m_picture = picture;
        // No path and a file that cannot be decoded both leave the picture null, so they count as
        // the same failure.
        self->m_failed = picture.isNull();
        // A cached picture shows without a server; only a missing one says so.
        self->m_noServer = self->m_failed && !images->enabled();
        // The height goes from the 64 px of the waiting box to that of the picture, so the layout
        // has to ask again; a repaint alone would squeeze the picture into the old box.
        self->updateGeometry();
        self->update();
    }(self, m_images, m_file, generation));
}

// Keeps the picture's proportions at the given width: 800 by 600 at a width of 320 gives 240.
// Without a picture the box is 64 px high, and the width test also rules out a division by zero.
int NoteImage::heightForWidth(int width) const {
    if (m_picture.isNull() || m_picture.width() <= 0) return 64;
    return qRound(double(width) * m_picture.height() / m_picture.width());
}

QSize NoteImage::sizeHint() const { return {240, heightForWidth(240)}; }

void NoteImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    if (!m_picture.isNull()) {
        // The clip must be set before drawing, as drawImage() fills the whole rectangle and would
        // paint over the rounded corners.
        p.setClipPath(clip);
        p.drawImage(QRectF(rect()), m_picture);
        return;
    }
    p.fillPath(clip, withOpacity(m_muted, 0.06));
    if (m_failed) {
        QFont f = font();
        setLogicalPixelSize(f, 11);
        p.setFont(f);
        p.setPen(m_muted);
        p.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, note());
        return;
    }
    // Angles are in sixteenths of a degree and a negative span runs clockwise: the arc starts at
    // the top and covers three quarters, leaving the upper left quarter open. It is a still
    // drawing; no timer turns it.
    const QRectF ring(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16);
    p.setPen(QPen(m_muted, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, 90 * 16, -270 * 16);
}
