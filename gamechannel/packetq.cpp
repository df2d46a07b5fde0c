#include "gamechannel/packetq.h"

#include <algorithm>
#include <map>

#include "engine/codes.h"

namespace bax {
namespace {

// Letters of the first piece of a long body: 650, or 651 so that a two-byte
// character is never split.
size_t CutLength(std::string_view body) {
  size_t n = 0;
  while (n < size_t(kSliceSize)) n += (n < body.size() && uint8_t(body[n]) > 0x7F) ? 2 : 1;
  return n;
}

// True when a wire body can be sent: whole, or in at most 99 numbered pieces and a last one.
bool FitsInPieces(std::string_view body) {
  if (body.size() <= size_t(kWholeLimit)) return true;
  for (int count = 1;; ++count) {
    size_t cut = body.size() > size_t(kSliceSize) ? CutLength(body) : body.size();
    if (body.size() <= size_t(kSliceSize) || body.size() == cut) return true;
    if (count > kMaxNumberedPieces) return false;
    body.remove_prefix(cut);
  }
}

// Restores the scrambled letters at the given 0-based positions with the key
// letters at 2 and 3 (first key for even offsets from 4, second for odd).
void RestoreAt(std::string& s, size_t from, size_t to) {
  for (size_t i = from; i <= to && i < s.size(); ++i) s[i] = RestoreLetter(s[(i % 2 == 0) ? 2 : 3], s[i]);
}

}  // namespace

bool FindPacketFrame(std::string_view line, size_t& PosO, size_t& PosE) {
  PosO = line.find(">O<");
  if (PosO == std::string_view::npos) return false;
  PosE = line.find(">E<");
  if (PosE == std::string_view::npos) return false;
  // A line whose end marker comes first carries no frame.
  return PosE >= PosO + 3;
}

TPacketQ::TPacketQ(TRandom random)
    : random_(std::move(random)), rng_(uint32_t(platform::NowTick())) {
  send_timer_ = platform::CurrentClock().CreateTimer();
  send_timer_->SetName("SendTimer");
  send_timer_->SetInterval(kPacketTick);
  send_timer_->OnTimer = [this] { SendNext(); };
  delivery_timer_ = platform::CurrentClock().CreateTimer();
  delivery_timer_->SetName("DeliveryTimer");
  delivery_timer_->SetInterval(kPacketTick);
  delivery_timer_->OnTimer = [this] { DeliverNext(); };
}

TPacketQ::~TPacketQ() = default;

int TPacketQ::Draw(int n) {
  if (random_) return random_(n);
  return int(std::uniform_int_distribution<int>(0, n - 1)(rng_));
}

bool TPacketQ::Post(const std::string& Packet) {
  if (Packet.size() < 8) return false;
  int tail = (send_tail_ + 1) % kSendRingSize;
  if (tail == send_head_) return false;  // full: the caller's held message is resent later
  std::string key = IntToCode2(Draw(675));
  std::string body = Packet.substr(0, 2) + key + Packet.substr(2);
  for (size_t i = 4; i < 10; ++i) body[i] = ScrambleLetter(key[i % 2], body[i]);
  if (!FitsInPieces(body)) return false;
  send_tail_ = tail;
  send_[tail] = RSend{0, std::move(body), {}};
  if (!send_timer_->Enabled()) {
    send_timer_->SetInterval(kPacketTick);
    send_timer_->SetEnabled(true);
  }
  return true;
}

void TPacketQ::SendNext() {
  if (send_head_ == send_tail_) {
    send_timer_->SetEnabled(false);
    return;
  }
  int at = (send_head_ + 1) % kSendRingSize;
  RSend& e = send_[at];
  std::string line;
  if (e.Count == 0 && e.Body.size() <= size_t(kWholeLimit)) {
    line = std::move(e.Body);
    send_head_ = at;
  } else {
    ++e.Count;
    if (e.Count == 1) e.Header = e.Body.substr(2, 5);
    size_t cut = e.Body.size() > size_t(kSliceSize) ? CutLength(e.Body) : e.Body.size();
    if (e.Body.size() <= size_t(kSliceSize) || e.Body.size() == cut) {
      line = IntToCode2(kLastPiece) + e.Header + e.Body;
      send_head_ = at;
    } else {
      line = IntToCode2(e.Count) + e.Header + e.Body.substr(0, cut);
      e.Body.erase(0, cut);
    }
  }
  echo_tail_ = (echo_tail_ + 1) % kEchoRingSize;
  echo_[echo_tail_] = line;
  if (echo_head_ == echo_tail_) echo_head_ = (echo_head_ + 1) % kEchoRingSize;
  if (send_head_ == send_tail_) send_timer_->SetEnabled(false);
  if (OnSend) OnSend(">O<" + line + ">E<");
}

bool TPacketQ::IsEcho(std::string_view body) const {
  for (int i = echo_head_; i != echo_tail_;) {
    i = (i + 1) % kEchoRingSize;
    if (echo_[i] == body) return true;
  }
  return false;
}

int TPacketQ::FreeSlot() {
  int64_t now = platform::NowTick();
  int result = 0;
  for (int i = 1; i <= kRecvSlots; ++i) {
    RRecv& s = slots_[i];
    if (s.Next > 0) {
      if (platform::TickSpan(s.Stamp, now) / 1000 <= kSlotLifeSeconds) continue;
      s.Next = 0;
    }
    result = i;
  }
  return result;
}

int TPacketQ::SlotToReuse(int sender) const {
  // Every slot busy and fresh: the slot goes to whoever holds the most, the
  // newcomer itself when it holds as many, so one sender's flood of first
  // pieces never pushes out another sender's packet under way. Of those slots
  // the one untouched longest, the highest-numbered on a tie.
  std::map<int, int> held;
  for (int i = 1; i <= kRecvSlots; ++i) ++held[slots_[i].Sender];
  int most = 0;
  for (const auto& [who, n] : held) most = std::max(most, n);
  const bool own = held[sender] == most;
  int64_t now = platform::NowTick();
  int best = 0;
  int64_t bestAge = -1;
  for (int i = kRecvSlots; i >= 1; --i) {
    const RRecv& s = slots_[i];
    if (own ? s.Sender != sender : held[s.Sender] != most) continue;
    int64_t age = platform::TickSpan(s.Stamp, now);
    if (age > bestAge) {
      best = i;
      bestAge = age;
    }
  }
  return best;
}

int TPacketQ::FindSlot(const std::string& key, int sender) {
  for (int i = kRecvSlots; i >= 1; --i) {
    RRecv& s = slots_[i];
    if (s.Next > 0 && s.Key == key && s.Sender == sender) {
      s.Stamp = platform::NowTick();
      return i;
    }
  }
  return 0;
}

// The same packet under another key: a held message sent again.
static bool SamePacket(std::string_view a, std::string_view b) {
  return a.size() == b.size() && a.size() >= 4 && a.compare(0, 2, b.substr(0, 2)) == 0 &&
         a.compare(4, std::string_view::npos, b.substr(4)) == 0;
}

void TPacketQ::QueueDelivery(std::string packet, int sender) {
  if (Admit && !Admit(sender, packet)) return;
  // A repeat of a packet still waiting takes no second place (a client that
  // stood still reads every resend of its opponent's held message at once),
  // and no sender takes more than its share.
  int held = 0;
  for (int i = del_head_; i != del_tail_;) {
    i = (i + 1) % kDeliveryRingSize;
    if (delivery_[i].Sender != sender) continue;
    if (SamePacket(delivery_[i].Packet, packet)) return;
    if (Supersedes && Supersedes(delivery_[i].Packet, packet)) {
      delivery_[i].Packet = std::move(packet);
      return;
    }
    ++held;
  }
  if (held >= kDeliveryShare) return;
  int tail = (del_tail_ + 1) % kDeliveryRingSize;
  if (tail == del_head_) return;  // full: the sender's held message comes again
  int64_t now = platform::NowTick();
  // A stream of frames must not hold back what is already waiting.
  bool restart = del_head_ == del_tail_ ||
                 platform::TickSpan(delivery_[(del_head_ + 1) % kDeliveryRingSize].Stamp, now) < kRestartLimit;
  del_tail_ = tail;
  delivery_[tail] = RDelivery{std::move(packet), sender, now};
  // Setting a timer on restarts its count, so only when it should.
  if (restart) delivery_timer_->SetEnabled(false);
  if (!delivery_timer_->Enabled()) delivery_timer_->SetEnabled(true);
}

void TPacketQ::Receive(size_t PosO, size_t PosE, const std::string& Line, int Sender) {
  if (PosE < PosO + 3 || PosE > Line.size()) return;
  std::string body = Line.substr(PosO + 3, PosE - PosO - 3);
  if (IsEcho(body)) return;
  if (body.size() < 7) return;  // shorter than a piece header
  RestoreAt(body, 4, 6);
  int slot = FreeSlot();
  int type = Code2ToInt(std::string_view(body).substr(0, 2));
  if (type > kLastPiece) {
    if (body.size() < 10) return;
    RestoreAt(body, 7, 9);
    QueueDelivery(std::move(body), Sender);
  } else {
    std::string key = body.substr(2, 5);
    std::string rest = body.substr(7);
    int found = type > 1 ? FindSlot(key, Sender) : 0;
    if (type == 1) {
      if (slot == 0) slot = SlotToReuse(Sender);
      slots_[slot] = RRecv{std::move(rest), std::move(key), Sender, platform::NowTick(), 2};
    } else if (type == kLastPiece && found > 0) {
      RRecv& s = slots_[found];
      s.Next = 0;
      std::string packet = std::move(s.Data) + rest;
      s.Data.clear();
      if (packet.size() >= 10) {
        RestoreAt(packet, 4, 9);
        QueueDelivery(std::move(packet), Sender);
      }
    } else if (type >= 2 && type < kLastPiece && found > 0) {
      RRecv& s = slots_[found];
      if (s.Next == type) {
        s.Next = type + 1;
        s.Data += rest;
      } else {
        s.Next = 0;  // a piece went missing
        s.Data.clear();
      }
    }
  }
  if (del_head_ != del_tail_ && !delivery_timer_->Enabled()) delivery_timer_->SetEnabled(true);
}

void TPacketQ::DeliverNext() {
  if (del_head_ != del_tail_) {
    del_head_ = (del_head_ + 1) % kDeliveryRingSize;
    RDelivery d = std::move(delivery_[del_head_]);
    if (del_head_ == del_tail_) delivery_timer_->SetEnabled(false);
    if (OnReceive) OnReceive(d.Sender, d.Packet);
  }
  if (del_head_ == del_tail_) delivery_timer_->SetEnabled(false);
}

}  // namespace bax
