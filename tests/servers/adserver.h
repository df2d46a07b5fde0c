// An advertisement and host-list server on 127.0.0.1 for end-to-end tests and
// `make run`. It greets each connection with the header of ten-digit fields,
// reads the client's reply and, when the files are wanted, sends them back to
// back. Its variants misbehave the ways a real server can: no files, silence,
// a close in the middle, a broken header, surplus bytes, or no listener at all.
// It writes everything with its own encoder.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace testsrv {

// The server's side of the wire format.
std::string AdvField(long long v);  // ten characters, right-aligned
// Header for these files (has-files 1), ended by its zero byte.
std::string AdvHeaderFor(const std::vector<std::string>& files);
std::string AdvNoFilesHeader();

struct AdvInfo {
  std::string advhost = "127.0.0.1";
  int advport = 8080;
  std::vector<std::pair<std::string, int>> hosts;  // game servers
  std::vector<std::string> links;
  int notetype = 1;
  std::string notemsg1, notemsg2, notemsg3;
};
// The info text: fields ended by "\#".
std::string AdvInfoText(const AdvInfo& info);

// A small GIF of w x h pixels in one colour (r, g, b); with frames > 1 an
// animation whose frames alternate with black.
std::string MakeAdvGif(int w, int h, uint8_t r, uint8_t g, uint8_t b, int frames = 1);

// The five files a normal run serves: the info text pointing at the game
// server on 127.0.0.1:gamePort (and at itself on advPort), then four pictures.
std::vector<std::string> DefaultAdvFiles(uint16_t gamePort, uint16_t advPort = 8080);

class AdServer : public QObject {
 public:
  enum class Mode {
    Normal,      // header, then the files when asked
    NoFiles,     // has-files 0
    Silent,      // accepts and says nothing
    EarlyClose,  // closes after part of the files
    BadHeader,   // a header that does not read
    Surplus,     // the files, then bytes beyond the total
    Trickle,     // the header one byte at a time, dripMs apart
    SlowPictures,  // the header and the info text at once, the pictures dripped
  };
  struct Session {
    QPointer<QTcpSocket> sock;
    std::string in;  // every byte the client sent
    bool sentFiles = false;
    std::string drip;  // bytes still to go out one at a time
    std::unique_ptr<platform::Timer> dripTimer;
  };

  explicit AdServer(QObject* parent = nullptr);
  ~AdServer() override;

  // Listens on 127.0.0.1; port 0 picks a free one.
  bool Listen(uint16_t port = 0);
  uint16_t Port() const { return port_; }
  // Stops listening and drops every connection: connects are refused.
  void Stop();

  Mode mode = Mode::Normal;
  std::vector<std::string> files;
  // Sizes of the writes of the files; what is left goes in one.
  std::vector<size_t> chunks;
  // EarlyClose: bytes of the files sent before the close.
  size_t closeAfter = 100;
  // Trickle and SlowPictures: milliseconds of the current clock between bytes.
  int dripMs = 10000;

  const std::vector<std::unique_ptr<Session>>& Sessions() const { return sessions_; }
  int Connections() const { return static_cast<int>(sessions_.size()); }
  // Bytes the client sent on a connection.
  std::string Received(int conn) const;
  bool ClientClosed(int conn) const;

 private:
  void HandleAccept();
  void HandleRead(Session* s);
  void SendFiles(Session* s);
  void Drip(Session* s, std::string bytes);

  QTcpServer server_;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<Session>> sessions_;
};

}  // namespace testsrv
