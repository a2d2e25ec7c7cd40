#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace ombrel {

// The pictures of the program's windows. Each is painted for the device pixel ratio asked, so a
// window passes its own devicePixelRatioF() and gets a picture of the logical size below with as
// many device pixels as the screen has; a QGuiApplication must exist.
//
//   pictureLabel->setPixmap(noticePicture(pictureLabel->devicePixelRatioF()));
//   setWindowIcon(programIcon());

// An umbrella sheltering a film frame, at 16, 24, 32, 48, 64, 128 and 256 pixels.
QIcon programIcon();

inline constexpr QSize noticePictureSize{57, 57};

// The picture at the top left of the notice window: the program's umbrella and an "i" badge.
QPixmap noticePicture(qreal devicePixelRatio = 1.0);

// The three outside tools of the "Applications control panel".
enum class ToolPicture {
    VirtualDubMod, // a film strip
    XviD,          // a codec chip
    AviSynth,      // a script page
};

inline constexpr QSize toolPictureSize{48, 48};

QPixmap toolPicture(ToolPicture tool, qreal devicePixelRatio = 1.0);

} // namespace ombrel
