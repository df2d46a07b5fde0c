// The game channel's share of the lobby's chat and routing, as the lobby sees
// it. Each call gets the index the server stamped on the text. The lobby holds
// the null object while no channel is made, so every call there does nothing
// (false, 0); TChannelLink (gamechannel/channellink.h) is the channel's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bax {

class TChannelHooks {
 public:
  virtual ~TChannelHooks() = default;

  virtual bool IsBlackPlayer() = 0;
  virtual void SendGameToUser(int user) = 0;   // the record string to a watcher
  virtual void SendMultiStatus(int user) = 0;  // simultaneous-games status lines
  virtual void ReceiveChunk(int sender, const std::string& text) = 0;  // ">C<" ... ">D<"
  virtual void AnswerMovesRequest(int sender, const std::string& text) = 0;
  virtual void ApplyMoves(int sender, const std::string& text) = 0;
  virtual void ApplyTimeSetting(int sender, const std::string& text) = 0;
  virtual void AnswerVersion(int sender, const std::string& text) = 0;
  virtual void ChatBlockOn(int sender, const std::string& text) = 0;
  virtual void ChatBlockOff(int sender, const std::string& text) = 0;
  virtual void JoinReview(int sender, const std::string& name) = 0;
  virtual void SendReviewRecord(int user) = 0;
  virtual void AnswerReviewQuery(int user) = 0;
  // A framed game packet (">O<" ... ">E<") from a room-chat line of sender.
  virtual void ReceiveFrame(int sender, const std::string& frame) = 0;
  // A complete game packet without its type and key letters.
  virtual void PacketArrived(int sender, const std::string& packet) = 0;
  // Facts about the sender that only the game channel knows (a player of its
  // game, Black, the transfer or request it answers ...), for the marker at hand.
  virtual uint32_t SenderFacts(int sender, std::string_view marker, const std::string& text) = 0;
  virtual void PlayerLeft(const std::string& id) = 0;
  // The server reports that user requester asks the local user for a game.
  virtual void GameAsked(int requester) = 0;
  virtual void CloseGame() = 0;  // ends any use of the game window
  virtual void ClearMultiGames() = 0;
  virtual void ReloadMultiGames() = 0;
  virtual void LeadReview() = 0;
  virtual void ViewRecord() = 0;
  virtual bool IsGameSpeaker(const std::string& text) = 0;
  // The lobby terminal's writer; false when the text is the lobby's to write.
  virtual bool WriteTerminal(const std::string& text) = 0;
};

// No game channel: nothing happens, nothing is known.
class TNoChannel final : public TChannelHooks {
 public:
  bool IsBlackPlayer() override { return false; }
  void SendGameToUser(int) override {}
  void SendMultiStatus(int) override {}
  void ReceiveChunk(int, const std::string&) override {}
  void AnswerMovesRequest(int, const std::string&) override {}
  void ApplyMoves(int, const std::string&) override {}
  void ApplyTimeSetting(int, const std::string&) override {}
  void AnswerVersion(int, const std::string&) override {}
  void ChatBlockOn(int, const std::string&) override {}
  void ChatBlockOff(int, const std::string&) override {}
  void JoinReview(int, const std::string&) override {}
  void SendReviewRecord(int) override {}
  void AnswerReviewQuery(int) override {}
  void ReceiveFrame(int, const std::string&) override {}
  void PacketArrived(int, const std::string&) override {}
  uint32_t SenderFacts(int, std::string_view, const std::string&) override { return 0; }
  void PlayerLeft(const std::string&) override {}
  void GameAsked(int) override {}
  void CloseGame() override {}
  void ClearMultiGames() override {}
  void ReloadMultiGames() override {}
  void LeadReview() override {}
  void ViewRecord() override {}
  bool IsGameSpeaker(const std::string&) override { return false; }
  bool WriteTerminal(const std::string&) override { return false; }
};

}  // namespace bax
