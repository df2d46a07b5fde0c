// Web addresses from the servers and the settings: CP949 text, of which only
// http and https addresses with a host are ever opened.
#include <gtest/gtest.h>

#include <vector>

#include "platform/codec.h"
#include "platform/weblink.h"

namespace platform {
namespace {

TEST(WebLink, AddressesDecodeAsCp949AndOnlyWebAddressesOpen) {
  struct Case {
    const char* utf8;    // the address as the user reads it; sent as CP949 bytes
    const char* opens;   // the address opened (UTF-8), nullptr: nothing opens
  } cases[] = {
      {"http://www.example.com/a", "http://www.example.com/a"},
      {"HTTPS://www.example.com/a?b=c", "https://www.example.com/a?b=c"},
      {"http://바둑.kr/", "http://바둑.kr/"},
      {"http://www.example.com/기보/한판.html", "http://www.example.com/기보/한판.html"},
      {"https://www.example.com/?q=흑백", "https://www.example.com/?q=흑백"},
      {"", nullptr},
      {"https://", nullptr},
      {"file:///etc/passwd", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"javascript:alert(1)", nullptr},
      {"http://a b/", nullptr},
      {"http://example.com/\t", nullptr},
      {"ftp://example.com/", nullptr},
  };
  std::vector<QUrl> opened;
  SetWebOpener([&](const QUrl& u) { opened.push_back(u); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string bytes = Utf8ToCp949(c.utf8);
    opened.clear();
    EXPECT_EQ(IsWebAddress(bytes), c.opens != nullptr);
    EXPECT_EQ(OpenWebAddress(bytes), c.opens != nullptr);
    if (!c.opens) {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(WebAddressUrl(bytes).isEmpty());
      continue;
    }
    ASSERT_EQ(opened.size(), 1u);
    const QUrl want(QString::fromUtf8(c.opens));
    EXPECT_EQ(opened[0], want) << opened[0].toString().toStdString();
    EXPECT_EQ(opened[0].host(), want.host());
    EXPECT_EQ(WebAddressUrl(bytes), want);
  }
  // Bytes that are no CP949 text make no host.
  opened.clear();
  EXPECT_FALSE(OpenWebAddress("http://\xFF\xFF.com/"));
  EXPECT_TRUE(opened.empty());
  SetWebOpener(nullptr);
}

}  // namespace
}  // namespace platform
