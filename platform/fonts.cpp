#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGui/private/qfontdatabase_p.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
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

// Whether every face of the family has every printable ASCII character.
bool DrawsAscii(const QString& family) {
  const QByteArray name = family.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  bool all = fonts && fonts->nfont > 0;
  for (int i = 0; all && i < fonts->nfont; ++i) {
    FcCharSet* chars = nullptr;
    all = FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch;
    for (FcChar32 c = 0x20; all && c < 0x7F; ++c) all = FcCharSetHasChar(chars, c);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return all;
}

// Qt lets the text of every script share a face's font engine only when it
// lists the face as writing Latin, which it takes from fontconfig's languages.
// The Nanum faces are listed without English (they lack accented letters), so
// each script of their text (a tab's "Bax 바둑") made an engine of its own for
// the very same face, size and weight, each with its own font configuration
// match. Their ASCII is complete: they are listed as writing Latin.
void ListAsLatin(const QString& family) {
  QFontDatabasePrivate* db = QFontDatabasePrivate::ensureFontDatabase();
  QtFontFamily* entry = db ? db->family(family) : nullptr;
  if (!entry || (entry->writingSystems[QFontDatabase::Latin] & QtFontFamily::Supported)) return;
  if (DrawsAscii(family)) entry->writingSystems[QFontDatabase::Latin] = QtFontFamily::Supported;
}

}  // namespace

QString SubstituteFace(const QString& face) {
  const Substitute* s = Find(face);
  if (!s) return face;
  // The font list is read once per face: widgets ask for every text they draw.
  static std::map<const Substitute*, QString> chosen;
  auto it = chosen.find(s);
  if (it != chosen.end()) return it->second;
  QString pick = s->candidates.front();
  const QStringList installed = QFontDatabase::families();
  for (const QString& c : s->candidates)
    if (installed.contains(c, Qt::CaseInsensitive)) {
      pick = c;
      break;
    }
  chosen.emplace(s, pick);
  ListAsLatin(pick);
  return pick;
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
