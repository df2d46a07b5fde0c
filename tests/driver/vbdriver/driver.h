// The command loop of vbdriver: one command a line on standard input, one JSON
// line on standard output for each, written only once the event loop has
// handled what the command caused.
#pragma once

#include <QJsonArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QPointer>
#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {
class ClientSocket;
class FakeClock;
}
namespace bax {
class TBax4VeyForm;
class TBaxGoMainForm;
class TGoBoard;
}

namespace vbdriver {

class DriverUi;


class Driver {
 public:
  Driver(bax::TBax4VeyForm& form, platform::FakeClock& clock, DriverUi& ui);

  // Reads commands until "quit" or the end of the input.
  int Run();
  // One command line, answered unless a dialog it opened was held (then that
  // dialog's answer is its answer).
  void Serve(const std::string& line);
  // Runs commands while the dialog stays open, until "release".
  int HoldDialog(QDialog& dialog, const std::string& name);
  // One command line and its answer.
  QJsonObject Handle(const std::string& line);

  // Runs the event loop until no socket has work under way and no posted work
  // is left, or until `until` holds when it is given (then waiting for a peer's
  // answer, within a bound that only ends a hung run). True when it settled
  // (or the condition came true).
  bool Settle(const std::function<bool()>& until = nullptr, int bound_ms = 10000);
  // Moves the fake clock on, timer by timer, settling after each. While the
  // client waits for a server's answer (the advertisement exchange, a
  // keep-alive check) the clock goes on only once the answer is there, or once
  // that server has stayed silent past a bound.
  void Advance(int64_t ms);

  // The record folder's files (name and size).
  QJsonObject Files() const;
  // Connection, lists, dialogs and texts (state.cpp).
  QJsonObject State() const;
  // The game channel's game, board and handlers (channel.cpp).
  QJsonObject ChannelState() const;

 private:
  using Args = std::vector<std::string>;
  using Handler = std::function<QJsonObject(const Args& args, const std::string& rest)>;
  void AddCommands();
  void AddLobbyCommands();  // memo windows, status bar, dock host (lobby.cpp)
  void EnsureShown();
  // The game window: the one showing, else any (the channel makes one).
  bax::TBaxGoMainForm* GameWindow() const;
  QJsonObject Login(const Args& args);
  QJsonObject Click(const std::string& name);
  QJsonObject Menu(const Args& args);
  QJsonObject UserMenu(const std::string& id, int tag);
  QJsonObject EnterRoom(int room);
  QJsonObject Answer(const Args& args, const std::string& rest);
  QJsonObject Type(const std::string& text);
  QJsonObject Board(const Args& args);
  QJsonObject GameCommand(const Args& args);

  bax::TBax4VeyForm& form_;
  platform::FakeClock& clock_;
  DriverUi& ui_;
  platform::ClientSocket* Awaited() const;
  void AwaitPeer();

  // The game channel's handlers that ran, the latest last (the last 50).
  std::vector<std::string> handlers_;
  int handlers_total_ = 0;
  // Messages the channel's sender checks turned away: "what <- sender id" (the last 50).
  std::vector<std::string> refused_;
  QJsonObject Edit(const std::string& text);
  void HookChannel();

  QDeadlineTimer budget_{QDeadlineTimer::Forever};  // the running command's waits
  bool quit_ = false;
  // One entry per command being served, innermost last: true once answered.
  std::vector<bool> answered_;
  // Held dialogs that went by themselves, not yet acknowledged by "release".
  int pending_releases_ = 0;
  QPointer<platform::ClientSocket> silent_;  // a server that did not answer
  std::map<std::string, Handler> commands_;
};

// A board as 19 rows of 19 letters, top row first: "." empty, "B", "W".
QJsonArray BoardRows(const bax::TGoBoard& board);

// The answer for a command that reaches a part of the client not built yet.
QJsonObject NotAvailable();
QJsonObject Error(const QString& why);

}  // namespace vbdriver
