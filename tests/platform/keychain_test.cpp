// The desktop's secret service, for real. These run only from
// keychain_session.sh, which starts a private session bus with an unlocked
// keyring (BAX_KEYCHAIN_IT=session) or runs without any bus (=nobus); a plain
// test run skips them so that it never touches the user's own keyring.
#include <QByteArray>
#include <gtest/gtest.h>

#include "platform/secretstore.h"

namespace {

QByteArray Mode() { return qgetenv("BAX_KEYCHAIN_IT"); }

TEST(KeychainIntegration, WritesReadsAndRemovesASecret) {
  if (Mode() != "session") GTEST_SKIP() << "runs under keychain_session.sh";
  platform::KeychainStore store("VeyBax-test");
  const std::string secret("pa55\xB0\xA1\x5C\x00x", 9);
  ASSERT_TRUE(store.Write("password", secret));
  EXPECT_EQ(store.Read("password"), secret);
  ASSERT_TRUE(store.Write("password", "second"));
  EXPECT_EQ(store.Read("password"), "second");
  EXPECT_TRUE(store.Remove("password"));
  EXPECT_EQ(store.Read("password"), std::nullopt);
  EXPECT_TRUE(store.Remove("password"));  // already gone
}

TEST(KeychainIntegration, WithoutASecretServiceNothingIsStored) {
  if (Mode() != "nobus") GTEST_SKIP() << "runs under keychain_session.sh";
  platform::KeychainStore store("VeyBax-test");
  EXPECT_FALSE(store.Write("password", "pw"));
  EXPECT_EQ(store.Read("password"), std::nullopt);
}

}  // namespace
