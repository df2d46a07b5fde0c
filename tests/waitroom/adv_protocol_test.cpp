// The advertisement exchange without a socket: the header, the replies, the
// info text, the cache check and the data stream into the folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "waitroom/advprotocol.h"
#include "tests/servers/adserver.h"

namespace bax {
namespace {

using testsrv::AdvField;

// Builds a header text by turning each value into one field with AdvField and ending it with a
// single zero byte, so each case below only lists its numbers.
std::string Header(std::initializer_list<long long> fields) {
  std::string h;
  for (long long v : fields) h += AdvField(v);
  return h + std::string(1, '\0');
}

TEST(AdvHeader, ReadsFieldsAndRefusesBrokenOnes) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    int count;
    long long total;
  };
  // Each case gives the text, whether it parses and, if it does, the file count and total. For
  // "three files" the fields are has-files 1, count 3 and sizes 300, 2000 and 70, so the total is
  // 2370. "Total at its cap" sums 0 plus four times 1<<24, which is 1<<26 and is accepted. One
  // more byte is refused, so the cap is inclusive. "Cut at the first zero byte" shows that the
  // field after the terminator is never read.
  const Case cases[] = {
      {"no files", Header({0}), true, 0, 0},
      {"no files, rest ignored", AdvField(0) + "garbage", true, 0, 0},
      {"three files", Header({1, 3, 300, 2000, 70}), true, 3, 2370},
      {"zero files announced", Header({1, 0}), true, 0, 0},
      {"leading zeros", "0000000001" "0000000001" "0000000300" + std::string(1, '\0'), true, 1, 300},
      {"cut at the first zero byte", Header({1, 1, 50}) + AdvField(9), true, 1, 50},
      {"eleven files", Header({1, 11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), false, 0, 0},
      {"size missing", Header({1, 3, 300, 20}), false, 0, 0},
      {"count missing", Header({1}), false, 0, 0},
      {"negative size", Header({1, 2, 300, -5}), false, 0, 0},
      {"negative has-files", Header({-1, 1, 5}), false, 0, 0},
      {"negative count", Header({1, -1}), false, 0, 0},
      {"info text above its room", Header({1, 1, 2045}), false, 0, 0},
      {"file above the cap", Header({1, 2, 10, 999999999}), false, 0, 0},
      {"total at its cap", Header({1, 5, 0, 1 << 24, 1 << 24, 1 << 24, 1 << 24}), true, 5, 1 << 26},
      {"total above its cap", Header({1, 5, 1, 1 << 24, 1 << 24, 1 << 24, 1 << 24}), false, 0, 0},
      {"trailing blank", "1         " + std::string(1, '\0'), false, 0, 0},
      {"letters", "      1abc" + std::string(1, '\0'), false, 0, 0},
      {"all blanks", std::string(10, ' ') + std::string(1, '\0'), false, 0, 0},
      {"short field", "     1" + std::string(1, '\0'), false, 0, 0},
      {"too long", std::string(130, '0'), false, 0, 0},
      {"empty", std::string(1, '\0'), false, 0, 0},
  };
  // SCOPED_TRACE names the failing case. Count and total are only checked for texts that parse,
  // because a refused text has no header to read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = ParseAdvHeaderText(c.text);
    ASSERT_EQ(h.has_value(), c.ok);
    if (!h) continue;
    EXPECT_EQ(h->fileCount, c.count);
    EXPECT_EQ(h->total, c.total);
  }
  // Sizes are indexed from 1, so the first announced size lands in sizes[1], not sizes[0].
  auto h = ParseAdvHeaderText(Header({1, 2, 7, 9}));
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->hasFiles);
  EXPECT_EQ(h->sizes[1], 7);
  EXPECT_EQ(h->sizes[2], 9);
}

// A field here is ten characters: "        42" gives 42 and leaves "   7". The four characters
// left are too few for a field, so the second call fails and the text stays as it was.
TEST(AdvHeader, TakeNumberLeavesShortTextAlone) {
  std::string t = "        42   7";
  int64_t v = 0;
  ASSERT_TRUE(TakeAdvNumber(t, v));
  EXPECT_EQ(v, 42);
  EXPECT_EQ(t, "   7");
  EXPECT_FALSE(TakeAdvNumber(t, v));
  EXPECT_EQ(t, "   7");
}

// The reply with files holds two fields, 500 and 0, plus the zero byte, which makes 21 bytes. The
// reply without files is one 0 field and a zero byte, 11 bytes. File names take a letter for the
// index: 1 gives A and 5 gives E.
TEST(AdvReply, ExactBytes) {
  EXPECT_EQ(AdvReply(true), std::string("       500         0") + std::string(1, '\0'));
  EXPECT_EQ(AdvReply(false), std::string("         0") + std::string(1, '\0'));
  EXPECT_EQ(AdvReply(true).size(), 21u);
  EXPECT_EQ(AdvReply(false).size(), 11u);
  EXPECT_EQ(AdvFileName(1), "ADVInfoA.gif");
  EXPECT_EQ(AdvFileName(5), "ADVInfoE.gif");
}

// Builds the header the parser would return. Each size is stored from index 1 up and added to the
// total: {100, 20, 30} gives fileCount 3 and total 150.
TAdvHeader Announce(std::initializer_list<int64_t> sizes) {
  TAdvHeader h;
  h.hasFiles = true;
  for (int64_t s : sizes) {
    h.sizes[++h.fileCount] = s;
    h.total += s;
  }
  return h;
}

// The text comes from the test server's AdvInfoText. The file sizes are taken from the
// announcement, not from the text: adfsize[1] is 100. nadfile is 3, matching the three links.
// baxhost[5] is set beforehand to show that entries past the given host count are left as they
// were.
TEST(AdvInfo, ParsesEveryField) {
  testsrv::AdvInfo in;
  in.advhost = "ads.local";
  in.advport = 8081;
  in.hosts = {{"10.0.0.1", 5554}, {"10.0.0.2", 5555}};
  in.links = {"https://a.example/", "http://b.example/x", "https://c.example/"};
  in.notetype = 3;
  in.notemsg1 = "one";
  in.notemsg2 = "\xC7\xD1\xB1\xDB";  // Korean bytes pass as they are
  in.notemsg3 = "";
  TAdvnHostInfo info;
  info.baxhost[5] = "kept";
  ASSERT_TRUE(ParseAdvInfoText(testsrv::AdvInfoText(in), Announce({100, 20, 30}), info));
  EXPECT_EQ(info.advhost, "ads.local");
  EXPECT_EQ(info.advport, 8081);
  EXPECT_EQ(info.ngohost, 2);
  EXPECT_EQ(info.baxhost[1], "10.0.0.1");
  EXPECT_EQ(info.baxport[2], 5555);
  EXPECT_EQ(info.baxhost[5], "kept");
  EXPECT_EQ(info.nadfile, 3);
  EXPECT_EQ(info.aduaddr[2], "http://b.example/x");
  EXPECT_EQ(info.adfsize[1], 100);
  EXPECT_EQ(info.adfsize[3], 30);
  EXPECT_EQ(info.notetype, 3);
  EXPECT_EQ(info.notemsg1, "one");
  EXPECT_EQ(info.notemsg2, "\xC7\xD1\xB1\xDB");
  EXPECT_EQ(info.notemsg3, "");
}

// Parsing either fills the record or leaves it alone. Each broken text must return false and leave
// info equal to the copy taken before the call.
TEST(AdvInfo, BrokenTextsChangeNothing) {
  testsrv::AdvInfo good;
  good.hosts = {{"127.0.0.1", 5554}};
  good.links = {"https://a.example/"};
  const std::string ok = testsrv::AdvInfoText(good);
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = ok;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // These hand-built texts use the backslash-hash separator in this order: ad host, ad port, host
  // count, host and port pairs, link count, links, note type, then three notes. Each announces
  // eleven hosts or eleven links, which the record cannot hold.
  std::string elevenHosts = "h\\#8080\\#11\\#";
  for (int i = 0; i < 11; ++i) elevenHosts += "h\\#1\\#";
  elevenHosts += "0\\#1\\#a\\#b\\#c\\#";
  std::string elevenLinks = "h\\#8080\\#0\\#11\\#";
  for (int i = 0; i < 11; ++i) elevenLinks += "https://x/\\#";
  elevenLinks += "1\\#a\\#b\\#c\\#";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no separators", "127.0.0.1 8080 1"},
      {"last notice missing", ok.substr(0, ok.size() - 2)},
      {"port not a number", replace("8080", "80x0")},
      {"port out of range", replace("8080", "70000")},
      {"port zero", replace("\\#5554\\#", "\\#0\\#")},
      {"negative host count", replace("\\#1\\#127", "\\#-1\\#127")},
      {"host count above the record", elevenHosts},
      {"link count above the record", elevenLinks},
      {"more hosts announced than given", replace("\\#1\\#127", "\\#3\\#127")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TAdvnHostInfo info;
    info.advhost = "before";
    const TAdvnHostInfo was = info;
    EXPECT_FALSE(ParseAdvInfoText(c.text, Announce({50}), info));
    EXPECT_EQ(info, was);
  }
  // Bytes after a complete text are ignored, not an error.
  TAdvnHostInfo info;
  EXPECT_TRUE(ParseAdvInfoText(ok + "surplus", Announce({50}), info));
}

// Each test gets a fresh temporary folder. Put writes raw bytes, Get returns "<missing>" when a
// file cannot be opened, and Names lists the plain files sorted by name.
class AdvFolderTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Folder() const { return dir.path(); }
  void Put(const QString& name, const std::string& bytes) {
    QFile f(QDir(Folder()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  std::string Get(const QString& name) {
    QFile f(QDir(Folder()).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
  QStringList Names() { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }
};

// For the cache to be valid, the stored count must equal the announced count, and each stored
// size, announced size and file size on disk must agree. The files are found by name in any letter
// case.
TEST_F(AdvFolderTest, CacheCheckMatchesNamesWithoutCase) {
  Put("ADVINFOA.GIF", std::string(10, 'a'));
  Put("advinfob.gif", std::string(20, 'b'));
  TAdvnHostInfo stored;
  stored.nadfile = 2;
  stored.adfsize[1] = 10;
  stored.adfsize[2] = 20;
  EXPECT_TRUE(AdvCacheValid(Folder(), Announce({10, 20}), stored));
  EXPECT_FALSE(AdvCacheValid(Folder(), Announce({10, 21}), stored));  // announced size differs
  stored.adfsize[2] = 21;
  EXPECT_FALSE(AdvCacheValid(Folder(), Announce({10, 21}), stored));  // file size differs
  stored.adfsize[2] = 20;
  stored.nadfile = 3;
  EXPECT_FALSE(AdvCacheValid(Folder(), Announce({10, 20}), stored));  // count differs
  stored.nadfile = 2;
  QFile::remove(QDir(Folder()).filePath("advinfob.gif"));
  EXPECT_FALSE(AdvCacheValid(Folder(), Announce({10, 20}), stored));  // file missing
  // With no files announced and none stored, the cache is valid without looking at the folder's
  // contents.
  TAdvnHostInfo none;
  none.nadfile = 0;
  EXPECT_TRUE(AdvCacheValid(Folder(), Announce({}), none));
  EXPECT_FALSE(FindFileNoCase(Folder(), "advinfoa.gif").isEmpty());
  // A name that carries a path part is not looked up outside the folder.
  EXPECT_TRUE(FindFileNoCase(Folder(), "../ADVINFOA.GIF").isEmpty());
}

// Each byte is seed plus seven times its position, wrapping in char, so a file cut or shifted by
// even one byte no longer compares equal.
std::string Bytes(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

// Feeds the bytes in reads of the given sizes as the client does (a read goes
// on after the info text), collecting what each read reported.
struct FeedLog {
  // Each value is the index of the read that reported it, and -1 means never.
  int infoAt = -1, completeAt = -1, reads = 0;
  bool failed = false;
};
// Feed may stop right after the info text with infoReady set and only part of the read used. The
// loop hands over the rest until a call returns without infoReady or fails, then reports infoReady
// for the whole read.
TAdvDataStream::Result FeedRead(TAdvDataStream& st, const char* p, size_t k, bool& info) {
  info = false;
  size_t pos = 0;
  for (;;) {
    auto r = st.Feed(reinterpret_cast<const uint8_t*>(p + pos), k - pos);
    pos += r.used;
    info |= r.infoReady;
    if (!r.infoReady || r.failed) {
      r.infoReady = info;
      return r;
    }
  }
}
// Splits the bytes into reads of the given sizes, each clipped to what is left, then adds one more
// read for any remainder. A clipped size can be zero, and that read still counts.
FeedLog FeedIn(TAdvDataStream& st, const std::string& all, const std::vector<size_t>& reads) {
  FeedLog log;
  size_t pos = 0;
  auto one = [&](size_t k) {
    bool info = false;
    auto r = FeedRead(st, all.data() + pos, k, info);
    pos += k;
    if (info) {
      EXPECT_EQ(log.infoAt, -1) << "the info text is reported once";
      log.infoAt = log.reads;
    }
    if (r.complete) log.completeAt = log.reads;
    log.failed |= r.failed;
    ++log.reads;
  };
  for (size_t k : reads) one(std::min(k, all.size() - pos));
  if (pos < all.size()) one(all.size() - pos);
  return log;
}

TEST_F(AdvFolderTest, StreamSplitsFilesOnlyWhenTheTotalIsIn) {
  const std::string info = "info-text\\#";
  const std::string f2 = Bytes(2048, 'x');
  const std::string f3 = Bytes(1030, 'y');
  Put("ADVFile.Tmp", std::string(5000, 'z'));  // an old download, emptied
  Put("advinfob.GIF", "old picture");         // the same name in other case goes
  TAdvDataStream st;
  st.Begin(Folder(), Announce({int64_t(info.size()), 2048, 1030}));
  const std::string all = info + f2 + f3;
  // The info text ends inside the second read; the files are written only at the end.
  FeedLog log = FeedIn(st, all, {4, 10, 2000});
  EXPECT_FALSE(log.failed);
  // The info text is 11 bytes, so it ends in read 1, which covers bytes 4 to 13. The 3089 bytes
  // end in read 3, the remainder of 1075 bytes after reads of 4, 10 and 2000.
  EXPECT_EQ(log.infoAt, 1);
  EXPECT_EQ(log.completeAt, 3);
  EXPECT_EQ(st.InfoText(), info);
  EXPECT_EQ(Get("ADVInfoA.gif"), info);
  EXPECT_EQ(Get("ADVInfoB.gif"), f2);
  EXPECT_EQ(Get("ADVInfoC.gif"), f3);
  // Begin takes over the old temporary file, so its 5000 stale bytes never reach the split files.
  EXPECT_EQ(Get("ADVFile.Tmp"), "<missing>");  // removed once split
  EXPECT_FALSE(Names().contains("advinfob.GIF"));
  EXPECT_FALSE(st.TempOpen());
}

TEST_F(AdvFolderTest, NoFileBeforeTheLastByteAndSurplusIgnored) {
  const std::string info = "abc\\#";
  TAdvDataStream st;
  st.Begin(Folder(), Announce({int64_t(info.size()), 100}));
  const std::string all = info + Bytes(100, 'q');
  // The info text is handed over first, before the rest of the read is taken.
  auto r = st.Feed(reinterpret_cast<const uint8_t*>(all.data()), all.size() - 1);
  EXPECT_TRUE(r.infoReady);
  EXPECT_EQ(r.used, info.size());
  EXPECT_EQ(st.InfoText(), info);
  // The second feed stops one byte short of the total, so nothing completes, no file is split out
  // and the temporary file stays open.
  r = st.Feed(reinterpret_cast<const uint8_t*>(all.data() + info.size()), all.size() - 1 - info.size());
  EXPECT_FALSE(r.infoReady);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(Get("ADVInfoA.gif"), "<missing>");
  EXPECT_TRUE(st.TempOpen());
  // The last byte comes with surplus: the exchange completes and the surplus is dropped.
  std::string last = all.substr(all.size() - 1) + "SURPLUS";
  r = st.Feed(reinterpret_cast<const uint8_t*>(last.data()), last.size());
  EXPECT_TRUE(r.complete);
  // Only the byte still owed is used; the 7 surplus bytes are left unused.
  EXPECT_EQ(r.used, 1u);
  EXPECT_EQ(st.Received(), st.Total());
  EXPECT_EQ(Get("ADVInfoB.gif"), all.substr(info.size()));
  EXPECT_EQ(Get("ADVFile.Tmp"), "<missing>");
  // Once complete, the stream takes nothing more and reports neither info nor completion.
  r = st.Feed(reinterpret_cast<const uint8_t*>("more"), 4);  // nothing more happens
  EXPECT_FALSE(r.complete);
  EXPECT_FALSE(r.infoReady);
}

// The first read is cut before, at and after the end of the info text, and also at the whole
// length. Whatever the cut, the files written must be the same.
TEST_F(AdvFolderTest, EveryReadSplitGivesTheSameFiles) {
  const std::string info = testsrv::AdvInfoText({});
  const std::string pic = testsrv::MakeAdvGif(20, 10, 1, 2, 3, 3);
  const std::string all = info + pic;
  for (size_t first : {size_t(1), info.size() - 1, info.size(), info.size() + 1, all.size()}) {
    SCOPED_TRACE(first);
    TAdvDataStream st;
    st.Begin(Folder(), Announce({int64_t(info.size()), int64_t(pic.size())}));
    FeedLog log = FeedIn(st, all, {first, 1});
    // If the first read holds the whole info text, it is reported in read 0. If one byte is
    // missing, the one-byte read 1 finishes it. Otherwise it is reported in read 2, which takes
    // the rest.
    const int infoRead = first >= info.size() ? 0 : first + 1 >= info.size() ? 1 : 2;
    EXPECT_EQ(log.infoAt, infoRead);
    EXPECT_GE(log.completeAt, 0);
    EXPECT_EQ(Get("ADVInfoA.gif"), info);
    EXPECT_EQ(Get("ADVInfoB.gif"), pic);
  }
}

// Begin itself reports nothing. The unwritable folder shows up as a failure on the first Feed.
TEST_F(AdvFolderTest, FolderThatCannotBeWrittenFails) {
  TAdvDataStream st;
  st.Begin(QDir(Folder()).filePath("no/such/folder"), Announce({3}));
  auto r = st.Feed(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_TRUE(r.failed);
  EXPECT_FALSE(r.complete);
}

// Per these cases, the scheme is compared without letter case, a scheme with nothing after it is
// refused, other schemes and plain paths are refused, and an address with a blank is refused.
TEST(AdvLinks, OnlyWebAddresses) {
  EXPECT_TRUE(IsWebAddress("http://www.example.com/"));
  EXPECT_TRUE(IsWebAddress("HTTPS://www.example.com/a?b=c"));
  EXPECT_FALSE(IsWebAddress(""));
  EXPECT_FALSE(IsWebAddress("https://"));
  EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsWebAddress("/usr/bin/xterm"));
  EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
  EXPECT_FALSE(IsWebAddress("http://a b/"));
}

}  // namespace
}  // namespace bax
