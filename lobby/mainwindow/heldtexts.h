// Memos and control messages from a sender the waiting room does not place
// yet: a user who has just logged in can send before the server has said who
// it is and where. The server stamps the index it knows the sender by, so the
// sender is the user it places at that index next (it tells of every departure
// first). They wait here, a few per sender and a few in all, and go to the
// router (which checks them as any other text) once the server has placed
// their sender, checked after every packet; what waits too long, or came in an
// earlier login, is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "gamechannel/senderrules.h"

namespace bax {

class TCManager;

class THeldTexts {
 public:
  static constexpr size_t kPerSender = 4;
  static constexpr size_t kInAll = 32;
  static constexpr int64_t kKeepMs = 10000;

  struct Text {
    TTextKind kind;
    int sender;
    std::string text;
  };

  // Holds a text of `sender` (an index of the model's table, not placed now).
  // False when it is dropped instead (no room left, or not a user's index).
  bool Hold(const TCManager& model, TTextKind kind, int sender, std::string text, int64_t now);
  // The texts whose senders the model places now, oldest first; drops those
  // that waited too long or came in an earlier login.
  std::vector<Text> TakeReady(const TCManager& model, int64_t now);
  bool Empty() const { return held_.empty(); }
  size_t Size() const { return held_.size(); }
  void Clear() { held_.clear(); }

 private:
  struct Held {
    Text t;
    const TCManager* model;
    uint16_t own_conn;
    int64_t at;
  };
  std::deque<Held> held_;
};

}  // namespace bax
