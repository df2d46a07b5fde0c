// A scripted game client for end-to-end tests: it logs in to the lobby test
// server as a user of its own, moves between rooms and sends any chat text as
// itself, framing game packets with its own code (apart from the client's
// packet queue, sharing only the scramble offset). It reads back the packets
// other users frame in the room chat. Used as an honest opponent and as a
// hostile member of the room.
#pragma once

#include <QObject>
#include <QTcpSocket>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsrv {

class GamePeer : public QObject {
 public:
  GamePeer(std::string id, std::string nick, QObject* parent = nullptr);

  void Connect(uint16_t port);
  bool LoggedIn() const { return lobby_done_; }
  int Index() const { return index_; }
  const std::string& Id() const { return id_; }

  void JoinRoom(int room);
  void CreateRoom(const std::string& title);

  // Tells the server that this user starts reviewing a record (in its room).
  void ReviewStart();
  // One room-chat line, exactly as given.
  void Say(const std::string& text);
  // A user message to one user (kind 0 control, 1 memo), exactly as given.
  void Message(int target, uint16_t targetConn, uint8_t kind, const std::string& text);
  // The same to the user with this login id, addressed by the index and
  // connection number the server's user lists gave; false when none is known.
  bool MessageTo(const std::string& id, uint8_t kind, const std::string& text);
  // The index of the user with this login id in the server's lists, or -1.
  int IndexOf(const std::string& id) const;
  // A game packet ("XA" + game id + client id + command + payload) framed and
  // sent behind this user's chat prefix, in pieces when long. `key` 0 .. 674.
  void SendPacket(const std::string& packet, int key = 0);
  // The framed lines SendPacket would send, without the chat prefix.
  static std::vector<std::string> Frames(const std::string& packet, int key);

  struct Chat {
    int sender;
    std::string text;
  };
  std::vector<Chat> chats;  // every room-chat line received
  struct Packet {
    int sender;
    std::string packet;  // game id + client id + command + payload
  };
  std::vector<Packet> packets;  // game packets framed by others, decoded
  std::vector<std::string> raw;  // every server packet

  int Count(uint16_t code) const;
  // Nothing under way on its connection (tests settle on it).
  bool Idle() const;

 private:
  void Read();
  void Handle(const std::string& p);
  void Unframe(int sender, const std::string& text);

  std::string id_, nick_;
  QTcpSocket sock_;
  std::string buf_;
  int index_ = -1;
  bool lobby_done_ = false;
  struct Slot {
    std::string data;
    int next = 0;
  };
  std::map<std::pair<int, std::string>, Slot> slots_;  // by sender and piece header
  struct Known {
    int index = -1;
    uint16_t conn = 0;
  };
  std::map<std::string, Known> users_;  // by login id, from the server's user lists
};

}  // namespace testsrv
