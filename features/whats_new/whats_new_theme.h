#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The texts of the notice sheets.
struct WhatsNewStrings {
    QString whatsNewTitle = QCoreApplication::translate("WhatsNewStrings", "ما الجديد");
    QString versionPrefix = QCoreApplication::translate("WhatsNewStrings", "الإصدار");
    QString showEarlier = QCoreApplication::translate("WhatsNewStrings", "عرض التحديثات السابقة");
    QString continueLabel = QCoreApplication::translate("WhatsNewStrings", "متابعة");
    QString archiveTitle = QCoreApplication::translate("WhatsNewStrings", "التحديثات السابقة");
    QString back = QCoreApplication::translate("WhatsNewStrings", "رجوع");
    QString emptyArchive = QCoreApplication::translate("WhatsNewStrings", "لا تحديثات مسجّلة بعد.");
    QString updateTitle = QCoreApplication::translate("WhatsNewStrings", "تحديث جديد متاح");
    QString updateNow = QCoreApplication::translate("WhatsNewStrings", "تحديث الآن");
    QString later = QCoreApplication::translate("WhatsNewStrings", "لاحقًا");
    QString ok = QCoreApplication::translate("WhatsNewStrings", "حسنًا");
    QString close = QCoreApplication::translate("WhatsNewStrings", "إغلاق");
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
