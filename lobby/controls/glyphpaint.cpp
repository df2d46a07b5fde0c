/*
 * Draws each lobby button glyph with QPainter on a 32-pixel square, in fixed coordinates.
 * PaintLobbyGlyph picks the picture by glyph and builds it from small helpers for stones, a lined
 * board, grid lines, a person, a chain link, an arrow and a door. The helpers set a pen and brush
 * and leave them set. GridLines is the exception: it draws in whatever pen is in force.
 */
#include "lobby/controls/glyphpaint.h"

#include <QPainter>
#include <QPainterPath>

namespace bax {

namespace {

const QColor kInk(0x20, 0x28, 0x38);
const QColor kWood(0xE0, 0xB0, 0x60);
const QColor kGreen(0x20, 0xA0, 0x30);
const QColor kRed(0xD0, 0x30, 0x20);
const QColor kBlue(0x30, 0x60, 0xC0);
const QColor kPaper(0xF8, 0xF8, 0xF0);
const QColor kSkin(0xF0, 0xC8, 0x98);

void Stone(QPainter& p, QPointF c, double r, bool black) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(black ? QColor(0x10, 0x10, 0x10) : QColor(0xFF, 0xFF, 0xFF));
  p.drawEllipse(c, r, r);
}

// A board of n lines in a square, with its wood.
void Board(QPainter& p, QRectF r, int n) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kWood);
  p.drawRect(r);
  // The n lines leave n+1 equal gaps. For a 26-wide square at 3 with n = 4 the step is 5.2, so
  // lines fall at 8.2, 13.4, 18.6 and 23.8.
  const double step = r.width() / (n + 1);
  for (int i = 1; i <= n; ++i) {
    p.drawLine(QPointF(r.left() + step, r.top() + i * step), QPointF(r.right() - step, r.top() + i * step));
    p.drawLine(QPointF(r.left() + i * step, r.top() + step), QPointF(r.left() + i * step, r.bottom() - step));
  }
}

// n level lines from (left, top) on, stepY apart, reaching to `right`, and n
// upright ones stepX apart reaching to `bottom`, in the pen in force.
void GridLines(QPainter& p, double left, double top, double right, double bottom, int n, double stepX, double stepY) {
  // Both sets of lines start at index 0. With left 9, stepX 4.67 and n = 4, the upright lines fall
  // at 9, 13.67, 18.34 and 23.01.
  for (int i = 0; i < n; ++i) {
    p.drawLine(QPointF(left, top + i * stepY), QPointF(right, top + i * stepY));
    p.drawLine(QPointF(left + i * stepX, top), QPointF(left + i * stepX, bottom));
  }
}

void Person(QPainter& p, QPointF head, double s, const QColor& coat) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(coat);
  // A chord from 0 over 180 degrees is the ellipse's upper half, which forms the shoulders; Qt
  // counts the angles in sixteenths. The head drawn next covers their top.
  p.drawChord(QRectF(head.x() - 6 * s, head.y() + 3 * s, 12 * s, 14 * s), 0, 180 * 16);
  p.setBrush(kSkin);
  p.drawEllipse(head, 3.5 * s, 3.5 * s);
}

// A chain link: a rounded bar at an angle.
void Link(QPainter& p, QPointF c, const QColor& color) {
  p.save();
  p.translate(c);
  // The translate comes first, so the link rotates about its own centre. Save and restore keep the
  // turn from reaching later drawing.
  p.rotate(-45);
  p.setPen(QPen(color, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(-8, -4, 16, 8), 4, 4);
  p.restore();
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // Each barb is a copy of the tip-to-tail line, so it starts at the tip. It is then cut to 6 and
  // turned 35 degrees to either side of the shaft.
  QLineF l(to, from);
  QLineF a = l, b = l;
  a.setLength(6);
  b.setLength(6);
  a.setAngle(l.angle() + 35);
  b.setAngle(l.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

void Door(QPainter& p, bool open) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(0xA0, 0x70, 0x40));
  p.drawRect(QRectF(5, 4, 15, 24));
  // When open, a dark opening covers the frame and a slanted leaf hangs from its left edge. When
  // closed, the frame gets a knob.
  if (open) {
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(QRectF(7, 6, 11, 22));
    p.setBrush(QColor(0xC0, 0x90, 0x58));
    p.drawPolygon(QPolygonF({QPointF(7, 6), QPointF(13, 9), QPointF(13, 30), QPointF(7, 28)}));
  } else {
    p.setBrush(kInk);
    p.drawEllipse(QPointF(17, 17), 1.2, 1.2);
  }
}

}  // namespace

void PaintLobbyGlyph(QPainter& p, TGlyph g) {
  switch (g) {
    case TGlyph::Conn:
      Link(p, QPointF(12, 20), kGreen);
      Link(p, QPointF(20, 12), kGreen);
      break;
    case TGlyph::Disc:
      Link(p, QPointF(9, 23), kInk);
      Link(p, QPointF(23, 9), kInk);
      p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 12), QPointF(20, 20));
      break;
    case TGlyph::MakeRoom:
      Door(p, false);
      p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(25, 10), QPointF(25, 22));
      p.drawLine(QPointF(19, 16), QPointF(31, 16));
      break;
    case TGlyph::LeaveRoom:
      Door(p, true);
      Arrow(p, QPointF(15, 17), QPointF(30, 17), kRed);
      break;
    case TGlyph::AllUsers:
      Person(p, QPointF(8, 10), 0.9, kBlue);
      Person(p, QPointF(24, 10), 0.9, kBlue);
      Person(p, QPointF(16, 14), 1.1, kGreen);
      break;
    case TGlyph::RoomUsers:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(0xD8, 0xE0, 0xF0));
      p.drawRect(QRectF(2, 3, 28, 26));
      Person(p, QPointF(11, 11), 0.95, kBlue);
      Person(p, QPointF(21, 11), 0.95, kRed);
      break;
    case TGlyph::Find:
      p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
      // The handle is drawn before the lens, so the lens covers its inner end.
      p.drawLine(QPointF(19, 19), QPointF(28, 28));
      p.setPen(QPen(kInk, 2.5));
      p.setBrush(QColor(0xC8, 0xE8, 0xFF));
      p.drawEllipse(QPointF(13, 13), 9, 9);
      break;
    case TGlyph::Info:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRoundedRect(QRectF(2, 6, 28, 20), 3, 3);
      Person(p, QPointF(10, 12), 0.8, kBlue);
      p.setPen(QPen(kInk, 2));
      for (int y : {12, 17, 22}) p.drawLine(QPointF(18, y), QPointF(27, y));
      break;
    case TGlyph::VGame:
      // With the 5.2 step this board gets, the stones at 13.4 and 18.6 sit on the second and third
      // intersections.
      Board(p, QRectF(3, 3, 26, 26), 4);
      Stone(p, QPointF(13.4, 13.4), 4, true);
      Stone(p, QPointF(18.6, 18.6), 4, false);
      break;
    case TGlyph::VGibo:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(5, 2, 22, 28));
      p.setPen(QPen(kInk, 1));
      GridLines(p, 9, 7, 23, 22, 4, 4.67, 5);
      Stone(p, QPointF(13.7, 12), 2.5, true);
      Stone(p, QPointF(18.3, 17), 2.5, false);
      p.setPen(QPen(kInk, 1.5));
      p.drawLine(QPointF(9, 26), QPointF(23, 26));
      break;
    case TGlyph::Study:
      // A step of 24/4 = 6 puts the lines at 8, 14 and 20 across and 12, 18 and 24 down, so both
      // stones sit on intersections.
      Board(p, QRectF(2, 6, 24, 24), 3);
      Stone(p, QPointF(8, 12), 3.5, true);
      Stone(p, QPointF(14, 18), 3.5, false);
      p.save();
      // The pencil turns 45 degrees about (24, 10). Its tip, drawn from y 6 to 11 before the turn,
      // ends up pointing down and to the left.
      p.translate(24, 10);
      p.rotate(45);
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(0xF0, 0xD0, 0x30));
      p.drawRect(QRectF(-2.5, -10, 5, 16));
      p.setBrush(kSkin);
      p.drawPolygon(QPolygonF({QPointF(-2.5, 6), QPointF(2.5, 6), QPointF(0, 11)}));
      p.restore();
      break;
    case TGlyph::Joseki: {
      // A board's corner with its edges, and a few stones near the corner.
      p.setPen(Qt::NoPen);
      p.setBrush(kWood);
      p.drawRect(QRectF(2, 2, 28, 28));
      p.setPen(QPen(kInk, 1));
      // The lines reach 30, the square's edge, so the grid runs off the board there. The thicker
      // lines at 6 mark the corner's two edges.
      GridLines(p, 6, 6, 30, 30, 5, 6, 6);
      p.setPen(QPen(kInk, 2));
      p.drawLine(QPointF(6, 6), QPointF(30, 6));
      p.drawLine(QPointF(6, 6), QPointF(6, 30));
      Stone(p, QPointF(24, 18), 2.8, true);
      Stone(p, QPointF(18, 24), 2.8, false);
      Stone(p, QPointF(18, 18), 2.8, true);
      break;
    }
    case TGlyph::EnvS: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x70, 0x78, 0x88));
      // Eight teeth, one per 45 degrees about the centre, each reach from radius 14 in to radius
      // 7. They lie partly under the body circle drawn next.
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(i * 45);
        p.drawRect(QRectF(-3, -14, 6, 7));
        p.restore();
      }
      p.setPen(QPen(kInk, 1.5));
      p.drawEllipse(QPointF(16, 16), 9, 9);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
      break;
    }
    case TGlyph::Help: {
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(16, 16), 13, 13);
      QPainterPath q;
      q.moveTo(11.5, 12.5);
      q.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
      q.cubicTo(20.5, 15.5, 16, 15.5, 16, 19.5);
      p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(q);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(16, 24), 2, 2);
      break;
    }
    case TGlyph::Exit:
      p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // The arc starts at 120 degrees and runs 300, ending at 60. This leaves a 60-degree gap at
      // the top for the upright stroke.
      p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
      p.drawLine(QPointF(16, 3), QPointF(16, 15));
      break;
    // Count only sizes the tables and has no picture.
    case TGlyph::Count:
      break;
  }
}

}  // namespace bax
