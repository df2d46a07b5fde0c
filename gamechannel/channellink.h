// The game channel behind the lobby's channel hooks.
#pragma once

#include "gamechannel/channelhooks.h"

namespace bax {

// A forward declaration is enough here, because only a reference is kept; the .cpp includes
// bbs2bax.h to make its calls.
class TBBS2Bax;

// The lobby holds this in place of TNoChannel while a channel exists. It holds a reference to the
// channel and does not own it, so the TBBS2Bax given to the constructor must outlive this link.
class TChannelLink final : public TChannelHooks {
 public:
  explicit TChannelLink(TBBS2Bax& channel) : ch_(channel) {}
  // Read-only access to the wrapped channel; the hooks themselves reach it through the non-const
  // reference.
  const TBBS2Bax& Channel() const { return ch_; }

  bool IsBlackPlayer() override;
  void SendGameToUser(int user) override;
  void SendMultiStatus(int user) override;
  void ReceiveChunk(int sender, const std::string& text) override;
  void AnswerMovesRequest(int sender, const std::string& text) override;
  void ApplyMoves(int sender, const std::string& text) override;
  void ApplyTimeSetting(int sender, const std::string& text) override;
  void AnswerVersion(int sender, const std::string& text) override;
  void ChatBlockOn(int sender, const std::string& text) override;
  void ChatBlockOff(int sender, const std::string& text) override;
  void JoinReview(int sender, const std::string& name) override;
  void SendReviewRecord(int user) override;
  void AnswerReviewQuery(int user) override;
  void ReceiveFrame(int sender, const std::string& frame) override;
  void PacketArrived(int sender, const std::string& packet) override;
  uint32_t SenderFacts(int sender, std::string_view marker, const std::string& text) override;
  void PlayerLeft(const std::string& id) override;
  void GameAsked(int requester) override;
  void CloseGame() override;
  void ClearMultiGames() override;
  void ReloadMultiGames() override;
  void LeadReview() override;
  void ViewRecord() override;
  bool IsGameSpeaker(const std::string& text) override;
  bool WriteTerminal(const std::string& text) override;

 private:
  // Bound once at construction and never reseated, so every hook reaches the same channel.
  TBBS2Bax& ch_;
};

}  // namespace bax
