/*
 * Maps the faces the client's forms name to fonts the machine has, and builds Qt fonts from them.
 * SubstituteFace looks a face up in the table, ignoring case, and picks the first candidate the
 * font database lists, remembering the pick per table entry; MakeFont builds on it with a pixel
 * size.
 */
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>
#include <map>
#include <vector>

namespace platform {

namespace {

struct Substitute {
  const char* face;  // UTF-8
  QStringList candidates;
};

const std::vector<Substitute>& Table() {
  static const std::vector<Substitute> table = {
      {"굴림체", {"NanumGothicCoding", "DejaVu Sans Mono"}},
      {"굴림", {"NanumGothic", "DejaVu Sans"}},
      {"Arial", {"Liberation Sans", "DejaVu Sans"}},
      {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
      {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
      {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"MS Serif", {"Liberation Serif", "DejaVu Serif"}},
      {"Impact", {"Liberation Sans Narrow", "DejaVu Sans Condensed"}},
  };
  return table;
}

const Substitute* Find(const QString& face) {
  for (const Substitute& s : Table())
    if (face.compare(QString::fromUtf8(s.face), Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

}  // namespace

QString SubstituteFace(const QString& face) {
  const Substitute* s = Find(face);
  // Faces not in the table pass through unchanged.
  if (!s) return face;
  // The font list is read once per face: widgets ask for every text they draw.
  static std::map<const Substitute*, QString> chosen;
  auto it = chosen.find(s);
  if (it != chosen.end()) return it->second;
  // With no candidate installed, the first one is used anyway.
  QString pick = s->candidates.front();
  const QStringList installed = QFontDatabase::families();
  for (const QString& c : s->candidates)
    if (installed.contains(c, Qt::CaseInsensitive)) {
      pick = c;
      break;
    }
  chosen.emplace(s, pick);
  return pick;
}

// At 96 pixels per inch, 9 points give 12 pixels and 10 give 13.33, rounded to 13.
int PointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont MakeFont(const QString& face, int pixel_size) {
  QFont f(SubstituteFace(face));
  // Zero or negative sizes become 1 pixel.
  f.setPixelSize(pixel_size > 0 ? pixel_size : 1);
  return f;
}

}  // namespace platform
