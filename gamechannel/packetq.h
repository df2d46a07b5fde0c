// The packet queue: turns game packets into framed room-chat lines and back.
// Each packet gets a random two-letter key that scrambles its six header
// letters; long packets travel in pieces; one line leaves per 200 ms, the
// server's echoes of our own lines are dropped, pieces are put together again
// and complete packets are delivered one per 200 ms. Free of widgets: the
// timers come from the platform clock, so tests, fuzzers and peers link it.
//
// Every frame carries the index the server stamped on its line; the index stays
// with the frame through the reassembly slots and the delivery ring, so whoever
// takes a packet knows who sent it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace bax {

// The letter offset of the scrambled header letters, shared by every client.
constexpr uint8_t kScrambleOffset = 65;  // "A"

constexpr int kSendRingSize = 50;
constexpr int kEchoRingSize = 10;
constexpr int kRecvSlots = 10;
constexpr int kDeliveryRingSize = 50;
constexpr int kPacketTick = 200;       // ms between lines sent and packets delivered
constexpr int kWholeLimit = 700;       // a longer body goes in pieces
constexpr int kSliceSize = 650;        // letters per piece (651 not to split a character)
constexpr int kMaxNumberedPieces = 99;  // piece number 100 marks the last piece
constexpr int kLastPiece = 100;
constexpr int kSlotLifeSeconds = 30;
constexpr int kRestartLimit = 400;     // an arrival restarts delivery only while the oldest is younger
// Of the delivery ring one sender may hold no more than this, so a member who
// floods the room can neither fill it nor push out the players' packets.
constexpr int kDeliveryShare = 16;

// A header letter scrambled with a key letter, and back.
inline char ScrambleLetter(char key, char h) {
  return char(uint8_t((uint8_t(key) ^ uint8_t(h)) + kScrambleOffset));
}
inline char RestoreLetter(char key, char s) {
  return char(uint8_t(key) ^ uint8_t(uint8_t(s) - kScrambleOffset));
}

// The first ">O<" of the line and the first ">E<" (0-based offsets of the
// markers). False when either is missing or ">E<" comes first.
bool FindPacketFrame(std::string_view line, size_t& PosO, size_t& PosE);

struct RSend {
  int Count = 0;       // pieces already sent
  std::string Body;    // what is still to send
  std::string Header;  // piece header, set at the first piece
};

struct RRecv {
  std::string Data;
  std::string Key;  // piece header of the packet being collected
  int Sender = -1;  // who sent its pieces
  int64_t Stamp = 0;
  int Next = 0;     // piece number expected next; 0 = free
};

struct RDelivery {
  std::string Packet;
  int Sender = -1;
  int64_t Stamp = 0;  // when it became complete
};

class TPacketQ {
 public:
  // Random numbers 0 .. n-1; unset, a generator seeded from the clock.
  using TRandom = std::function<int(int n)>;
  explicit TPacketQ(TRandom random = {});
  ~TPacketQ();
  TPacketQ(const TPacketQ&) = delete;
  TPacketQ& operator=(const TPacketQ&) = delete;

  // Queues one packet ("XA" + six header letters + the rest). False, and nothing
  // queued, when it is shorter than its header, would need more pieces than can be
  // numbered, or the send ring is full.
  bool Post(const std::string& Packet);

  // The frame whose markers FindPacketFrame found, from the line of user Sender.
  void Receive(size_t PosO, size_t PosE, const std::string& Line, int Sender);

  // One framed line to send.
  std::function<void(const std::string& Line)> OnSend;
  // One complete packet (the posted one with its key letters still after the
  // first two letters) and the index of the user who sent it.
  std::function<void(int Sender, const std::string& Packet)> OnReceive;
  // Asked of every complete packet before it takes a place in the delivery
  // ring (the same arguments as OnReceive): false drops it. Unset, all are taken.
  std::function<bool(int Sender, const std::string& Packet)> Admit;
  // True when Fresh, from the sender of the waiting packet Queued, takes its
  // place instead of queuing behind it (a newer position of the same kind).
  std::function<bool(const std::string& Queued, const std::string& Fresh)> Supersedes;

  // The timers' work, also called by tests.
  void SendNext();
  void DeliverNext();

  // Read-outs for tests.
  platform::Timer& SendTimer() { return *send_timer_; }
  platform::Timer& DeliveryTimer() { return *delivery_timer_; }
  const RRecv& Slot(int i) const { return slots_[i]; }
  int SendWaiting() const { return (send_tail_ - send_head_ + kSendRingSize) % kSendRingSize; }
  int DeliveryWaiting() const { return (del_tail_ - del_head_ + kDeliveryRingSize) % kDeliveryRingSize; }

 private:
  bool IsEcho(std::string_view body) const;
  // The highest-numbered free slot (stale ones freed first); 0 when all are busy.
  int FreeSlot();
  // The busy slot a first piece from `sender` may take over.
  int SlotToReuse(int sender) const;
  int FindSlot(const std::string& key, int sender);
  void QueueDelivery(std::string packet, int sender);
  int Draw(int n);

  TRandom random_;
  std::mt19937 rng_;

  std::array<RSend, kSendRingSize> send_{};
  int send_head_ = 0, send_tail_ = 0;
  std::array<std::string, kEchoRingSize> echo_{};
  int echo_head_ = 0, echo_tail_ = 0;
  std::array<RRecv, kRecvSlots + 1> slots_{};  // 1 .. 10
  std::array<RDelivery, kDeliveryRingSize> delivery_{};
  int del_head_ = 0, del_tail_ = 0;

  std::unique_ptr<platform::Timer> send_timer_;
  std::unique_ptr<platform::Timer> delivery_timer_;
};

}  // namespace bax
