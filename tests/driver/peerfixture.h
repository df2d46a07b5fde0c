// Two real clients, alice and bobby, logged in to the lobby test server, and a
// third user, mallory, speaking the protocol with a client of its own (the
// test peer).
#pragma once

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <string>

#include "tests/driver/driver_client.h"
#include "tests/servers/gamepeer.h"
#include "tests/servers/scriptedserver.h"

namespace drv {

inline std::string Dump(const QJsonObject& o) {
  return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Alice and Bobby, logged in to the lobby test server.
class TwoClients : public ::testing::Test {
 protected:
  void SetUp() override {
    a = set.Start("alice");
    b = set.Start("bobby");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(set.Login(*a, "alice", "Alice"));
    ASSERT_TRUE(set.Login(*b, "bobby", "Bobby"));
  }

  DriverSet set;
  DriverProcess *a = nullptr, *b = nullptr;
};

class TwoClientsAndAPeer : public TwoClients {
 protected:
  explicit TwoClientsAndAPeer(const char* peerNick) : mallory{"mallory", peerNick} {}
  void SetUp() override {
    TwoClients::SetUp();
    if (HasFatalFailure()) return;
    mallory.Connect(set.server.Port());
    ASSERT_TRUE(testsrv::WaitUntil([&] { return mallory.LoggedIn(); }, 30000));
    set.idle_checks.push_back([this] { return mallory.Idle(); });
  }

  testsrv::GamePeer mallory;
};

}  // namespace drv
