/*
 * Plays a local advertisement server over TCP for tests. Each accepted connection becomes a
 * Session that first gets a header of ten-character number fields, chosen by `mode`. Once the
 * client's exact 21-byte request arrives, the Session gets `files` concatenated, whole, cut short,
 * in `chunks`, or dripped a byte per tick. `Received` and `ClientClosed` let a test inspect each
 * connection by its accept order, and `Stop` detaches every socket.
 */
#include "tests/servers/adserver.h"

#include <QHostAddress>
#include <cstdio>

#include "platform/codec.h"
#include "tests/foundation/gif_fixtures.h"

namespace testsrv {

// Right-aligns v in ten characters, e.g. 5 gives nine spaces then "5".
std::string AdvField(long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld", v);
  return buf;
}

// Header layout is 1, the file count, then each file's size, all ten wide, and a zero byte: two
// files make 41 bytes.
std::string AdvHeaderFor(const std::vector<std::string>& files) {
  std::string h = AdvField(1) + AdvField(static_cast<long long>(files.size()));
  for (const std::string& f : files) h += AdvField(static_cast<long long>(f.size()));
  h.push_back('\0');
  return h;
}

// Eleven bytes, which is exactly what Mode::NoFiles writes.
std::string AdvNoFilesHeader() { return AdvField(0) + std::string(1, '\0'); }

// Each field, numbers included, is followed by the two characters backslash and '#', and host and
// link lists are preceded by their counts.
std::string AdvInfoText(const AdvInfo& info) {
  std::string t;
  auto field = [&t](const std::string& s) { t += s + "\\#"; };
  field(info.advhost);
  field(std::to_string(info.advport));
  field(std::to_string(info.hosts.size()));
  for (const auto& [host, port] : info.hosts) {
    field(host);
    field(std::to_string(port));
  }
  field(std::to_string(info.links.size()));
  for (const std::string& l : info.links) field(l);
  field(std::to_string(info.notetype));
  field(info.notemsg1);
  field(info.notemsg2);
  field(info.notemsg3);
  return t;
}

std::string MakeAdvGif(int w, int h, uint8_t r, uint8_t g, uint8_t b, int frames) {
  std::vector<uint8_t> palette = {0, 0, 0, r, g, b, 255, 255, 255, 128, 128, 128};
  std::vector<giffix::Frame> fs;
  for (int i = 0; i < frames; ++i) {
    // Frames alternate between palette colour 1 and 0, and the band is white index 2 on row
    // (i*3)%h, so with h=40 frame 2 has it on row 6.
    giffix::Frame f = giffix::Solid(0, 0, w, h, static_cast<uint8_t>(i % 2 == 0 ? 1 : 0));
    // A white band that moves from frame to frame, so each picture is its own.
    for (int x = 0; x < w; ++x) f.pixels[static_cast<size_t>((i * 3) % h) * w + x] = 2;
    // Only animated pictures get a frame control block with a delay of 50.
    if (frames > 1) {
      f.control = true;
      f.delay = 50;
    }
    fs.push_back(f);
  }
  return giffix::Gif("89a", w, h, palette, fs, frames > 1 ? 0 : -1);
}

std::vector<std::string> DefaultAdvFiles(uint16_t gamePort, uint16_t advPort) {
  AdvInfo info;
  info.advport = advPort;
  info.hosts = {{"127.0.0.1", gamePort}};
  info.links = {"https://www.example.com/veybax", "https://www.example.com/baxlogo", "https://www.example.com/vey",
                "https://www.example.com/banner", "https://www.example.com/game"};
  // The first notice is the login dialog's ("\\!" breaks its lines), the second the terminal's.
  info.notemsg1 = platform::Utf8ToCp949("VeyBax 시험 서버입니다.\\!아이디와 별명을 넣고 확인을 누르세요.");
  info.notemsg2 = platform::Utf8ToCp949("즐거운 대국 되세요!");
  // The info text comes first and four pictures follow, of which only the third is animated, with
  // four frames.
  return {AdvInfoText(info), MakeAdvGif(180, 40, 200, 30, 30), MakeAdvGif(84, 40, 30, 120, 200),
          MakeAdvGif(468, 40, 30, 160, 60, 4), MakeAdvGif(180, 40, 220, 180, 20)};
}

AdServer::AdServer(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, &AdServer::HandleAccept);
}

AdServer::~AdServer() { Stop(); }

// With port 0 the system picks a port, and port_ records the one actually bound.
bool AdServer::Listen(uint16_t port) {
  if (!server_.listen(QHostAddress::LocalHost, port)) return false;
  port_ = server_.serverPort();
  return true;
}

void AdServer::Stop() {
  server_.close();
  for (auto& s : sessions_)
    if (s->sock) {
      // Detaching first keeps HandleRead from running on a socket being torn down.
      s->sock->disconnect(this);
      s->sock->abort();
      s->sock->deleteLater();
    }
}

std::string AdServer::Received(int conn) const {
  // An out-of-range index gives an empty string rather than failing.
  return conn >= 0 && conn < Connections() ? sessions_[conn]->in : std::string();
}

bool AdServer::ClientClosed(int conn) const {
  return conn >= 0 && conn < Connections() &&
         (!sessions_[conn]->sock || sessions_[conn]->sock->state() != QAbstractSocket::ConnectedState);
}

void AdServer::HandleAccept() {
  while (QTcpSocket* sock = server_.nextPendingConnection()) {
    auto s = std::make_unique<Session>();
    s->sock = sock;
    // The Session stays at this address inside its unique_ptr when the vector grows, so the
    // lambdas can hold sp.
    Session* sp = s.get();
    sessions_.push_back(std::move(s));
    connect(sock, &QTcpSocket::readyRead, this, [this, sp] { HandleRead(sp); });
    connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
    switch (mode) {
      case Mode::Silent:
        break;
      case Mode::Trickle:
        Drip(sp, AdvHeaderFor(files));
        break;
      case Mode::NoFiles:
        sock->write(AdvNoFilesHeader().c_str(), 11);
        break;
      case Mode::BadHeader: {
        // The second field is ten characters wide but not a number, so it makes a malformed
        // header.
        std::string h = AdvField(1) + "   2 files" + AdvField(5);
        h.push_back('\0');
        sock->write(h.data(), static_cast<qint64>(h.size()));
        break;
      }
      default: {
        std::string h = AdvHeaderFor(files);
        sock->write(h.data(), static_cast<qint64>(h.size()));
        break;
      }
    }
  }
}

void AdServer::HandleRead(Session* s) {
  if (!s->sock) return;
  s->in += s->sock->readAll().toStdString();
  // The reply asking for the files: 20 characters and the zero byte.
  if (!s->sentFiles && s->in.size() >= 21 && s->in.compare(0, 21, AdvField(500) + AdvField(0) + std::string(1, '\0')) == 0)
    SendFiles(s);
}

void AdServer::SendFiles(Session* s) {
  s->sentFiles = true;
  std::string all;
  for (const std::string& f : files) all += f;
  if (mode == Mode::EarlyClose) {
    // Cuts the stream at closeAfter bytes and then closes the connection mid-transfer.
    all.resize(std::min(all.size(), closeAfter));
    s->sock->write(all.data(), static_cast<qint64>(all.size()));
    s->sock->disconnectFromHost();
    return;
  }
  if (mode == Mode::SlowPictures && !files.empty()) {
    // The info text goes at once, and only the picture bytes trickle.
    s->sock->write(files[0].data(), static_cast<qint64>(files[0].size()));
    Drip(s, all.substr(files[0].size()));
    return;
  }
  if (mode == Mode::Surplus) all += std::string(300, 'x');
  size_t pos = 0;
  // Writes in the sizes listed, flushing after each one. With 1000 bytes and chunks {100, 2000},
  // it writes 100 bytes and then the remaining 900.
  for (size_t k : chunks) {
    if (pos >= all.size()) break;
    k = std::min(k, all.size() - pos);
    s->sock->write(all.data() + pos, static_cast<qint64>(k));
    s->sock->flush();
    pos += k;
  }
  // Whatever the chunk list leaves unwritten goes out in one write.
  if (pos < all.size()) s->sock->write(all.data() + pos, static_cast<qint64>(all.size() - pos));
}

void AdServer::Drip(Session* s, std::string bytes) {
  // Replaces any earlier drip buffer and timer for this session.
  s->drip = std::move(bytes);
  s->dripTimer = platform::CurrentClock().CreateTimer();
  s->dripTimer->SetInterval(dripMs);
  s->dripTimer->OnTimer = [s] {
    // The timer turns itself off once the buffer is empty or the socket is gone or no longer
    // connected.
    if (!s->sock || s->sock->state() != QAbstractSocket::ConnectedState || s->drip.empty()) {
      s->dripTimer->SetEnabled(false);
      return;
    }
    s->sock->write(s->drip.data(), 1);
    s->drip.erase(0, 1);
  };
  s->dripTimer->SetEnabled(true);
}

}  // namespace testsrv
