// The game channel's hooks as a test sets them, one by one: a hook set in `On`
// answers; an unset one goes to the channel the window made (nowhere without one).
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "gamechannel/channellink.h"
#include "lobby/mainwindow/bax4veyform.h"

namespace bax {

class TChannelScript final : public TChannelHooks {
 public:
  // Registers itself with the form at construction, so from then on the form routes every channel
  // hook through this object instead of its own channel.
  explicit TChannelScript(TBax4VeyForm& form) : form_(&form) { form.SetChannelHooks(this); }
  // Unregisters only while the form still exists: form_ is a QPointer and reads null once the form
  // is destroyed, so a script that outlives its form never touches a deleted one.
  ~TChannelScript() override {
    if (form_) form_->SetChannelHooks(nullptr);
  }

  // One std::function per hook. An empty member means the hook is not scripted, and that emptiness
  // is the only thing each override tests before choosing its path.
  struct Hooks {
    std::function<bool()> IsBlackPlayer;
    std::function<void(int user)> SendGameToUser;
    std::function<void(int user)> SendMultiStatus;
    std::function<void(int sender, const std::string& text)> ReceiveChunk;
    std::function<void(int sender, const std::string& text)> AnswerMovesRequest;
    std::function<void(int sender, const std::string& text)> ApplyMoves;
    std::function<void(int sender, const std::string& text)> ApplyTimeSetting;
    std::function<void(int sender, const std::string& text)> AnswerVersion;
    std::function<void(int sender, const std::string& text)> ChatBlockOn;
    std::function<void(int sender, const std::string& text)> ChatBlockOff;
    std::function<void(int sender, const std::string& name)> JoinReview;
    std::function<void(int user)> SendReviewRecord;
    std::function<void(int user)> AnswerReviewQuery;
    std::function<void(int sender, const std::string& frame)> ReceiveFrame;
    std::function<void(int sender, const std::string& packet)> PacketArrived;
    std::function<uint32_t(int sender, std::string_view marker, const std::string& text)> SenderFacts;
    std::function<void(const std::string& id)> PlayerLeft;
    std::function<void(int requester)> GameAsked;
    std::function<void()> CloseGame;
    std::function<void()> ClearMultiGames;
    std::function<void()> ReloadMultiGames;
    std::function<void()> LeadReview;
    std::function<void()> ViewRecord;
    std::function<bool(const std::string& text)> IsGameSpeaker;
    std::function<void(const std::string& text)> WriteTerminal;
  } On;

  // Every override below has this shape: the member of On when it is set, otherwise the same call
  // on Base(). For example, with On.ApplyMoves unset, ApplyMoves(2, t) goes to the link around the
  // form's channel, or to none_ when there is no channel.
  bool IsBlackPlayer() override { return On.IsBlackPlayer ? On.IsBlackPlayer() : Base().IsBlackPlayer(); }
  void SendGameToUser(int u) override { On.SendGameToUser ? On.SendGameToUser(u) : Base().SendGameToUser(u); }
  void SendMultiStatus(int u) override { On.SendMultiStatus ? On.SendMultiStatus(u) : Base().SendMultiStatus(u); }
  void ReceiveChunk(int s, const std::string& t) override { On.ReceiveChunk ? On.ReceiveChunk(s, t) : Base().ReceiveChunk(s, t); }
  void AnswerMovesRequest(int s, const std::string& t) override {
    On.AnswerMovesRequest ? On.AnswerMovesRequest(s, t) : Base().AnswerMovesRequest(s, t);
  }
  void ApplyMoves(int s, const std::string& t) override { On.ApplyMoves ? On.ApplyMoves(s, t) : Base().ApplyMoves(s, t); }
  void ApplyTimeSetting(int s, const std::string& t) override {
    On.ApplyTimeSetting ? On.ApplyTimeSetting(s, t) : Base().ApplyTimeSetting(s, t);
  }
  void AnswerVersion(int s, const std::string& t) override { On.AnswerVersion ? On.AnswerVersion(s, t) : Base().AnswerVersion(s, t); }
  void ChatBlockOn(int s, const std::string& t) override { On.ChatBlockOn ? On.ChatBlockOn(s, t) : Base().ChatBlockOn(s, t); }
  void ChatBlockOff(int s, const std::string& t) override { On.ChatBlockOff ? On.ChatBlockOff(s, t) : Base().ChatBlockOff(s, t); }
  void JoinReview(int s, const std::string& n) override { On.JoinReview ? On.JoinReview(s, n) : Base().JoinReview(s, n); }
  void SendReviewRecord(int u) override { On.SendReviewRecord ? On.SendReviewRecord(u) : Base().SendReviewRecord(u); }
  void AnswerReviewQuery(int u) override { On.AnswerReviewQuery ? On.AnswerReviewQuery(u) : Base().AnswerReviewQuery(u); }
  void ReceiveFrame(int s, const std::string& f) override { On.ReceiveFrame ? On.ReceiveFrame(s, f) : Base().ReceiveFrame(s, f); }
  void PacketArrived(int s, const std::string& p) override { On.PacketArrived ? On.PacketArrived(s, p) : Base().PacketArrived(s, p); }
  uint32_t SenderFacts(int s, std::string_view m, const std::string& t) override {
    return On.SenderFacts ? On.SenderFacts(s, m, t) : Base().SenderFacts(s, m, t);
  }
  void PlayerLeft(const std::string& id) override { On.PlayerLeft ? On.PlayerLeft(id) : Base().PlayerLeft(id); }
  void GameAsked(int r) override { On.GameAsked ? On.GameAsked(r) : Base().GameAsked(r); }
  void CloseGame() override { On.CloseGame ? On.CloseGame() : Base().CloseGame(); }
  void ClearMultiGames() override { On.ClearMultiGames ? On.ClearMultiGames() : Base().ClearMultiGames(); }
  void ReloadMultiGames() override { On.ReloadMultiGames ? On.ReloadMultiGames() : Base().ReloadMultiGames(); }
  void LeadReview() override { On.LeadReview ? On.LeadReview() : Base().LeadReview(); }
  void ViewRecord() override { On.ViewRecord ? On.ViewRecord() : Base().ViewRecord(); }
  bool IsGameSpeaker(const std::string& t) override { return On.IsGameSpeaker ? On.IsGameSpeaker(t) : Base().IsGameSpeaker(t); }
  // WriteTerminal returns a bool, but its scripted hook returns void, so the override reports true
  // itself whenever On.WriteTerminal is set. Only the fall-through passes on what Base() returns.
  bool WriteTerminal(const std::string& t) override {
    if (!On.WriteTerminal) return Base().WriteTerminal(t);
    On.WriteTerminal(t);
    return true;
  }

 private:
  // Chooses the fall-through per call. It returns none_ when the form is gone or has no channel;
  // otherwise it returns a TChannelLink around the form's current channel.
  TChannelHooks& Base() {
    if (!form_ || !form_->GameChannel) return none_;
    // Compares addresses, so a channel the form has replaced since the last call gets a fresh
    // link. The old link is freed by the unique_ptr and never reaches a stale channel.
    if (!link_ || &link_->Channel() != form_->GameChannel.get()) link_ = std::make_unique<TChannelLink>(*form_->GameChannel);
    return *link_;
  }
  // Guarded pointer: it becomes null when the form is deleted, which both the destructor and
  // Base() check.
  QPointer<TBax4VeyForm> form_;
  // Built lazily on the first fall-through, and rebuilt only when the form's channel object
  // changes.
  std::unique_ptr<TChannelLink> link_;
  // The target of every unscripted hook while the form has no channel to reach.
  TNoChannel none_;
};

}  // namespace bax
