// The incoming game request: shows the asked conditions and refuses by itself
// after ten seconds. Result 1 accepts, 2 refuses (also when closed).
#pragma once

#include <QLabel>
#include <string>

#include "lobby/prompts/promptcountdown.h"

namespace bax {

class TGameRequestForm : public TTimedPrompt {
 public:
  explicit TGameRequestForm(QWidget* parent = nullptr);

  // The panels' texts (CP949), composed by the caller.
  void SetBlackText(const std::string& text);
  void SetWhiteText(const std::string& text);
  void SetMethodText(const std::string& text);
  void SetTimeText(const std::string& text);

  QLabel* PanelBlack;
  QLabel* PanelWhite;
  QLabel* PanelMethod;
  QLabel* PanelTLimit;

  void FormShow() override;
};

// A sunken read-only panel that shows a text.
QLabel* MakeTextPanel(QWidget* parent);

}  // namespace bax
