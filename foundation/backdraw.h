// The client's own text renderer: single-byte and KS C 5601 text drawn with the
// bitmap fonts of the install folder, in one of four raster modes. Hangul
// syllables are composed from jamo pieces; Hanja go to the canvas's own font.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace bax {

// Paths of the conversion table and the four fonts.
struct TFontInfo {
  std::string ConvertPath;
  std::string EngPath;
  std::string HanPath;
  std::string SbsPath;
  std::string KssPath;
};
extern TFontInfo FontInfo;

// Fills FontInfo from the install folder; without one, from the program's own
// folder, where this build keeps its data files.
void InitFontInfo(const std::string& installFolder);
void InitFontInfo();

// A data file that is missing or shorter than what is read from it.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// KS C 5601 to Johab, 94 x 94 entries at (lead - $A1) * 94 + (trail - $A1), then
// the file's unused second block. Loaded by the renderer's constructor.
constexpr int kConvertWords = 94 * 94 + 1419;
extern std::array<uint16_t, kConvertWords> ConvertTable;

// True when the text holds a double-byte character that the conversion table
// sends to the platform's text output (the Hanja rows), whose boxes may reach
// past their cells. Follows the table the renderer loaded.
bool HasTextOutputChars(std::string_view text);

class TBackDraw {
 public:
  static constexpr int kStripWidth = 640;  // 80 single-byte columns
  static constexpr int kKssGlyphs = 1115;

  // Reads every file; throws EInOutError when one is missing or short.
  explicit TBackDraw(const TFontInfo& files = FontInfo);
  TBackDraw(const TBackDraw&) = delete;
  TBackDraw& operator=(const TBackDraw&) = delete;

  // Draws the CP949 byte string with its top-left at (x, y). Modes: 1 white text
  // over what is there, 2 Palette[fg] on white, 3 Palette[fg] on Palette[bg],
  // 4 Palette[fg] over what is there. fg is 1..17, bg 0..18 (mode 3 only).
  // Below mode 4 the canvas's brush colour becomes Palette[bg] (Hanja use it).
  void DrawString(platform::TCanvas& canvas, int x, int y, int mode, int fg, int bg, std::string_view text);

  // Whether the drawing may use the processor's wider vector lanes where it has
  // them (the pixels are the same either way; tests draw both ways).
  inline static bool WideLanes = true;

 private:
  void DrawAscii(int x, int y, uint8_t code);
  void DrawKS(int x, int y, uint8_t lead, uint8_t trail);
  void DrawHangul(int x, int y, uint16_t code);
  // The same drawing straight from the ink masks, one pass per glyph, giving the
  // very pixels the transfers give: for a string that lies wholly inside the
  // target, the strips and the scratch row, or (Cut) one that their edges cut.
  // Mode as a template argument.
  template <int M, bool Cut>
  void DrawInside(int x, int y, int fg, std::string_view text);
  template <int M, bool Cut>
  void DrawInsideWide(int x, int y, int fg, std::string_view text);
  // DrawInside, with the processor's widest lanes that it has.
  template <int M, bool Cut>
  void DrawGlyphs(int x, int y, int fg, std::string_view text);
  void MakeSheets();
  void MakeScratch();
  // The ink of a double-byte character (both bytes in $A1..$FE) for modes 2 to 4,
  // or null for a blank cell; a composed syllable is put in `cell`. Flags the
  // characters of the text output and syllables without any piece.
  const uint16_t* KsInk(uint8_t lead, uint8_t trail, uint16_t* cell, bool* textOut, bool* noPieces) const;
  // Mode 4's work on the scratch row. Only the transfers of a long string that
  // starts left of the row read it again, so each string's part is owed until
  // then (or until too many are owed), and one that a later string covers is
  // never laid at all.
  void LayScratch(int x, int fg, std::string_view text);
  void OweScratch(int x, int fg, std::string_view text);
  void LayPendingScratch();
  void DrawSheetGlyph(const platform::TSurface& sheet, int glyph, int x, int y);
  // One black-on-white glyph of `src` onto the target by the current mode.
  void PutGlyph(const platform::TSurface& src, int sx, int sy, int w, int x, int y);

  void LoadAsciiFont(const std::string& path);
  void LoadHangulFont(const std::string& path);
  void LoadSheetFont(const std::string& path, std::vector<uint16_t>& ink, int bytes);

  int mode_ = 1;
  platform::TCanvas* target_ = nullptr;
  // The pixels of the target and the scratch row for the current call, and the
  // target's brush as a pixel.
  platform::TSurface targetDC_;
  platform::TSurface scratchDC_;
  uint32_t brush_ = 0;
  // Made on first need: the scratch row (MakeScratch), the six sheets and the
  // compose cell (MakeSheets).
  bool sheetsMade_ = false, scratchMade_ = false;
  struct PendingScratch {
    int X = 0;
    int Fg = 1;
    std::string Text;
  };
  static constexpr size_t kMaxPendingScratch = 16;
  std::vector<PendingScratch> pendingScratch_;  // oldest first
  platform::TBitmap scratch_, initials_, vowels_, finals_, ascii_, sbs_, kss_, cell_;
  std::array<platform::TBitmap, 17> strips_;
  // The sheets' and strips' pixels, taken once they are loaded; they never change.
  platform::TSurface initialsS_, vowelsS_, finalsS_, asciiS_, sbsS_, kssS_, cellS_;
  std::array<platform::TSurface, 17> stripsS_;
  std::array<uint32_t, 17> stripColor_{};
  // Ink of every glyph, a row of 16 pixels per entry with bit 15 the leftmost
  // (single-byte glyphs in the top 8 bits); 16 rows a glyph, in sheet order.
  std::vector<uint16_t> asciiInk_, initialsInk_, vowelsInk_, finalsInk_, sbsInk_, kssInk_;
};

// The one renderer of a run: made by the main window before any text view
// draws, freed when it closes.
extern TBackDraw* SharedBackDraw;

}  // namespace bax
