/*
 * Reads and writes game-record files through TGiboList and checks the bytes that come back.
 * Records are read line by line into a ring of nodes hung off a head node that holds the header
 * text; WriteFile walks the ring, writes a temporary ".new" file and renames it over the target.
 * Each test works in a fresh temporary folder and compares against fixture files under
 * BAX_TEST_DATA, including a long record replayed on a TGoBoard.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/gibo.h"
#include "engine/goboard.h"

using namespace bax;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps carriage returns, so byte comparisons see the real line ends.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spill(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string Fixture() { return Slurp(fs::path(BAX_TEST_DATA) / "gibo" / "record.bax"); }

// Lists the ring from the node after Head round to Head, one letter per kind (P move, V
// commentary, O other) followed by the node's number; an empty ring gives "".
std::string Ring(const TGiboList& l) {
  std::string out;
  for (const TGoNode* n = l.Head->Next; n != l.Head; n = n->Next) {
    if (!out.empty()) out += ' ';
    out += (n->Kind == kMoveNode ? "P" : n->Kind == kCommentaryNode ? "V" : "O") + std::to_string(n->Seq);
  }
  return out;
}

class GiboFile : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in place, so the template is edited through data(); a null result
  // means no folder was made.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "gibo_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

}  // namespace

TEST_F(GiboFile, RecordReadsAndWritesBackByteForByte) {
  const std::string bytes = Fixture();
  ASSERT_FALSE(bytes.empty());
  Spill(Path("game.bax"), bytes);

  TGiboList l;
  l.ReadFile(Path("game.bax"), kLoaderDropsUpTo);
  // Commentary nodes carry the number of the move they follow, and one move can have two, as V4 V4
  // after P4 shows.
  EXPECT_EQ(Ring(l), "P1 P2 V2 P3 P4 V4 V4 P5 P6 V7");

  TRecordHeader h = ParseHeader(l.Head->Data);
  EXPECT_EQ(h.Black, "\xC8\xE6\xB5\xB9\xC0\xCC");  // 흑돌이
  EXPECT_EQ(h.White, "\xB9\xE9\xB5\xB9\xC0\xCC");  // 백돌이
  EXPECT_EQ(h.Method, "AAAF");
  EXPECT_EQ(h.Title, "Vey Bax\xB4\xEB\xB1\xB9");  // Vey Bax대국

  // Move 4 is a pass; the commentary on move 2 carries its body.
  ASSERT_TRUE(l.FindMove(4));
  EXPECT_EQ(l.Col, 0);
  EXPECT_EQ(l.Row, 0);
  // From the head, the third StepForward lands on the commentary after move 2, reported as
  // StepKind 2.
  l.Current = l.Head;
  l.StepForward();
  l.StepForward();
  ASSERT_TRUE(l.StepForward());
  EXPECT_EQ(l.StepKind, 2);
  EXPECT_EQ(l.StepText.substr(0, 10), "ACACDDQC\\#");

  // WriteFile puts the cursor back on the head and leaves no temporary file behind.
  l.WriteFile(Path("out.bax"));
  EXPECT_EQ(l.Current, l.Head);
  EXPECT_EQ(Slurp(Path("out.bax")), bytes);
  EXPECT_FALSE(fs::exists(Path("out.bax.new")));

  // Written over itself, the record stays the same.
  l.WriteFile(Path("game.bax"));
  EXPECT_EQ(Slurp(Path("game.bax")), bytes);
}

TEST_F(GiboFile, LfOnlyInputIsWrittenBackWithCrLf) {
  const std::string bytes = Fixture();
  std::string lf;
  for (char c : bytes)
    if (c != '\r') lf += c;
  ASSERT_NE(lf, bytes);
  // The last line may also lack its line end.
  Spill(Path("lf.bax"), lf.substr(0, lf.size() - 1));

  for (const std::string& line : ReadRecordLines(Path("lf.bax")))
    EXPECT_EQ(line.find('\r'), std::string::npos);
  TGiboList l;
  l.ReadFile(Path("lf.bax"), kLoaderDropsUpTo);
  l.WriteFile(Path("out.bax"));
  EXPECT_EQ(Slurp(Path("out.bax")), bytes);
}

TEST_F(GiboFile, LineEnds) {
  Spill(Path("mixed.bax"), "one\r\ntwo\nthree\r\r\n\nlast\r");
  // Only one carriage return before a line feed is stripped, a lone one at the end of the file is
  // dropped, and an empty line stays as "".
  EXPECT_EQ(ReadRecordLines(Path("mixed.bax")),
            (std::vector<std::string>{"one", "two", "three\r", "", "last"}));
  Spill(Path("empty.bax"), "");
  EXPECT_TRUE(ReadRecordLines(Path("empty.bax")).empty());
}

TEST_F(GiboFile, HeaderOnlyRecordWritesNothing) {
  // Head->Data holds the header line without its first four characters.
  Spill(Path("head.bax"), "OOAAa\\#b\\#AAAF\\#d\\#t\\#r\\#\r\n");
  TGiboList l;
  l.ReadFile(Path("head.bax"), kLoaderDropsUpTo);
  EXPECT_EQ(l.Head->Data, "a\\#b\\#AAAF\\#d\\#t\\#r\\#");
  EXPECT_EQ(Ring(l), "");
  // With no moves in the ring, WriteFile makes no file and overwrites none.
  l.WriteFile(Path("none.bax"));
  EXPECT_FALSE(fs::exists(Path("none.bax")));
  // An existing file is left alone too.
  l.WriteFile(Path("head.bax"));
  EXPECT_EQ(Slurp(Path("head.bax")), "OOAAa\\#b\\#AAAF\\#d\\#t\\#r\\#\r\n");
}

TEST_F(GiboFile, ShortAndMalformedLinesAreSkipped) {
  Spill(Path("bad.bax"),
        "OOAAa\\#b\\#AAAF\\#d\\#t\\#r\\#\r\n"
        "PMABBDDDD\r\n"
        "P\r\n"
        "PMA\r\n"
        "\r\n"
        "PMACWQ\r\n"     // a move without its row letter
        "PMACWQQQQ\r\n"
        "VH\r\n"
        "VHAC\r\n");
  // The record view's loader and the merge (which passes every line) both place
  // only what can be read.
  TGiboList view;
  // With kLoaderDropsUpTo only P1 and P2 are kept, while the default read also places a commentary
  // node, V2.
  view.ReadFile(Path("bad.bax"), kLoaderDropsUpTo);
  EXPECT_EQ(Ring(view), "P1 P2");
  TGiboList merge;
  merge.ReadFile(Path("bad.bax"));
  EXPECT_EQ(Ring(merge), "P1 P2 V2");
  ASSERT_TRUE(merge.FindMove(2));
  EXPECT_EQ(merge.Col, 16);
  EXPECT_EQ(merge.Row, 16);
}

TEST_F(GiboFile, DataCannotBreakTheLine) {
  TGiboList l;
  l.AddLine("OOAAhead");
  l.AddLine("PMABBDDDD");
  // Each carriage return or line feed inside a line's data is written as one space, so a data line
  // stays one record line.
  l.AddLine("VHABAA\\#AA\\#two\r\nlines\n:: x");
  l.WriteFile(Path("out.bax"));
  EXPECT_EQ(Slurp(Path("out.bax")), "OOAAhead\r\nPMABBDDDD\r\nVHABAA\\#AA\\#two  lines :: x\r\n");
}

TEST_F(GiboFile, ADamagedLineNumberCannotBreakTheLine) {
  // Number bytes that are no letters read as a number whose letters, written
  // back, would hold a line feed or a carriage return.
  TGiboList l;
  l.AddLine("OOAAhead");
  l.AddLine("PMABBDDDD");
  // The bytes after the two-letter kind are not letters; written back, every line must still start
  // with a known kind and hold no carriage return, and text that looks like a header stays inside
  // its own line.
  l.AddLine(std::string("VH\x0b\x0f") + "OOAAforged");
  l.AddLine(std::string("VH\x0e\x0d") + "text");
  l.WriteFile(Path("out.bax"));
  const std::vector<std::string> lines = ReadRecordLines(Path("out.bax"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "OOAAhead");
  EXPECT_EQ(lines[1], "PMABBDDDD");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.substr(0, 2) == "PM" || line.substr(0, 2) == "VH" || line.substr(0, 2) == "OO", true) << line;
  }
}

TEST_F(GiboFile, FailedWriteKeepsTheOldRecord) {
  const std::string bytes = Fixture();
  Spill(Path("game.bax"), bytes);
  TGiboList l;
  l.AddLine("OOAAother");
  l.AddLine("PMABBDDDD");

  // The temporary file cannot be made.
  fs::create_directory(Path("game.bax.new"));
  EXPECT_THROW(l.WriteFile(Path("game.bax")), TRecordFileError);
  EXPECT_EQ(Slurp(Path("game.bax")), bytes);
  fs::remove(Path("game.bax.new"));

  // The record's name is taken by a folder: the rename fails and nothing is left behind.
  fs::create_directories(Path("folder.bax") + "/inner");
  EXPECT_THROW(l.WriteFile(Path("folder.bax")), TRecordFileError);
  EXPECT_TRUE(fs::is_directory(Path("folder.bax")));
  EXPECT_FALSE(fs::exists(Path("folder.bax.new")));

  // A missing folder.
  EXPECT_THROW(l.WriteFile(Path("nowhere/game.bax")), TRecordFileError);
}

TEST_F(GiboFile, FailedReadThrows) {
  TGiboList l;
  EXPECT_THROW(l.ReadFile(Path("missing.bax")), TRecordFileError);
  fs::create_directory(Path("dir.bax"));
  EXPECT_THROW(ReadRecordLines(Path("dir.bax")), TRecordFileError);
  try {
    // The error carries the path it failed on.
    ReadRecordLines(Path("missing.bax"));
  } catch (const TRecordFileError& e) {
    EXPECT_EQ(e.Path, Path("missing.bax"));
  }
}

TEST_F(GiboFile, LongRecordReplaysOnABoard) {
  const fs::path src = fs::path(BAX_TEST_DATA) / "gibo" / "game450.bax";
  TGiboList l;
  l.ReadFile(src.string(), kLoaderDropsUpTo);
  // The handicap comes from the header's method code, normalized first, and is set before the
  // first move.
  TRecordMethod m = ParseMethodCode(NormalizeMethodCode(ParseHeader(l.Head->Data).Method));
  TGoBoard board;
  board.SetHandicap(m.Handicap, false);
  int passes = 0;
  l.Current = l.Head;  // reading leaves the cursor on the last line placed
  // NextMove advances the cursor and fills Col and Row; column 0, row 0 is replayed as a pass.
  while (l.NextMove()) {
    int before = board.GetMoveCount();
    if (l.Col == 0 && l.Row == 0) {
      board.MakePass();
      ++passes;
    } else {
      board.MakeMove(l.Col, l.Row);
    }
    // Each move must raise the board's move count by one, so a move the board rejects stops the
    // test at that move's number.
    ASSERT_EQ(board.GetMoveCount(), before + 1) << "move " << l.Current->Seq;
  }
  EXPECT_EQ(board.GetMoveCount(), 450);
  EXPECT_EQ(passes, 7);
  EXPECT_GT(board.BlackCaptures + board.WhiteCaptures, 0);

  l.WriteFile(Path("out.bax"));
  // After the replay the record still writes back identical to its source.
  EXPECT_EQ(Slurp(Path("out.bax")), Slurp(src));
}
