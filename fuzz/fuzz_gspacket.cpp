// The packet assembler and every record decoder on arbitrary bytes: the input is
// cut into reads by its first byte, and each complete packet is decoded as what
// its code says and as every other record.
#include <cstddef>
#include <cstdint>

#include "waitroom/gspacket.h"

using namespace bax;

namespace {

void DecodeAll(const uint8_t* p, size_t n) {
  TGSPair pair;
  TGSUserInfo ui;
  TGSLoginOk ok;
  TGSUserMsg um;
  TGSText tx;
  TGSRoomInfo ri;
  TGSRoomMembers rm;
  TGSProfile pr;
  TGSInviteFlag fl;
  TGSInvite inv;
  TGSRefusal ref;
  TGSPairRoom pairRoom;
  if (TGSPair::Decode(p, n, pair)) pair.Encode();
  if (TGSUserInfo::Decode(p, n, ui)) ui.Encode();
  if (TGSLoginOk::Decode(p, n, ok)) ok.Encode();
  if (TGSUserMsg::Decode(p, n, um)) um.Encode();
  if (TGSText::Decode(p, n, tx)) tx.Encode();
  if (TGSRoomInfo::Decode(p, n, ri)) ri.Encode();
  if (TGSRoomMembers::Decode(p, n, rm)) {
    if (rm.Entries.size() > kGSMaxMembers) __builtin_trap();
    rm.Encode();
  }
  if (TGSProfile::Decode(p, n, pr)) pr.Encode();
  if (TGSInviteFlag::Decode(p, n, fl)) fl.Encode();
  if (TGSInvite::Decode(p, n, inv)) inv.Encode();
  if (TGSRefusal::Decode(p, n, ref)) {
    if (ref.Reason.size() > 32) __builtin_trap();
    ref.Encode();
  }
  if (TGSPairRoom::Decode(p, n, pairRoom)) pairRoom.Encode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = data[0] % 64 + 1;
  ++data;
  --size;
  TGSAssembler a;
  size_t pos = 0;
  while (pos < size) {
    size_t end = pos + chunk < size ? pos + chunk : size;
    while (pos < end) {
      size_t used = 0;
      auto r = a.Take(data + pos, end - pos, used);
      pos += used;
      if (r == TGSAssembler::Result::BadHeader) {
        pos = end;
        break;
      }
      if (r == TGSAssembler::Result::Packet) {
        const uint8_t* p = a.Packet();
        size_t n = a.PacketLength();
        TGSHeader h = TGSHeader::Read(p);
        if (n < kGSHeaderSize || n > kGSMaxPacket || h.Length != n || !CheckPacketHeader(h)) __builtin_trap();
        DecodeAll(p, n);
      }
    }
  }
  // The decoders alone on the raw input, too.
  DecodeAll(data, size < kGSMaxPacket ? size : kGSMaxPacket);
  return 0;
}
