#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace orvix::core {

// Where the program's windows open and how big, as desktop programs do it:
// every window opens fully on its screen, at least as large as its controls
// and its caption need, whether the program, the user or the window system
// placed it. A window the user may resize opens at the size it last had
// (settings section "Windows"), and every named window where it was last
// (section "WindowPlaces": the frame's top left; both keyed by the window's
// object name and kept when it closes).

// Watches every window of the program from now on (each program calls it at
// start); RemoveWindowPlacement() ends that (for tests).
void InstallWindowPlacement();
void RemoveWindowPlacement();

// The window a box or dialog of the program opens over: the active one,
// else (another program has the focus, or a box has just closed) the one
// active last that is still shown, else any shown window; none when none is.
QWidget *ProgramWindow();

// The frame a window opens in: `frame` grown to `needed`, cut to `available`
// and moved until it lies wholly inside `available`.
QRect FitOnScreen(const QRect &frame, const QSize &needed, const QRect &available);

// Keeps the frame of a shown window wholly on its screen: cut to the
// screen's size, then moved inside. Before the window system has said how
// wide the frame is, a frame as wide as a usual one is counted.
void KeepFrameOnScreen(QWidget *window);

// The width a window needs for its caption to show whole beside the frame's
// icon and buttons.
int CaptionWidth(const QWidget *window);

} // namespace orvix::core
