#include "gamechannel/bbs2bax.h"
#include "lobby/bax4veyform.h"

namespace bax {

void TBax4VeyForm::CreateGameChannel() {
  if (GameChannel) return;
  GameChannel = std::make_shared<TBBS2Bax>(nullptr, nullptr, GameChannelRandom);
  TBBS2Bax* ch = GameChannel.get();
  ch->PacketTimer = PacketTimer.get();
  // A complete packet from the queue: a game packet goes on without its type
  // and key letters.
  ch->OnPacket = [ch](int sender, const std::string& packet) {
    if (packet.size() >= 13 && packet[1] == 'A') ch->PacketArrived(sender, packet.substr(4));
  };
  IsPlaying = [ch] { return ch->IsPlaying(); };
  GameChannelTick = [ch] { ch->MainTimerTick(); };
  BindRecordHooks(ch);
}

}  // namespace bax
