// A scripted game server on 127.0.0.1 for end-to-end tests of the client's
// protocol. It greets every connection with the hello, checks every packet the
// client sends against the client's send table (strictly: code, length, length
// field, terminators), records it, and plays scripts: packets, raw bytes in
// chosen chunks, a close, or silence. Subclasses add behaviour through
// Accepted() and PacketArrived().
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsrv {

// Runs the event loop until cond() holds or ms milliseconds passed (a bound for
// a broken test, not a timing); returns cond().
bool WaitUntil(const std::function<bool()>& cond, int ms = 5000);

struct Step {
  enum Kind { Send, Raw, Close, Silence } kind = Send;
  std::string bytes;
  std::vector<size_t> chunks;  // Raw: sizes of the writes; what is left goes last
};
Step SendStep(std::string packet);
Step RawStep(std::string bytes, std::vector<size_t> chunks = {});
Step CloseStep();
// From now on the connection gets nothing: no script, no replies.
Step SilenceStep();

class ScriptedServer : public QObject {
  Q_OBJECT

 public:
  struct Connection {
    int id = 0;
    QPointer<QTcpSocket> sock;
    std::string in;               // bytes of an unfinished packet
    std::deque<std::string> out;  // writes waiting for the previous one to leave
    bool silent = false;
    bool open = true;
  };
  struct Received {
    int conn;
    std::string packet;
  };

  explicit ScriptedServer(QObject* parent = nullptr);
  ~ScriptedServer() override;

  bool Listen();  // 127.0.0.1, a free port
  uint16_t Port() const { return port_; }

  // Sends the hello on every accepted connection (default on).
  bool greet = true;
  // Steps played on each new connection after the hello.
  void OnAccept(std::vector<Step> steps) { accept_script_ = std::move(steps); }
  // Steps played each time a packet with this code arrives on a connection.
  void OnReceive(uint16_t code, std::vector<Step> steps) { replies_[code] = std::move(steps); }
  // Plays steps on a connection now.
  void Play(int conn, const std::vector<Step>& steps);

  const std::vector<Received>& received() const { return received_; }
  // Codes received, in order.
  std::vector<uint16_t> ReceivedCodes() const;
  // Every packet that broke the client's send table, with what was wrong.
  const std::vector<std::string>& violations() const { return violations_; }
  int Connections() const { return int(conns_.size()); }
  bool IsOpen(int conn) const;
  // Bytes the server has queued but not yet written, over all connections.
  size_t Pending() const;

 signals:
  void accepted(int conn);
  void packetReceived(int conn);
  void closed(int conn);

 protected:
  // A new connection: by default the hello and the accept script.
  virtual void Accepted(Connection& c);
  // One whole packet that passed the check: by default the script for its code.
  virtual void PacketArrived(Connection& c, const std::string& packet);
  // What is wrong with a packet from the client (empty: nothing).
  virtual std::string Check(const std::string& packet);
  void Write(Connection& c, const std::string& bytes);
  Connection* Find(int conn);

 private:
  void HandleAccept();
  void HandleRead(Connection* c);
  void Pump(Connection* c);

  QTcpServer server_;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<Connection>> conns_;
  std::vector<Step> accept_script_;
  std::map<uint16_t, std::vector<Step>> replies_;
  std::vector<Received> received_;
  std::vector<std::string> violations_;
};

}  // namespace testsrv
