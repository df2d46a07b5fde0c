// A game server's lobby on 127.0.0.1, for end-to-end tests and `make run`.
// It greets every connection, logs clients in (index and connection number of
// their own), sends the login reply and the room list with the client itself
// among its room's members (the waiting room's users past one member list
// follow as arrivals), relays chat to the sender's room (the sender included),
// memos to their target, room joins and new rooms to everyone, and answers
// keep-alive checks on a second connection. A login past the capacity is sent
// away. Profiles, room titles and the start and end of games and reviews are
// passed on to everyone, always about the sender.
// Invitations go to their invitee, who alone may answer each one, once: an
// accepted room invitation moves the invitee into the inviter's room, an
// accepted game invitation opens a pair room and asks the inviter to request
// the game, a refusal goes back to the inviter. Every invitation waits for its
// own answer. Game requests, their cancels and refusals go to the sender's
// room, the sender included.
// A connection that closes without a logout keeps its user for a relogin; once
// the server gives up on that user (ExpireLost, or the limit of ExpireAfter on
// the server's own timer) the user leaves as by a logout. It writes its packets
// with the servers' wire helpers, apart from the client's codec.
//
// Lobby mode: notices go to everyone; scripted users (no connection) sit in the
// lobby like real ones, and what a test makes them say or do reaches the clients
// stamped with their index, exactly as a real user's packets would.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace testsrv {

struct User;

class LobbyServer : public QObject {
 public:
  struct User {
    int index = -1;
    uint16_t conn_no = 0;
    std::string id, nick;
    uint8_t invite = 20, record = 10, level = 0, play = 10;
    int room = 0;
    bool online = false;  // false: connection lost, kept for a relogin
    bool scripted = false;
    int64_t lost_at = 0;   // the server's clock when the connection was lost
  };
  struct Room {
    int state = 10;
    int owner = -1;
    std::string title;
    int player1 = -1, player2 = -1;  // while a game runs there
    std::vector<int> members;        // in the order they came in
  };
  // A connection on its own descriptor, with a queue of its own (what the
  // system has not taken yet): a socket object per connection keeps buffers
  // of tens of kilobytes, and a server of thousands of users holds them all.
  struct Session {
    int fd = -1;          // -1 once closed
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    std::string out;      // written, not yet taken by the system
    bool closing = false;  // closes once `out` has gone
    std::string buf;
    int user = -1;        // index once logged in
    bool check = false;   // a keep-alive check connection
    std::vector<std::string> received;  // every whole packet the client sent
    qint64 burst = 0;     // the longest room list sent to it
  };

  // What `make run` holds unless told otherwise.
  static constexpr int kDefaultCapacity = 5000;
  // What a connection may have waiting beyond what the system took from it,
  // on top of its login's room list (written as one burst). A client that does
  // not read falls that far behind and is then dropped, as a real server drops
  // a connection it cannot write to; its user counts as lost.
  static constexpr qint64 kQueueLimit = 64 * 1024;
  static constexpr size_t kSendAtOnce = 8 * 1024;
  // How long a lost connection's user is held for a relogin. A live client
  // logs in again within a second of a loss, or gives up after eight; one
  // whose connection stays up is never given up.
  static constexpr int kLostLimitMs = 30000;

  // Users and rooms are numbered below `capacity`.
  explicit LobbyServer(int capacity = 100, QObject* parent = nullptr);
  ~LobbyServer() override;

  // Listens on 127.0.0.1; port 0 picks a free one. False when the port is taken.
  bool Listen(uint16_t port = 0);
  uint16_t Port() const { return port_; }
  // Stops listening and drops every connection (a server that went away).
  // Logged-in users are kept, so that they can log in again with their index.
  void Stop();

  // The check answer: -1 answers by the truth (0 while the user's game
  // connection is up, 2 when it is lost, 1 when the server does not know the
  // user); 0, 1 or 2 answer that; kNoAnswer answers nothing.
  static constexpr int kNoAnswer = 99;
  int check_answer = -1;
  // While set, nothing is answered on game connections (a silent server).
  bool silent = false;

  // Sends raw bytes to a logged-in user's game connection.
  void SendTo(int user, const std::string& bytes);
  // Closes a user's game connection from the server's side (keeps the user).
  void DropUser(int user);
  // The server stops waiting for lost connections to log in again: each such
  // user leaves as by a logout, and the others hear it.
  void ExpireLost();
  // From now on, on the clock's timer, a user whose connection has been lost
  // for `ms` leaves the same way. The clock outlives the server.
  void ExpireAfter(int ms, platform::Clock& clock);
  // Nothing under way: no connection waiting to be accepted, nothing unread on
  // any connection (data or a close), nothing left to write.
  bool Idle() const;

  const std::map<int, User>& Users() const { return users_; }
  // The user with this ID, or nullptr.
  const User* FindUser(const std::string& id) const;
  // Every packet received on game and check connections, in order, while
  // `keep_log` is set (a server that runs for hours does without).
  std::vector<std::string> log;
  bool keep_log = true;
  int Connections() const;
  // Connections dropped for not reading.
  int Dropped() const { return dropped_; }

  // Scripted users. Add gives the new user's index (-1 when the table is full);
  // the others act for a scripted user already added.
  int AddScriptedUser(const std::string& id, const std::string& nick, uint8_t level = 10, uint8_t invite = 20);
  void ScriptedChat(int user, const std::string& text);  // behind the user's chat prefix
  void ScriptedRawChat(int user, const std::string& text);  // exactly as given
  void ScriptedNotice(int user, const std::string& text);
  void ScriptedUserMessage(int user, int target, uint8_t kind, const std::string& text);
  void ScriptedMove(int user, int room);
  int ScriptedOpenRoom(int user, const std::string& title, int state = 10);  // the room, -1 when none is free
  void ScriptedLeave(int user);  // logs out
  void ScriptedGameStart(int a, int b);
  void ScriptedGameEnd(int user);
  void ScriptedReview(int user, bool start);
  // Invites `invitee` into the user's room, or to a game.
  void ScriptedInvite(int user, int invitee, bool toRoom);
  // Scripted users spread over a few rooms (the `--users N` filler).
  void FillUsers(int n);
  const std::map<int, Room>& Rooms() const { return rooms_; }

  // Called after each packet the server handled (tests wait on it).
  std::function<void(uint16_t code)> OnPacket;
  // What the server sends to a scripted user (who has no connection).
  std::function<void(int user, const std::string& packet)> OnScriptedPacket;

 private:
  void Accept(int fd);
  void Read(Session* s);
  void Gone(Session* s);
  void Handle(Session* s, const std::string& p);
  void Login(Session* s, const std::string& p, bool relogin);
  void MoveTo(User& u, int room);
  int OpenRoom(User& u, int state, const std::string& title);
  int FreeRoom() const;
  // Puts the user into a room (-1: out of every room): the room lists, the
  // owner of the room left behind and a game there follow, an emptied room
  // other than the waiting room goes. Sends nothing.
  void Place(User& u, int room);
  // The user leaves the server as by a logout: out of its room, its
  // invitations dropped, and everyone told.
  void Leave(int user);
  void MarkLost(int user);
  void ExpireOlder(int64_t ms);
  void SendRoomList(Session* s, int self);
  static void KeepProbing(int fd);
  void Broadcast(const std::string& bytes, int except = -1);
  void ToRoom(int room, const std::string& bytes);
  void Write(Session* s, const std::string& bytes);
  void Flush(Session* s);
  // Closes once what was written has gone (as a socket's disconnect does).
  void CloseAfterFlush(Session* s);
  // Closes at once; what it had not taken is thrown away.
  void Close(Session* s);
  void Drop(Session* s);
  Session* SessionOf(int user);
  static testsrv::User Wire(const User& u);
  // members < 0: the room's own count.
  std::string RoomRecord(uint16_t code, int room, int members = -1) const;
  void RoomGameStarted(int room, int a, int b);
  void RoomGameEnded(int user);
  int Members(int room) const;

  int capacity_;
  int dropped_ = 0;
  uint16_t port_ = 0;
  uint16_t next_conn_ = 1;
  // Hands each accepted descriptor over, with no socket object made for it.
  class Listener : public QTcpServer {
   public:
    std::function<void(qintptr fd)> Take;

   protected:
    void incomingConnection(qintptr fd) override { Take(fd); }
  };
  Listener server_;
  std::vector<std::unique_ptr<Session>> sessions_;
  std::map<int, User> users_;
  std::map<int, Room> rooms_;
  // Invitations waiting for their answer, oldest first; each is answered once.
  struct Invitation {
    uint16_t code = 0;
    int inviter = -1, invitee = -1;
    int room = 0;
  };
  std::vector<Invitation> invitations_;
  bool Invite(const User& from, int invitee, uint16_t code);
  void Answer(User& me, const std::string& p, uint16_t code);
  platform::Clock* clock_ = nullptr;
  std::unique_ptr<platform::Timer> expiry_;
  int lost_limit_ = kLostLimitMs;
};

}  // namespace testsrv
