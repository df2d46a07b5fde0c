// The packet codes the lobby test server speaks, shared by its source files.
#pragma once

#include <cstdint>

namespace testsrv::lobby {

// The codes this server speaks.
enum : uint16_t {
  kLogin = 20010,
  kRelogin = 20020,
  kDupLogin = 20030,
  kKick = 20040,
  kCheckLogin = 20060,
  kCheckResult = 20070,
  kHello = 21000,
  kLogout = 21020,
  kLoginOk = 21030,
  kUserIn = 22020,
  kUserMove = 22030,
  kUserMsg = 23010,
  kChat = 23020,
  kNotice = 23030,
  kRoomCreate = 24010,
  kRoomOpened = 24020,
  kRoomJoin = 24030,
  kRoomsBegin = 25010,
  kRoomsEnd = 25020,
  kRoomEntry = 25030,
  kRoomMembers = 25040,
  kProfile = 26010,
  kRoomTitle = 24050,
  kInviteGame = 31010,
  kInviteRoom = 31020,
  kAcceptGame = 31110,
  kAcceptRoom = 31120,
  kRefuseRoom = 31130,
  kRefuseGame = 31140,
  kPairRoom = 32010,
  kInviteAsk = 32020,
  kGameRequest = 32030,
  kRequestCancel = 32040,
  kRequestRefuse = 32050,
  kGameEnd = 33040,
  kGameStart = 33060,
  kReviewStart = 34010,
  kReviewEnd = 34020,
  kUserOut = 50000,
  kSentNotice = 11020,
};


}  // namespace testsrv::lobby
