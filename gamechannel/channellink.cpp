/*
 * Passes each lobby hook on to the wrapped game channel, one call per hook, so the lobby reaches
 * the channel only through TChannelHooks. Most hooks forward under the same name. JoinReview goes
 * to JoinReviewOf and SenderFacts goes to MarkerFacts. ReceiveFrame finds the packet frame itself
 * before handing it to the channel's packet queue, and WriteTerminal passes the string on as a
 * buffer and a length.
 */
#include "gamechannel/channellink.h"

#include "gamechannel/bbs2bax.h"
#include "gamechannel/packetq.h"

namespace bax {

bool TChannelLink::IsBlackPlayer() { return ch_.IsBlackPlayer(); }
void TChannelLink::SendGameToUser(int user) { ch_.SendGameToUser(user); }
void TChannelLink::SendMultiStatus(int user) { ch_.SendMultiStatus(user); }
void TChannelLink::ReceiveChunk(int sender, const std::string& text) { ch_.ReceiveChunk(sender, text); }
void TChannelLink::AnswerMovesRequest(int sender, const std::string& text) { ch_.AnswerMovesRequest(sender, text); }
void TChannelLink::ApplyMoves(int sender, const std::string& text) { ch_.ApplyMoves(sender, text); }
void TChannelLink::ApplyTimeSetting(int sender, const std::string& text) { ch_.ApplyTimeSetting(sender, text); }
void TChannelLink::AnswerVersion(int sender, const std::string& text) { ch_.AnswerVersion(sender, text); }
void TChannelLink::ChatBlockOn(int sender, const std::string& text) { ch_.ChatBlockOn(sender, text); }
void TChannelLink::ChatBlockOff(int sender, const std::string& text) { ch_.ChatBlockOff(sender, text); }
// The hook's name differs from the channel's: a join request goes to JoinReviewOf with the sender
// and the review's name.
void TChannelLink::JoinReview(int sender, const std::string& name) { ch_.JoinReviewOf(sender, name); }
void TChannelLink::SendReviewRecord(int user) { ch_.SendReviewRecord(user); }
void TChannelLink::AnswerReviewQuery(int user) { ch_.AnswerReviewQuery(user); }

// A text in which FindPacketFrame finds no frame is dropped here, and the packet queue is never
// called. Otherwise the queue gets the bounds o and e together with the whole text and its sender.
void TChannelLink::ReceiveFrame(int sender, const std::string& frame) {
  size_t o = 0, e = 0;
  if (FindPacketFrame(frame, o, e)) ch_.PacketQ->Receive(o, e, frame, sender);
}

void TChannelLink::PacketArrived(int sender, const std::string& packet) { ch_.PacketArrived(sender, packet); }
// The channel's MarkerFacts decides which sender bits apply for this marker.
uint32_t TChannelLink::SenderFacts(int sender, std::string_view marker, const std::string& text) {
  return ch_.MarkerFacts(sender, marker, text);
}
void TChannelLink::PlayerLeft(const std::string& id) { ch_.PlayerLeft(id); }
void TChannelLink::GameAsked(int requester) { ch_.GameAsked(requester); }
void TChannelLink::CloseGame() { ch_.CloseGame(); }
void TChannelLink::ClearMultiGames() { ch_.ClearMultiGames(); }
void TChannelLink::ReloadMultiGames() { ch_.ReloadMultiGames(); }
void TChannelLink::LeadReview() { ch_.LeadReview(); }
void TChannelLink::ViewRecord() { ch_.ViewRecord(); }
bool TChannelLink::IsGameSpeaker(const std::string& text) { return ch_.IsGameSpeaker(text); }

// Always reports true, so once a channel exists the lobby leaves every terminal write to it. An
// empty text writes nothing, because the channel's writer returns on a count of zero or less.
bool TChannelLink::WriteTerminal(const std::string& text) {
  ch_.WriteTerminal(text.data(), int(text.size()));
  return true;
}

}  // namespace bax
