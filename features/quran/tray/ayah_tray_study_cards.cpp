// The pieces the tray's cards share, the card each tool builds (a room's
// own where one offers it), and the cards read full screen.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "ui/theme/color_contrast.h"

#include "ui/theme/app_colors.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/study_cards/study_tray_kit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QPainter>

// ----- shared card pieces

QWidget* AyahActionCarouselOverlay::cardLoading(QWidget* parent) {
    // The spinner is a bare glyph button with no fill and an empty action, so a press has nothing
    // to run. It is kept out of keyboard focus because it only shows that a load is still running.
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tray-card-loading"));
    auto* l = new QVBoxLayout(box);
    l->setAlignment(Qt::AlignCenter);
    TrayFaButton::Look look;
    look.fill = Qt::transparent;
    look.ink = QColor(study_tray::kGold);
    look.diameter = 22;
    look.glyphSize = 14;
    auto* ring =
        new TrayFaButton(faSolid(0xF110), QCoreApplication::translate("AyahTrayCards", "جارٍ التحميل"), look, {}, box);
    ring->setBusy(true);
    ring->setFocusPolicy(Qt::NoFocus);
    l->addWidget(ring, 0, Qt::AlignCenter);
    return box;
}

// m_cardHost is dereferenced here, so it has to be set before a card asks for its empty face.
QWidget* AyahActionCarouselOverlay::cardEmpty(FaGlyph icon, const QString& message, QWidget* parent) {
    return study_tray::emptyFace(*m_cardHost, icon, message, parent);
}

// Returns null when the text is blank, so a caller must check the result before adding it to a
// layout. The blank test trims, but the text is copied with its own spacing.
QWidget* AyahActionCarouselOverlay::copyButton(const QString& text, const QString& toast, QWidget* parent) {
    if (text.trimmed().isEmpty()) return nullptr;
    TrayFaButton::Look look;
    look.fill = withOpacity(m_palette.gold, 0.1);
    look.ink = m_palette.gold;
    look.diameter = 30;
    look.glyphSize = 13;
    look.radius = 8;
    // The press handler may run after the overlay is gone. The copy needs only the captured text
    // and still happens; the toast needs the overlay and is then skipped.
    QPointer<AyahActionCarouselOverlay> self(this);
    auto* button = new TrayFaButton(
        faRegular(0xF0C5), QCoreApplication::translate("AyahTrayCards", "نسخ"), look,
        [self, text, toast] {
            QApplication::clipboard()->setText(text);
            if (self) AppToast::show(self, toast, faRegular(0xF0C5));
        },
        parent);
    button->setObjectName(QStringLiteral("tray-card-copy"));
    return button;
}

// Adding inner to the box's layout makes it a child of the box, so the box owns it from then on.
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
            // A 1-pixel pen is centred on its path. With the half-pixel inset, a box 100 wide has
            // its path from 0.5 to 99.5 and its stroke from 0 to 100, so the border is not
            // clipped.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        }

    private:
        QColor m_fill, m_border;
    };
    // True black matters only in the dark palette; a light palette takes the cream fill whatever
    // that setting says.
    const QColor fill = !m_palette.dark
                            ? QColor(0xFB, 0xF8, 0xF1)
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
    // A room's card: laid out as its own, or in the frame every room's card
    // wears.
    if (TrayCard* own = roomCard(trayToolName(tool))) {
        // A false from layOut means the card did not place itself, so the shared shell wraps it
        // and takes the spare height. Both ways count as built.
        if (!own->layOut(col, card)) col->addWidget(new TrayCardShell(*own, *m_cardHost, card), 1);
        return true;
    }
    // These two tools get here only when no room offered a card for them. False tells the caller
    // that nothing was added to col.
    switch (tool) {
    case T::tafsir:
    case T::translation:
        return false;
    default:
        return buildContextCard(tool, col, card);
    }
}

// ----- the cards read full screen

void AyahActionCarouselOverlay::openCardReader(FaGlyph icon, QList<AyahReaderSection> sections, const QString& title,
                                               std::optional<QString> subtitle) {
    // Checked before sections is moved into the reader below.
    if (sections.isEmpty() || !isVisible()) return;
    AyahCardReaderScreen::open(this, title, icon, m_config.ayahText, std::move(subtitle), std::move(sections));
}
