#include "gamechannel/bbs2bax.h"

#include "foundation/baxglobal.h"
#include "foundation/terminal.h"

namespace bax {

void TBBS2Bax::HandleTerminalLine(const std::string& Line) {
  // Frames come only through the router, with their sender; a line the terminal
  // shows has passed the router as text, so a frame in it is never a packet.
  size_t o, e;
  if (FindPacketFrame(Line, o, e)) return;
  if (GameWindowOpen) GoForm->WriteChat(Line);
}

void TBBS2Bax::WriteTerminal(const char* Buffer, int Count) {
  if (!Terminal || !Buffer || Count <= 0) return;
  // Any length is written whole; a lead byte at the end waits for the next text.
  WriteTerminalText(*Terminal, std::string_view(Buffer, size_t(Count)), PendingLead);
}

}  // namespace bax
