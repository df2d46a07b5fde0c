// The waiting room's session with the game server, without widgets: the game
// and check sockets, the packet assembly of each, the reader that hands every
// complete packet on, the senders, the connection states and the
// advertisement client. Its owner (the lobby window) hears from it through
// TSessionListener and carries out what only it can (the dispatch into the
// model and the views, the notices); tests drive it under QCoreApplication.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/clientsocket.h"
#include "waitroom/advclient.h"
#include "waitroom/advprotocol.h"
#include "waitroom/connstates.h"
#include "waitroom/gspacket.h"

namespace bax {

// One socket read on the game connection and on the check connection.
constexpr int kGameReadSize = 163840;
constexpr int kCheckReadSize = 2048;

class TSessionListener {
 public:
  virtual ~TSessionListener() = default;
  // The time of the last main-timer tick, and whether the game connection is
  // up as the client counts it (reads and sends wait for it).
  virtual int64_t SessionTick() const = 0;
  virtual bool SessionConnected() const = 0;
  // The game socket connected (a reconnect's too), after the states heard of it.
  virtual void GameConnected() = 0;
  // One complete game packet whose header passed the check.
  virtual void DispatchPacket(const uint8_t* packet, size_t length) = 0;
  // The login record for a code (the check connection's GS_CHECK_LOGIN).
  virtual TGSUserInfo LoginRecord(uint16_t code) = 0;
  // The check connection's answer ended the check.
  virtual void KeepAliveDone() = 0;
  // A read slice of the game connection starts and ends: the views wait for its end.
  virtual void FeedBegins() = 0;
  virtual void FeedEnds() = 0;
};

class TGameSession : public QObject {
  Q_OBJECT

 public:
  // `info` names the game host and takes the advertisement server's word.
  TGameSession(TSessionListener& listener, TAdvnHostInfo& info, QObject* parent = nullptr);
  ~TGameSession() override;

  // ---- Sockets ----
  // Made anew for each connection; the old one is unhooked and freed later, so
  // a socket may be replaced from inside its own event.
  platform::ClientSocket* GameSocket() const { return game_socket_; }
  platform::ClientSocket* CheckSocket() const { return check_socket_; }
  void CreateGameSocket();
  void CreateCheckSocket();
  // Connects the game socket to the first game host of the host list.
  void ConnectGameHost();
  // A hanging connect to the game host ends by this limit.
  void SetGameConnectLimit(int ms) { game_connect_limit_ = ms; }
  // At program end: the sockets unhooked, closed and freed, the advertisement exchange shut.
  void Shut();
  // No socket event reaches the owner any more (it is going).
  void DetachEvents();
  // Bytes of the game connection still to handle (the socket's or a slice's rest).
  bool Unread() const;

  // The states and their limits; the owner binds the facts and actions that
  // are its own (logged in, the loss as the user sees it ...).
  TConnectionStates& Conn() { return conn_; }
  const TConnectionStates& Conn() const { return conn_; }
  // The advertisement and host-list exchange; it shares the game reader's guard.
  TAdvClient& Adv() { return adv_; }

  // ---- Socket events ----
  void GameSocketConnect();
  void GameSocketDisconnect();
  void GameSocketError(platform::SocketErrorKind kind, int& code);
  void CheckSocketConnect();
  void CheckSocketError(platform::SocketErrorKind kind, int& code);

  // ---- Receiving ----
  void ResetGameAssembly() { game_assembly_.Reset(); }
  void ResetCheckAssembly() { check_assembly_.Reset(); }
  // The game connection's packet under assembly (tests).
  const TGSAssembler& GameAssembly() const { return game_assembly_; }
  void GameSocketRead();
  void CheckSocketRead();
  void CheckSocketPacket(const uint8_t* packet, size_t length);
  // The assembly of one read's bytes, as the readers run it (tests and benchmarks
  // feed it directly). False when a handler closed or replaced the socket, so the
  // rest is not handled.
  bool FeedGameBytes(const uint8_t* data, size_t n);
  bool FeedCheckBytes(const uint8_t* data, size_t n);
  // One call of the game reader handles at most this many bytes, then hands
  // back to the event loop and goes on from a queued call, in order.
  static constexpr size_t kReadSlice = 64 * 1024;
  struct TReadStats {
    int slices = 0;
    size_t maxBytes = 0;    // most bytes one slice handled
    size_t maxPackets = 0;  // most packets one slice dispatched
  };
  const TReadStats& ReadStats() const { return read_stats_; }

  // ---- Sending ----
  // Writes one whole packet to the game socket; dropped while blocked,
  // reconnecting or not connected.
  void SendPacket(std::string_view bytes);
  // The same on the check connection (only while it is open).
  void SendCheckPacket(std::string_view bytes);

 signals:
  // Every packet asked to be sent, before the checks that may drop it (tests).
  void SendSeen(std::string_view bytes);

 private:
  void HookStates();
  // Returns false when the socket went or changed under a handler; `badHeader`
  // tells that the rest of this read is to be dropped.
  bool FeedSlice(const uint8_t* data, size_t n, bool& badHeader);
  void QueueRead();
  void DataArrived();
  // One read of the game connection; left unwritten, so only what reads fill is
  // ever in memory. Made at the first read: a record opened without a
  // connection never needs it.
  uint8_t* ReadBuffer();

  TSessionListener& listener_;
  TAdvnHostInfo& info_;
  TConnectionStates conn_;
  TAdvClient adv_;
  platform::ClientSocket* game_socket_ = nullptr;
  platform::ClientSocket* check_socket_ = nullptr;
  TGSAssembler game_assembly_;
  TGSAssembler check_assembly_;
  int game_connect_limit_ = 15000;
  std::unique_ptr<uint8_t[]> game_read_;
  size_t read_pos_ = 0, read_len_ = 0;            // what of it is still to handle
  QPointer<platform::ClientSocket> read_socket_;  // whose bytes they are
  bool read_queued_ = false;
  size_t slice_packets_ = 0;
  TReadStats read_stats_;
};

}  // namespace bax
