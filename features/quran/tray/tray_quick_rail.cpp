// The quick rail beside the selected ayah, or at the head of the docked
// sheet's first card: play, share, copy, the tools, the tafsir and the
// bookmark.

#include "features/quran/tray/tray_quick_rail.h"

#include "features/quran/tray/ayah_tray_overlay.h"

#include "ui/widgets/fa_icon.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>

#include <algorithm>

namespace {

TrayFaButton::Look railLook(int diameter, QColor fill, QColor ink) {
    TrayFaButton::Look look;
    look.fill = fill;
    look.ink = ink;
    look.diameter = diameter;
    // The glyph keeps its size whatever the diameter, so a smaller button only loses the margin
    // around it.
    look.glyphSize = 22;
    return look;
}

}  // namespace

TrayQuickRail::TrayQuickRail(AyahActionCarouselOverlay* tray) : m_tray(tray) {}

// Makes a fresh rail on each call and returns it without a parent, so the caller has to place it
// in a widget or delete it. Apart from the widgets it also changes the tray: the play button is
// registered there for later updates. The tray must be alive while this runs.
QWidget* TrayQuickRail::build(bool bare) {
    AyahActionCarouselOverlay* tray = m_tray;
    const AyahTrayConfig& config = tray->config();
    const AyahActionCarouselOverlay::Palette& palette = tray->palette();
    const AyahTrayLayout& layout = tray->layoutNow();
    auto* rail = new QWidget;
    rail->setObjectName(bare ? QStringLiteral("tray-foot-rail") : QStringLiteral("tray-rail"));
    rail->setLayoutDirection(Qt::RightToLeft);
    auto* buttons = new QWidget;
    buttons->setLayoutDirection(Qt::RightToLeft);
    const int size = trayRailButtonSize(config.size.width());
    // The inset is worked out for a rail at least as high as its buttons, even when the layout
    // reports a smaller height.
    const int inset = qRound(trayRailSideInset(std::max<double>(layout.railHeight, size), size));
    auto* row = new QHBoxLayout(buttons);
    // Only the bare rail has a top margin; the other one is wrapped in a glass surface instead.
    row->setContentsMargins(inset, bare ? 14 : 0, inset, 0);
    row->setSpacing(0);
    auto* outer = new QHBoxLayout(rail);
    outer->setContentsMargins(0, 0, 0, 0);
    if (bare)
        outer->addWidget(buttons);
    else
        outer->addWidget(new GlassSurface(buttons, CornerRadii::all(999), 20, false, palette.panel));
    const QColor accent = palette.gold;
    const QColor plain = palette.dark ? QColor(255, 255, 255, qRound(0.94 * 255)) : QColor(Qt::black);
    // The buttons' callbacks can run after the tray has been destroyed; the guarded pointer then
    // reads null and they do nothing.
    QPointer<AyahActionCarouselOverlay> self(tray);
    // Equal stretch gives each button the same share of the width. The row runs right to left, so
    // the first slot added, play, is the rightmost.
    const auto slot = [&](TrayFaButton* button, const QString& name) {
        button->setObjectName(name);
        row->addWidget(button, 1, Qt::AlignCenter);
    };
    // The play slot follows the recitation; refreshPlayback() sets its face.
    auto* play = new TrayFaButton(faSolid(0xF04B), QCoreApplication::translate("AyahTrayCards", "تشغيل من هذه الآية"),
                                  railLook(size, accent, Qt::white), [self] {
                                      if (!self) return;
                                      // The state is read at the press rather than taken from the
                                      // button's face, so the action fits what the engine is doing
                                      // now.
                                      auto* audio = trayRecitationService();
                                      const TrayPlaySlotFace face =
                                          audio ? trayPlaySlotFace(audio->currentState(), self->config().surah,
                                                                   self->config().ayah)
                                                : TrayPlaySlotFace{};
                                      // A face without an action makes the press do nothing, which
                                      // is different from having no engine: that case uses a
                                      // default face and relies on its action leading on to the
                                      // start below.
                                      if (face.action == TrayPlaySlotFace::Action::none) return;
                                      if (face.action == TrayPlaySlotFace::Action::pauseResume) {
                                          // The callback is copied before it is called, so it
                                          // stays valid even if the call replaces the tray's
                                          // configuration.
                                          if (const auto toggle = self->config().onPauseResume) toggle();
                                          return;
                                      }
                                      // Without a recitation engine the tafsir is what the reader can
                                      // follow while the page tries to start one.
                                      self->openTool(audio ? TrayTool::audio : TrayTool::tafsir);
                                      // The card is opened first and the recitation started after
                                      // it; without a start callback the press still opens the
                                      // card.
                                      if (const auto start = self->config().onPlay) start();
                                  });
    slot(play, QStringLiteral("tray-rail-play"));
    // The tray gives it the recitation's face as it is published.
    tray->m_playback.railPlay = play;
    // Copies the callback as it is at build time and checks it at the press, so an unset action
    // gives a button that does nothing. The play button differs: it reads the configuration afresh
    // on each press.
    const auto act = [](const std::function<void()>& action) {
        return [action] {
            if (action) action();
        };
    };
    slot(new TrayFaButton(faRegular(0xF14D), QCoreApplication::translate("AyahTrayCards", "المشاركة"),
                          railLook(size, Qt::transparent, accent), act(config.onShare)),
         QStringLiteral("tray-rail-share"));
    slot(new TrayFaButton(faRegular(0xF0C5), QCoreApplication::translate("AyahTrayCards", "نسخ الآية"),
                          railLook(size, Qt::transparent, plain), act(config.onCopy)),
         QStringLiteral("tray-rail-copy"));
    slot(new TrayFaButton(faRegular(0xF044), QCoreApplication::translate("AyahTrayCards", "أدوات الآية"),
                          railLook(size, Qt::transparent, plain),
                          [self] {
                              if (self) self->jumpToCard(0);
                          }),
         QStringLiteral("tray-rail-tools"));
    slot(new TrayFaButton(faSolid(0xF518), QCoreApplication::translate("AyahTrayCards", "التفسير"),
                          railLook(size, Qt::transparent, plain),
                          [self] {
                              if (self) self->openTool(TrayTool::tafsir);
                          }),
         QStringLiteral("tray-rail-tafsir"));
    // Read once here, and it settles the glyph, the label and the ink together. Nothing in the
    // rail follows a later change of the bookmark, so showing one takes a new build.
    const bool saved = config.bookmarked;
    slot(new TrayFaButton(saved ? faSolid(0xE0BB) : faRegular(0xF02E),
                          saved ? QCoreApplication::translate("AyahTrayCards", "إزالة علامة الآية")
                                : QCoreApplication::translate("AyahTrayCards", "حفظ الآية"),
                          railLook(size, Qt::transparent, saved ? accent : plain), act(config.onBookmark)),
         QStringLiteral("tray-rail-bookmark"));
    // Has to follow the registration of the play button, so that the new button gets its present
    // face at once instead of waiting for the next published state.
    tray->refreshPlayback();
    return rail;
}
