// Drawing of printed records on a QPainter in device pixels: figures, the game
// information block, the page frame and captions, and the commentary text's
// wrapping. Texts come in as CP949 bytes.
#pragma once

#include <QDateTime>
#include <QRect>
#include <QStringList>
#include <string>

#include "gamewindow/printfigure.h"

class QPainter;

namespace bax {

// The face every printed text uses, as the forms name it.
inline constexpr char kPrintFace[] = "굴림체";

// Draws a grid with its top-left corner at (X, Y).
void DrawDiagram(QPainter& DC, const LDispGGrid& Grid, int Y, const TGPOPTION& Options, int X);
// The title and five lines of the record's header; gives the block's height.
int DrawGameInfo(QPainter& DC, const std::string& Header, int Y, int Left, const LFontDesc& TitleFont,
                 const LFontDesc& TextFont);
// Bars, range text, date and file name above, the footer below. Kind above 0: a
// whole record, 0: a range, below 0: no range text.
void DrawPageFrame(QPainter& DC, const std::string& Header, int Top, int Left, int From, int To, int Kind,
                   const QDateTime& Now);
// Captions in the painter's current font, bottom-left corner at (X, Y).
void DrawRangeCaption(QPainter& DC, int Y, int X, int From, int To, int Count);
void DrawReferenceCaption(QPainter& DC, int Y, int X, int MoveNo);
// A commentary's text in lines of about Columns bytes under the page's heading.
std::string WrapCommentary(const std::string& Text, int Columns);
// A text's lines, broken at line feeds (carriage returns dropped), without
// the empty lines at its end.
QStringList TextLines(const QString& Text);
// Lines First.. of a text from the top of Box down, in the painter's current
// font, one line spacing of the face apart, as many as fit whole in the box.
// Gives the first line left for a box of its own (the next page's).
int DrawTextLines(QPainter& DC, const QRect& Box, const QStringList& Lines, int First = 0);
// The distance from one line's top to the next one's.
int LineStep(QPainter& DC);

// The text of a cell's letter: a commentary mark, a dash, or the label of a
// stone that stood before the figure's range ("가".."하" for the first
// fourteen, then single and double letters).
QString LetterText(char Letter, int Number);

// The file name part of a path (either separator).
std::string BareFileName(const std::string& Path);

// Text placed as the page routines place it.
enum class THAlign { Left, Center, Right };
enum class TVAlign { Top, Bottom };
void DrawTextAt(QPainter& DC, int X, int Y, const QString& Text, THAlign H, TVAlign V);

}  // namespace bax
