#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>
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
  if (!s) return face;
  const QStringList installed = QFontDatabase::families();
  for (const QString& c : s->candidates)
    if (installed.contains(c, Qt::CaseInsensitive)) return c;
  return s->candidates.front();
}

int PointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont MakeFont(const QString& face, int pixel_size) {
  QFont f(SubstituteFace(face));
  f.setPixelSize(pixel_size > 0 ? pixel_size : 1);
  return f;
}

void InstallFontSubstitutions() {
  for (const Substitute& s : Table()) QFont::insertSubstitutions(QString::fromUtf8(s.face), s.candidates);
}

}  // namespace platform
