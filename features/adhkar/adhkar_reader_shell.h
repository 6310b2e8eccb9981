#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/glass_popup_menu.h"
#include "features/adhkar/adhkar_fit_view.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariantAnimation>

#include <functional>
#include <optional>

// What the reader on screen shares of the dhikr it shows; built anew at
// every build of the reader.
struct AdhkarReaderSharePayload {
    QString title;
    QString text;
    QString source;
    QString reference;
    int count = 1;
    std::optional<QString> entryKey;
    bool wholeQuran = false;

    // The shared text: title, text, source, reference, and the count.
    QString formattedText() const;
    // The card: the Quran passages known once the passages table is loaded
    // are set apart; the footer is the trimmed source, reference and
    // repetition words, or the title when none of them is there.
    DhikrCard card() const;
};

// How many times a dhikr is said, in words: nothing for 1 or less, the
// words up to ten, then the number with the counted noun, in the user's
// digits.
QString adhkarRepeatLabel(int count);

// The round share button of a reader bar: a press opens the menu of the
// four share choices above it.
class AdhkarShareMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    // `openPdf` is the reader's PDF export; without one the menu has no
    // PDF choice.
    explicit AdhkarShareMenuButton(AdhkarReaderSharePayload payload, std::function<void()> openPdf = {},
                                   QWidget* parent = nullptr);

    void setPayload(AdhkarReaderSharePayload payload) { m_payload = std::move(payload); }
    const AdhkarReaderSharePayload& payload() const { return m_payload; }
    // Opens the menu; nothing happens while the button is not laid out.
    void openMenu();
    // The choice made in the menu (also reached directly by tests).
    void choose(const QString& value);

    QSize sizeHint() const override { return {44, 44}; }
    // How far the button has sunk under a press: 1 at rest, 0.94 held.
    qreal pressScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void setPressed(bool pressed);

    AdhkarReaderSharePayload m_payload;
    std::function<void()> m_openPdf;
    bool m_pressed = false;
    qreal m_scale = 1;
    QVariantAnimation m_press;
};

// What the two adhkar readers share around the dhikr on screen: the share
// menu and its choices, the reader toast and the completion screen.
class AdhkarReaderShell {
public:
    static constexpr int kToastBottomInset = 108;

    // Copy, share, PDF (only with a PDF export to open) and picture.
    static QList<GlassPopupMenuItem<QString>> shareMenuItems(bool canExportPdf);
    static AdhkarShareMenuButton* shareMenuButton(const AdhkarReaderSharePayload& payload,
                                                  std::function<void()> openPdf = {}, QWidget* parent = nullptr);

    // Carries out one menu choice ("copy", "share", "pdf", "photo"); other
    // values do nothing.
    static void handleShareMenuSelection(const QString& value, QWidget* context,
                                         const AdhkarReaderSharePayload& payload, std::function<void()> openPdf = {},
                                         std::optional<QRect> sharePositionOrigin = std::nullopt);
    static void showShareSheet(QWidget* context, const AdhkarReaderSharePayload& payload,
                               std::optional<QRect> origin = std::nullopt);
    // The context's own rectangle on screen, or, when it is not laid out, a
    // band above the bottom edge of its screen.
    static QRect shareAnchorRect(const QWidget* context);
    static void readerToast(const QWidget* context, const QString& message, FaGlyph icon);
    static QString formatShareText(int count, const QString& reference, const QString& source, const QString& text,
                                   const QString& title);

    // The completion screen of the collections reader.
    static QWidget* completionScreen(std::function<void()> onBack, std::function<void()> onRestart, int total,
                                     QWidget* parent = nullptr);
};
