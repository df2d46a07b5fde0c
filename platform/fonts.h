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

}  // namespace platform
