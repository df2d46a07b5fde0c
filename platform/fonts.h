// The forms name Windows faces; these are the Debian faces that stand in for them.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The installed face that stands in for a face name the forms use ("굴림체",
// "Times New Roman" ...). A name without a substitute is given back unchanged.
QString SubstituteFace(const QString& face);

// Point sizes become pixels at 96 dots per inch.
int PointsToPixels(int points);

// A font of the given face (substituted) and pixel height.
QFont MakeFont(const QString& face, int pixel_size);

// Registers the substitutes with Qt, so that a QFont made with a form's face
// name finds the Debian face too. Safe to call more than once.
void InstallFontSubstitutions();

}  // namespace platform
