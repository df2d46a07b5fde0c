// The invitation prompt: follow an invitation into a room or to a game, or
// refuse; refuses by itself at the limit. The caller sends SorryText() with a
// refusal.
#pragma once

#include <QLabel>
#include <string>

#include "lobby/prompts/promptcountdown.h"

namespace bax {

class TInviteForm : public TTimedPrompt {
 public:
  explicit TInviteForm(QWidget* parent = nullptr);

  // Texts are CP949; `seconds` is the limit of the countdown.
  void SetRoomInvite(const std::string& inviterText, const std::string& roomText, int seconds);
  void SetGameInvite(const std::string& inviterText, const std::string& roomText, int seconds);
  // The refusal reply as shown (CP949).
  std::string SorryText() const;

  QLabel* FILabel;
  QLabel* RILabel;
  QLabel* lbSorry;

  void FormShow() override;

 private:
  int limit_ = 10;
};

}  // namespace bax
