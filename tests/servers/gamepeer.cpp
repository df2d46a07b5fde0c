/*
 * Drives one scripted lobby user over a QTcpSocket. Read collects bytes into buf_, splits out
 * whole packets with SplitStream and passes each one to Handle. Handle answers the server's hello
 * with a login, records the index from the login reply, and keeps users_ current from the user and
 * room-member lists. Requests are built with Builder and written straight to the socket, so
 * JoinRoom, CreateRoom, Say and the rest carry a real index only once index_ is set. Game packets
 * travel as chat text: Frames scrambles them and cuts them into ">O<" … ">E<" pieces, and Unframe
 * rebuilds the pieces from other senders per sender in slots_ and appends each finished one to
 * packets.
 */
#include "tests/servers/gamepeer.h"

#include "gamechannel/packetq.h"  // the shared scramble offset only
#include "tests/servers/gswire.h"
#include "tests/servers/socketidle.h"

namespace testsrv {
namespace {

constexpr uint16_t kHello = 21000, kLogin = 20010, kLoginOk = 21030, kLobbyDone = 25020;
constexpr uint16_t kUserMsg = 23010, kChat = 23020, kRoomCreate = 24010, kRoomJoin = 24030;
constexpr uint16_t kUserIn = 22020, kRoomMembers = 25040, kUserOut = 50000;

// Writes n in base 26 as two capital letters, so 1 gives "AB", 27 gives "BB" and 100 gives "DW".
// Value2 reverses this ("XA" reads as 598) and returns -1 for fewer than two characters.
std::string Letters2(int n) { return {char('A' + n / 26), char('A' + n % 26)}; }
int Value2(const std::string& s) { return s.size() < 2 ? -1 : (s[0] - 'A') * 26 + (s[1] - 'A'); }

// Mix XORs a byte with a key letter and then adds the shared offset modulo 256. Unmix subtracts
// the offset and XORs again, so Unmix(k, Mix(k, h)) gives back h for every byte.
char Mix(char key, char h) { return char(uint8_t((uint8_t(key) ^ uint8_t(h)) + bax::kScrambleOffset)); }
char Unmix(char key, char s) { return char(uint8_t(key) ^ uint8_t(uint8_t(s) - bax::kScrambleOffset)); }

}  // namespace

GamePeer::GamePeer(std::string id, std::string nick, QObject* parent)
    : QObject(parent), id_(std::move(id)), nick_(std::move(nick)) {
  connect(&sock_, &QTcpSocket::readyRead, this, [this] { Read(); });
}

void GamePeer::Connect(uint16_t port) { sock_.connectToHost("127.0.0.1", port); }

bool GamePeer::Idle() const { return SocketIdle(sock_); }

int GamePeer::Count(uint16_t code) const {
  int n = 0;
  for (const auto& p : raw) n += View(p).Code() == code;
  return n;
}

void GamePeer::Read() {
  QByteArray b = sock_.readAll();
  buf_.append(b.constData(), size_t(b.size()));
  std::vector<std::string> got;
  // Packets already split are handled even when SplitStream meets a bad length. The bytes from
  // that point stay in buf_, and every later call stops at them again.
  SplitStream(buf_, got);
  for (const auto& p : got) Handle(p);
}

void GamePeer::Handle(const std::string& p) {
  // Recorded before dispatch, so Count sees every packet, including those no case handles.
  raw.push_back(p);
  View v(p);
  switch (v.Code()) {
    case kHello: {
      // The login answers the hello. The id goes in 8 bytes at 20 and the nick in 10 bytes at 28;
      // Builder::Text cuts or zero-pads each one.
      std::string r = Builder(kLogin, 38).U8(4, 20).U8(5, 10).U8(6, 12).Text(20, 8, id_).Text(28, 10, nick_).Done();
      sock_.write(r.data(), qint64(r.size()));
      break;
    }
    // Every outgoing request carries this index as the sender.
    case kLoginOk: index_ = v.U16(4); break;
    case kLobbyDone: lobby_done_ = true; break;
    case kUserIn: {
      User u = ReadUserInfo(p);
      users_[u.id] = Known{u.index, u.connNo};
      break;
    }
    case kRoomMembers: {
      // Entries of 34 bytes: index at 6, connection number at 8, id at 16.
      for (size_t at = 8; at + 34 <= p.size(); at += 34) {
        View e(std::string_view(p).substr(at, 34));
        users_[e.Text(16, 8)] = Known{e.U16(6), e.U16(8)};
      }
      break;
    }
    case kUserOut:
      // Only the first known user with the leaving index is removed.
      for (auto it = users_.begin(); it != users_.end(); ++it)
        if (it->second.index == v.U16(4)) {
          users_.erase(it);
          break;
        }
      break;
    case kChat: {
      std::string text = p.substr(6);
      chats.push_back({v.U16(4), text});
      // This user's own lines are kept in chats but never unframed.
      if (v.U16(4) != index_) Unframe(v.U16(4), text);
      break;
    }
    default: break;
  }
}

void GamePeer::JoinRoom(int room) {
  std::string p = Builder(kRoomJoin, 8).U16(4, uint16_t(index_)).U16(6, uint16_t(room)).Done();
  sock_.write(p.data(), qint64(p.size()));
}

void GamePeer::CreateRoom(const std::string& title) {
  std::string p = Builder(kRoomCreate, 60).U16(4, uint16_t(index_)).U16(6, 10).I32(16, -1).Text(28, 31, title).Done();
  sock_.write(p.data(), qint64(p.size()));
}

void GamePeer::ReviewStart() {
  std::string p = Simple(34010, uint16_t(index_));
  sock_.write(p.data(), qint64(p.size()));
}

void GamePeer::Say(const std::string& text) {
  std::string p = Builder(kChat, 6).U16(4, uint16_t(index_)).Append(text).Done();
  sock_.write(p.data(), qint64(p.size()));
}

void GamePeer::Message(int target, uint16_t targetConn, uint8_t kind, const std::string& text) {
  std::string p = Builder(kUserMsg, 11)
                      .U16(4, uint16_t(target))
                      .U16(6, targetConn)
                      .U8(10, kind)
                      .Append(text)
                      .Append(std::string(1, '\0'))
                      .Done();
  sock_.write(p.data(), qint64(p.size()));
}

bool GamePeer::MessageTo(const std::string& id, uint8_t kind, const std::string& text) {
  auto it = users_.find(id);
  if (it == users_.end()) return false;
  Message(it->second.index, it->second.conn, kind, text);
  return true;
}

int GamePeer::IndexOf(const std::string& id) const {
  auto it = users_.find(id);
  return it == users_.end() ? -1 : it->second.index;
}

std::vector<std::string> GamePeer::Frames(const std::string& packet, int key) {
  // Taking key % 675 keeps the first letter at 'Z' or below (674 gives "ZY").
  std::string k = Letters2(key % 675);
  std::string body = packet.substr(0, 2) + k + packet.substr(2);
  // Scrambles body bytes 4 to 9 with the two key letters in turn; a body shorter than 10 bytes is
  // scrambled only as far as it goes.
  for (size_t i = 4; i < 10 && i < body.size(); ++i) body[i] = Mix(k[(i - 4) % 2], body[i]);
  std::vector<std::string> out;
  // A body of up to 700 bytes goes as one frame. Its leading "XA" reads as 598 in Value2, above
  // 100, so Unframe takes it as a whole packet.
  if (body.size() <= 700) {
    out.push_back(">O<" + body + ">E<");
    return out;
  }
  // Every piece carries the same five bytes: the key letters plus three scrambled bytes. The
  // receiver tells pieces of different packets apart by them.
  std::string head = body.substr(2, 5);
  for (int n = 1; !body.empty(); ++n) {
    size_t cut = 0;
    while (cut < 650 && cut < body.size()) cut += uint8_t(body[cut]) > 0x7F ? 2 : 1;
    bool last = body.size() <= cut;
    out.push_back(">O<" + (last ? std::string("DW") : Letters2(n)) + head + body.substr(0, cut) + ">E<");
    body.erase(0, cut);
  }
  return out;
}

void GamePeer::SendPacket(const std::string& packet, int key) {
  for (const auto& f : Frames(packet, key)) Say(nick_ + " [5K] : " + f);
}

void GamePeer::Unframe(int sender, const std::string& text) {
  size_t o = text.find(">O<"), e = text.find(">E<");
  // Only the text between the first ">O<" and the first ">E<" counts. A piece needs its two-letter
  // label and five-byte head, which is 7 bytes.
  if (o == std::string::npos || e == std::string::npos || e < o + 3) return;
  std::string b = text.substr(o + 3, e - o - 3);
  if (b.size() < 7) return;
  int kind = Value2(b.substr(0, 2));
  auto finish = [&](std::string whole) {
    if (whole.size() < 10) return;
    // Undoes Frames' scramble with the key letters at 2 and 3, then drops the four leading bytes,
    // which are the first two packet bytes and the key.
    for (size_t i = 4; i < 10; ++i) whole[i] = Unmix(whole[2 + (i - 4) % 2], whole[i]);
    packets.push_back({sender, whole.substr(4)});
  };
  if (kind > 100) {
    finish(b);
    return;
  }
  std::string head = b.substr(2, 5);
  // Unscrambles the head's last three bytes, so a slot is keyed by sender, key letters and plain
  // bytes.
  for (size_t i = 4; i < 7; ++i) head[i - 2] = Unmix(head[(i - 4) % 2], head[i - 2]);
  // operator[] creates an empty slot (next 0) when none exists; the branches below start it,
  // extend it or erase it.
  Slot& s = slots_[{sender, head}];
  if (kind == 1) {
    // Piece 1 always starts afresh and drops any unfinished packet under the same head.
    s = Slot{b.substr(7), 2};
  } else if (kind == 100 && s.next > 0) {
    std::string whole = s.data + b.substr(7);
    slots_.erase({sender, head});
    finish(whole);
  } else if (kind == s.next && s.next > 0) {
    s.data += b.substr(7);
    ++s.next;
  } else {
    // A piece out of order, or one with no started slot, discards the slot, including one just
    // created above.
    slots_.erase({sender, head});
  }
}

}  // namespace testsrv
