#include "features/quran/tray/tray_card_faces.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A card waiting for its view says whether its load still runs; a face of
// pages built again is no longer the faces' to set.
TEST(TrayCardFaces, AWaitingCardSaysWhetherItsLoadStillRuns) {
    QWidget card;
    TrayCardFaces faces;
    QLabel* irab = faces.waitingFace(TrayTool::irab, Qt::gray, &card);
    QLabel* sarf = faces.waitingFace(TrayTool::sarf, Qt::gray, &card);
    EXPECT_EQ(irab->objectName(), QStringLiteral("tray-card-face"));
    const auto running = [](TrayLoader which) { return which == TrayLoader::irab; };
    faces.refresh(nullptr, {}, running, false, 0);
    EXPECT_EQ(irab->text(), QStringLiteral("جارٍ التحميل…"));
    EXPECT_EQ(sarf->text(), QStringLiteral("هذه البطاقة غير متاحة بعد"));
    faces.refresh(
        nullptr, {}, [](TrayLoader) { return false; }, false, 0);
    EXPECT_EQ(irab->text(), QStringLiteral("هذه البطاقة غير متاحة بعد"));
    faces.forget();
    faces.refresh(nullptr, {}, running, false, 0);
    EXPECT_EQ(irab->text(), QStringLiteral("هذه البطاقة غير متاحة بعد"));
    // A face already gone is passed over.
    QLabel* gone = faces.waitingFace(TrayTool::qiraat, Qt::gray, &card);
    delete gone;
    faces.refresh(nullptr, {}, running, false, 0);
}

}  // namespace
