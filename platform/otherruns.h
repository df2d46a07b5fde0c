// The windows of the program's other runs on this desktop (a second client
// beside the first, or the one a record opened from the file manager starts):
// each run notes where its main window is, and a run that starts opens its
// own beside them instead of over them. The notes are small files in the
// user's runtime folder, one per run and display, gone when the window goes;
// a note whose run has ended is ignored and removed.
// Only on an X11 desktop: a Wayland compositor places the windows itself, and
// a run without a screen (offscreen) shows the user nothing.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {

// From now on, while `w` shows, where it is (its frame) is noted for the
// other runs to see. A window noted by several calls is noted once.
void NoteWindowPlace(QWidget& w);

// The frames of the other runs' noted windows on this display.
QList<QRect> OtherRunsWindows();

// A stored place (frame corner and inside size, as windowplace.h keeps it)
// moved clear of the other runs' windows: when it covers much of one of them,
// the spot beside one of them on the screen that covers the least of them all.
QRect ClearOfOtherRuns(const QRect& place);
// The same against given windows and screen areas (for tests).
QRect ClearOf(const QRect& place, const QList<QRect>& others, const QList<QRect>& screens);

// The folder of the notes (in the user's runtime folder); a test may point it
// elsewhere (empty: the real one).
QString OtherRunsFolder();
void SetOtherRunsFolderForTest(const QString& folder);

}  // namespace platform
