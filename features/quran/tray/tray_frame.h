#pragma once

#include "features/quran/tray/tray_layout.h"
#include "features/quran/tray/tray_motion.h"

#include <QRegion>
#include <QSizeF>

#include <functional>

class FrameTicker;
class QWidget;
class TrayLayer;

// The tray's frame over the reader: its three layers (the cards', the
// rail's and the docked sheet's grab band), the spring of its presence as it
// comes in, the sheet drag with its spring back, and where the layers stand
// for a layout. The tray owns the layers' contents; the frame, where they
// stand and how they move there.
class TrayFrame {
public:
    // `changed` runs after every step of the presence, for the tray to lay
    // itself out again.
    TrayFrame(QWidget* tray, std::function<void()> changed);
    ~TrayFrame();

    TrayLayer* detail() const { return m_detail; }
    TrayLayer* rail() const { return m_rail; }
    TrayLayer* grab() const { return m_grab; }

    double presence() const { return m_presence; }
    bool landed() const { return m_landed; }
    const AyahTraySheetDrag& drag() const { return m_drag; }

    // Springs the presence from where it stands to 1; at once where motion
    // is reduced.
    void springIn();
    void setPresence(double value);
    // The tray is given another ayah: it comes in again, undragged.
    void restart();

    // Moves the layers where the layout puts them in a tray of `size`, with
    // the selected ayah's anchor at `anchorY`.
    void place(const AyahTrayLayout& layout, QSizeF size, double anchorY);
    // What of the tray the layers take the pointer on, their glow included.
    QRegion layersRegion() const;

    // The sheet drag: the offset follows the finger; a release either
    // dismisses (true, with the exit velocity) or springs back.
    void dragUpdate(double dy);
    struct Release {
        bool dismiss = false;
        double exitVelocity = 0;
    };
    Release dragEnd(double velocity);

private:
    QWidget* m_tray;
    std::function<void()> m_changed;
    TrayLayer* m_detail;
    TrayLayer* m_rail;
    TrayLayer* m_grab;
    FrameTicker* m_ticker;
    double m_presence = 0;
    bool m_landed = false;
    AyahTraySheetDrag m_drag;
    AyahTraySpringCurve m_motion;
};
