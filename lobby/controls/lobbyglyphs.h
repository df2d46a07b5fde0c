// The pictures of the lobby window's speed buttons: small glyphs of our own,
// painted by the build, made into pictures the first time a button asks for one.
#pragma once

#include <QIcon>

class QString;
class QToolButton;

namespace bax {

enum class TGlyph {
  Conn,       // connect
  Disc,       // disconnect
  MakeRoom,   // in the waiting room: make a room
  LeaveRoom,  // in a room: leave it
  AllUsers,   // the user list shows everyone free to play
  RoomUsers,  // the user list shows a room's members
  Find,
  Info,
  VGame,
  VGibo,
  Study,
  Joseki,
  EnvS,
  Help,
  Exit,
  Count
};

// The glyph, painted at 32 pixels (smaller sizes scale it).
const QIcon& LobbyGlyph(TGlyph g);
// The button shows the glyph alone; the text stays as its hint.
void SetGlyph(QToolButton* b, TGlyph g, const QString& hint);

}  // namespace bax
