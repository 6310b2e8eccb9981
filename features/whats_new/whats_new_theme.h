#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The texts of the notice sheets.
struct WhatsNewStrings {
    QString whatsNewTitle = QStringLiteral("ما الجديد");
    QString versionPrefix = QStringLiteral("الإصدار");
    QString showEarlier = QStringLiteral("عرض التحديثات السابقة");
    QString continueLabel = QStringLiteral("متابعة");
    QString archiveTitle = QStringLiteral("التحديثات السابقة");
    QString back = QStringLiteral("رجوع");
    QString emptyArchive = QStringLiteral("لا تحديثات مسجّلة بعد.");
    QString updateTitle = QStringLiteral("تحديث جديد متاح");
    QString updateNow = QStringLiteral("تحديث الآن");
    QString later = QStringLiteral("لاحقًا");
    QString ok = QStringLiteral("حسنًا");
    QString close = QStringLiteral("إغلاق");
};

// The look shared by the notice sheets, built for the theme in force.
struct WhatsNewTheme {
    bool dark = false;
    bool trueBlack = false;
    QString appIconPath;
    QColor accent;
    QColor onAccent;
    QColor accentText;
    QColor titleText;
    QColor bodyText;
    QColor glowWash;
    QColor glowBlob;
    std::optional<QColor> sheetFill;
    qreal cornerRadius = 20;
    QString fontFamily;
    std::function<QString(const QString&)> formatNumber;
    WhatsNewStrings strings;

    // `text` with its digits in the sheets' numerals; as it is without a
    // number format.
    QString format(const QString& text) const { return formatNumber ? formatNumber(text) : text; }

    // The glyph for an item's icon key; unknown keys (and the empty one) get
    // the regular star.
    static FaGlyph icon(const QString& key);

    // The theme for the brightness of `context` (true black from the
    // process-wide choice).
    static WhatsNewTheme forContext(const QWidget* context);
    static WhatsNewTheme build(bool dark, bool trueBlack);
};
