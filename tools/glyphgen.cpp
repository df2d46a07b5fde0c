// Paints the lobby's button glyphs and writes their pixels as a C++ source of
// the lobby library:
//   glyphgen <output .cpp>
// Each glyph is painted as the client would paint it on a transparent square
// with antialiasing (no application object: the glyphs use no font); the same
// inputs give the same file every build.
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <fstream>
#include <string>

#include "lobby/controls/glyphpaint.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: glyphgen <output .cpp>\n");
    return 2;
  }
  const std::string path = argv[1], tmp = path + ".new";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out << "// Made by tools/glyphgen.cpp at build time: the lobby's button glyphs.\n"
         "#include \"lobby/controls/glyphpaint.h\"\n\n"
         "namespace bax {\n\n"
         "const uint32_t kLobbyGlyphPixels[size_t(TGlyph::Count)][kLobbyGlyphGrid * kLobbyGlyphGrid] = {\n";
  char word[16];
  for (int g = 0; g < int(bax::TGlyph::Count); ++g) {
    QImage img(bax::kLobbyGlyphGrid, bax::kLobbyGlyphGrid, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      bax::PaintLobbyGlyph(p, bax::TGlyph(g));
    }
    out << "  {";
    for (int y = 0; y < img.height(); ++y) {
      out << "\n   ";
      const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        std::snprintf(word, sizeof word, " 0x%08x,", unsigned(row[x]));
        out << word;
      }
    }
    out << "\n  },\n";
  }
  out << "};\n\n}  // namespace bax\n";
  out.close();
  if (!out || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "glyphgen: cannot write %s\n", path.c_str());
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
