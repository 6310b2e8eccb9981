#pragma once

#include "features/share/dhikr_card.h"
#include "features/share/mushaf_card_studio.h"
#include "features/share/share_studio_theme.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// How a text is shared: as text, as a card at once, or through the studio.
enum class ShareChoice { text, image, studio };

// A dhikr, a dua or a quoted ayah as a typeset card: no page, no heading,
// the reference line as its caption and the program's icon in its mark.
MushafCardSubject dhikrCardSubject(const DhikrCard& card);
// The card's colours from the program's theme.
MushafInks dhikrCardInks(bool dark, bool trueBlack);
ShareStudioTheme dhikrShareTheme(const QWidget* context);

// Opens the studio for the card in a draggable sheet, starting from the
// studio's own look (not the stored one); completes when the sheet closes.
QCoro::Task<void> showDhikrCardStudio(QWidget* context, DhikrCard card, QString title = QStringLiteral("صورة الذكر"));
// One file named from `stem` (falling back to "ذكر"), handed on with no
// message; once it is saved the studio's sheet closes.
QCoro::Task<void> shareDhikrCardBytes(QWidget* context, bool asPdf, QByteArray bytes, std::optional<QRect> origin,
                                      QString stem, QString extension = QStringLiteral("png"),
                                      QString mime = QStringLiteral("image/png"));

// The small sheet that asks whether to share the text or a picture.
class ShareChoiceMenu : public QWidget {
public:
    ShareChoiceMenu(ShareStudioTheme theme, QString title, QString textDetail, QString imageDetail,
                    QWidget* parent = nullptr);

private:
    ShareStudioTheme m_theme;
};
QCoro::Task<std::optional<ShareChoice>> showDhikrShareChoiceSheet(QWidget* context);
