// A game server's lobby on 127.0.0.1, for end-to-end tests and `make run`.
// It greets every connection, logs clients in (index and connection number of
// their own), sends the login reply and the room list with the client itself in
// the waiting room, relays chat to the sender's room (the sender included), memos
// to their target, room joins and new rooms to everyone, and answers keep-alive
// checks on a second connection. Room and game invitations go to the invitee,
// the inviter hearing that they went out; refusals go back to the inviter. Profiles, room titles and the start and end
// of games and reviews are passed on to everyone, always about the sender.
// Invitations go to their invitee, who alone may answer: an accepted room
// invitation moves the invitee into the inviter's room, an accepted game
// invitation opens a pair room and asks the inviter to request the game, a
// refusal goes back to the inviter. Game requests, their cancels and refusals
// go to the sender's room, the sender included. It
// writes its packets with the servers' wire helpers, apart from the client's codec.
//
// Lobby mode: notices go to everyone; scripted users (no connection) sit in the
// lobby like real ones, and what a test makes them say or do reaches the clients
// stamped with their index, exactly as a real user's packets would.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  };
  struct Room {
    int state = 10;
    int owner = -1;
    std::string title;
    int player1 = -1, player2 = -1;  // while a game runs there
  };
  struct Session {
    QPointer<QTcpSocket> sock;
    std::string buf;
    int user = -1;        // index once logged in
    bool check = false;   // a keep-alive check connection
    std::vector<std::string> received;  // every whole packet the client sent
  };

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
  // user leaves, and the others hear it.
  void ExpireLost();
  // Nothing under way: no connection waiting to be accepted, nothing unread on
  // any connection (data or a close), nothing left to write.
  bool Idle() const;

  const std::map<int, User>& Users() const { return users_; }
  // The user with this ID, or nullptr.
  const User* FindUser(const std::string& id) const;
  // Every packet received on game and check connections, in order.
  std::vector<std::string> log;
  int Connections() const;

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

 private:
  void Accept();
  void Read(Session* s);
  void Gone(Session* s);
  void Handle(Session* s, const std::string& p);
  void Login(Session* s, const std::string& p, bool relogin);
  void MoveTo(User& u, int room);
  int OpenRoom(User& u, int state, const std::string& title);
  void SendRoomList(Session* s);
  void Broadcast(const std::string& bytes, int except = -1);
  void ToRoom(int room, const std::string& bytes);
  void Write(Session* s, const std::string& bytes);
  Session* SessionOf(int user);
  static testsrv::User Wire(const User& u);
  std::string RoomRecord(uint16_t code, int room) const;
  void RoomGameStarted(int room, int a, int b);
  void RoomGameEnded(int user);
  int Members(int room) const;

  int capacity_;
  uint16_t port_ = 0;
  uint16_t next_conn_ = 1;
  QTcpServer server_;
  std::vector<std::unique_ptr<Session>> sessions_;
  std::map<int, User> users_;
  std::map<int, Room> rooms_;
  // The pending invitation of each invitee (a new one replaces it).
  struct Invitation {
    uint16_t code = 0;
    int inviter = -1;
    int room = 0;
  };
  std::map<int, Invitation> invitations_;
  void Invite(const User& from, int invitee, uint16_t code);
};

}  // namespace testsrv
