#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/gibo.h"

using namespace bax;

namespace {

// The ring as "kind:seq" items after the header, and checks that both directions agree.
std::string Ring(const TGiboList& l) {
  std::string out;
  const TGoNode* n = l.Head->Next;
  while (n != l.Head) {
    if (!out.empty()) out += ' ';
    out += (n->Kind == kMoveNode ? "P" : n->Kind == kCommentaryNode ? "V" : "O") + std::to_string(n->Seq);
    EXPECT_EQ(n->Next->Prev, n);
    n = n->Next;
  }
  EXPECT_EQ(l.Head->Next->Prev, l.Head);
  return out;
}

std::string Move(int n, char col = 'D', char row = 'D') {
  std::string s = "PM";
  s += static_cast<char>('A' + n / 26);
  s += static_cast<char>('A' + n % 26);
  s += n % 2 ? 'B' : 'W';
  s += {col, row, row, col};
  return s;
}

std::string Note(int n, const std::string& text = "AA\\#AA\\#x\\!:: n") {
  std::string s = "VH";
  s += static_cast<char>('A' + n / 26);
  s += static_cast<char>('A' + n % 26);
  return s + "AA" + "\\#" + text;
}

}  // namespace

TEST(GiboList, FreshListIsTheHeaderAlone) {
  TGiboList l;
  EXPECT_EQ(l.Head->Next, l.Head);
  EXPECT_EQ(l.Head->Prev, l.Head);
  EXPECT_EQ(l.Current, l.Head);
  EXPECT_EQ(l.Head->Kind, kHeaderNode);
  EXPECT_FALSE(l.NextMove());
  EXPECT_FALSE(l.PrevMove());
  EXPECT_FALSE(l.StepForward());
  EXPECT_FALSE(l.StepBack());
  l.DeleteCurrent();  // the header is never deleted
  EXPECT_EQ(l.Current, l.Head);
}

TEST(GiboList, HeaderLineFillsTheCursorNode) {
  TGiboList l;
  l.AddLine("OOAAblack\\#white\\#AAAF\\#\\#\\#\\#");
  EXPECT_EQ(l.Head->Data, "black\\#white\\#AAAF\\#\\#\\#\\#");
  EXPECT_EQ(Ring(l), "");
  // A second header line turns the move under the cursor into a header-kind node.
  l.AddLine(Move(1));
  l.AddLine("OOAFagain");
  EXPECT_EQ(Ring(l), "O5");
  EXPECT_EQ(l.Head->Next->Data, "again");
  // Any first letter but P and V reads as a header.
  l.AddLine("XYAAother");
  EXPECT_EQ(l.Head->Next->Data, "other");
}

TEST(GiboList, Placement) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string ring;
    std::string current;  // "kind:seq" of the cursor
  };
  const std::vector<Case> cases = {
      {"moves in order", {Move(1), Move(2), Move(3)}, "P1 P2 P3", "P3"},
      {"commentary on the cursor's move", {Move(1), Move(2), Move(3), Note(3)}, "P1 P2 P3 V3", "V3"},
      {"commentary numbered one past the cursor", {Move(1), Move(2), Move(3), Note(4)}, "P1 P2 P3 V4", "P3"},
      {"move after a slow-path commentary", {Move(1), Note(2), Move(2)}, "P1 P2 V2", "P2"},
      {"commentary after another of its number", {Move(1), Note(1), Note(1)}, "P1 V1 V1", "V1"},
      {"commentary behind the cursor goes after every node not larger",
       {Move(1), Move(2), Note(2), Move(3), Move(4), Note(2, "late")},
       "P1 P2 V2 V2 P3 P4",
       "P4"},
      {"number below the first node goes after the first node", {Move(5), Move(2)}, "P5 P2", "P2"},
      {"gap in the moves", {Move(1), Move(4), Move(2)}, "P1 P2 P4", "P2"},
      {"move numbered like a commentary before it", {Move(1), Note(3), Move(3)}, "P1 V3 P3", "P3"},
  };
  for (const Case& c : cases) {
    TGiboList l;
    for (const std::string& line : c.lines) l.AddLine(line);
    EXPECT_EQ(Ring(l), c.ring) << c.name;
    std::string cur = (l.Current->Kind == kMoveNode ? "P" : "V") + std::to_string(l.Current->Seq);
    EXPECT_EQ(cur, c.current) << c.name;
  }
}

TEST(GiboList, ShortAndMalformedLinesAreDropped) {
  const std::vector<std::string> bad = {"", "P", "PM", "PMA", "VHA", "OOA", "PMAC", "PMACB", "PMACBD"};
  for (const std::string& line : bad) {
    TGiboList l;
    l.AddLine("OOAAhead");
    l.AddLine(Move(1));
    l.AddLine(line);
    EXPECT_EQ(Ring(l), "P1") << '"' << line << '"';
    EXPECT_EQ(l.Head->Data, "head") << '"' << line << '"';
  }
  // The shortest lines that carry what a reader takes are kept.
  TGiboList l;
  l.AddLine("PMABBDD");
  l.AddLine("VHAB");
  l.AddLine("OOAA");
  // The commentary under the cursor took the header line.
  EXPECT_EQ(Ring(l), "P1 O0");
}

TEST(GiboList, ForwardAndBackStepsAtBothEnds) {
  TGiboList l;
  l.AddLine("OOAAhead");
  l.AddLine(Move(1, 'D', 'Q'));
  l.AddLine(Note(1, "one"));
  l.AddLine(Move(2, 'A', 'A'));  // a pass
  l.AddLine(Move(3, 'Q', 'C'));
  l.Current = l.Head;

  ASSERT_TRUE(l.StepForward());
  EXPECT_EQ(l.StepKind, 1);
  EXPECT_EQ(l.Col, 3);
  EXPECT_EQ(l.Row, 16);
  ASSERT_TRUE(l.StepForward());
  EXPECT_EQ(l.StepKind, 2);
  EXPECT_EQ(l.StepText, "ABAA\\#one");
  ASSERT_TRUE(l.StepForward());
  EXPECT_EQ(l.StepKind, 1);
  EXPECT_EQ(l.Col, 0);
  EXPECT_EQ(l.Row, 0);
  ASSERT_TRUE(l.StepForward());
  EXPECT_EQ(l.Col, 16);
  EXPECT_EQ(l.Row, 2);
  EXPECT_FALSE(l.StepForward());  // last node: nothing moves
  EXPECT_EQ(l.Current->Seq, 3);

  EXPECT_TRUE(l.StepBack());  // onto move 2 from move 3
  EXPECT_EQ(l.Current->Seq, 2);
  EXPECT_TRUE(l.StepBack());  // onto the commentary
  EXPECT_EQ(l.StepKind, 2);
  EXPECT_FALSE(l.StepBack());  // from a commentary onto its move: the position stays
  EXPECT_EQ(l.StepKind, 1);
  EXPECT_EQ(l.Current, l.Head->Next);
  EXPECT_FALSE(l.StepBack());  // the first node is the back end
  EXPECT_EQ(l.Current, l.Head->Next);
}

TEST(GiboList, MoveStepsSkipCommentaries) {
  TGiboList l;
  l.AddLine(Move(1, 'C', 'C'));
  l.AddLine(Note(1));
  l.AddLine(Note(1));
  l.AddLine(Move(2, 'E', 'E'));
  l.AddLine(Note(2));
  l.AddLine(Note(3));
  l.Current = l.Head;

  ASSERT_TRUE(l.NextMove());
  EXPECT_EQ(l.Col, 2);
  ASSERT_TRUE(l.NextMove());
  EXPECT_EQ(l.Col, 4);
  EXPECT_EQ(l.Current->Seq, 2);
  // Only commentaries remain: the cursor goes to the last node.
  EXPECT_FALSE(l.NextMove());
  EXPECT_EQ(l.Current, l.Head->Prev);
  EXPECT_FALSE(l.NextMove());

  ASSERT_TRUE(l.PrevMove());
  EXPECT_EQ(l.Current->Seq, 2);
  ASSERT_TRUE(l.PrevMove());
  EXPECT_EQ(l.Current->Seq, 1);
  EXPECT_FALSE(l.PrevMove());  // the first node
  EXPECT_EQ(l.Current, l.Head->Next);

  // A list that starts with commentaries: the back steps stop on the first node.
  TGiboList c;
  c.AddLine(Note(2));
  c.AddLine(Note(2));
  c.AddLine(Move(3));
  EXPECT_EQ(Ring(c), "V2 V2 P3");
  EXPECT_FALSE(c.PrevMove());
  EXPECT_EQ(c.Current, c.Head->Next);
}

TEST(GiboList, FindMove) {
  TGiboList l;
  l.AddLine(Move(1, 'D', 'D'));
  l.AddLine(Move(2, 'Q', 'P'));
  l.AddLine(Note(2));
  l.AddLine(Note(3));  // a commentary numbered 3 without a move 3
  l.AddLine(Move(4, 'A', 'A'));
  TGoNode* cur = l.Current;

  ASSERT_TRUE(l.FindMove(2));
  EXPECT_EQ(l.Col, 16);
  EXPECT_EQ(l.Row, 15);
  ASSERT_TRUE(l.FindMove(4));
  EXPECT_EQ(l.Col, 0);
  EXPECT_EQ(l.Row, 0);
  EXPECT_FALSE(l.FindMove(3));
  EXPECT_FALSE(l.FindMove(5));
  EXPECT_FALSE(l.FindMove(0));  // the header is no move
  EXPECT_EQ(l.Current, cur);
}

TEST(GiboList, DeleteCurrent) {
  TGiboList l;
  l.AddLine(Move(1));
  l.AddLine(Move(2));
  l.AddLine(Move(3));
  l.DeleteCurrent();  // the last node: the cursor goes back
  EXPECT_EQ(Ring(l), "P1 P2");
  EXPECT_EQ(l.Current->Seq, 2);
  l.Current = l.Head->Next;
  l.DeleteCurrent();  // any other: the cursor goes on
  EXPECT_EQ(Ring(l), "P2");
  EXPECT_EQ(l.Current->Seq, 2);
  l.DeleteCurrent();  // the only node: back to the header
  EXPECT_EQ(Ring(l), "");
  EXPECT_EQ(l.Current, l.Head);
  l.DeleteCurrent();
  EXPECT_EQ(l.Current, l.Head);
}

namespace {

// The placement rule word for word, on a plain ring of indexes (0 the header),
// to hold the list's faster placement against.
struct RefList {
  struct N {
    char kind;
    int seq;
    std::string data;
    int prev, next;
  };
  std::vector<N> n{{'O', 0, "", 0, 0}};
  int current = 0;
  void After(int at, N node) {
    node.prev = at;
    node.next = n[at].next;
    n.push_back(node);
    int id = int(n.size()) - 1;
    n[n[at].next].prev = id;
    n[at].next = id;
  }
  void Add(const std::string& line) {
    if (line.size() < 4) return;
    int seq = (line[2] - 'A') * 26 + (line[3] - 'A');
    std::string rest = line.substr(4);
    char k = line[0] == 'P' ? 'P' : line[0] == 'V' ? 'V' : 'O';
    if (k == 'O') {
      n[current].kind = 'O';
      n[current].seq = seq;
      n[current].data = rest;
      return;
    }
    if (k == 'P' && rest.size() < 3) return;
    N node{k, seq, rest, -1, -1};
    if ((k == 'V' && n[current].seq == seq) || (k == 'P' && n[current].seq + 1 == seq)) {
      After(current, node);
      current = int(n.size()) - 1;
      return;
    }
    int at = current;
    while (seq < n[at].seq && at != n[0].next) at = n[at].prev;
    while (n[at].next != 0 && seq >= n[n[at].next].seq) at = n[at].next;
    After(at, node);
    if (k == 'P') current = int(n.size()) - 1;
  }
  std::string Ring() const {
    std::string out;
    for (int i = n[0].next; i != 0; i = n[i].next) out += std::string(1, n[i].kind) + std::to_string(n[i].seq) + n[i].data + ' ';
    return out;
  }
  int CurrentPos() const {
    int pos = 0;
    for (int i = 0; i != current; i = n[i].next) ++pos;
    return pos;
  }
};

std::string FullRing(const TGiboList& l) {
  std::string out;
  for (const TGoNode* p = l.Head->Next; p != l.Head; p = p->Next)
    out += std::string(1, p->Kind == kMoveNode ? 'P' : p->Kind == kCommentaryNode ? 'V' : 'O') + std::to_string(p->Seq) + p->Data + ' ';
  return out;
}

int CurrentPos(const TGiboList& l) {
  int pos = 0;
  for (const TGoNode* p = l.Head; p != l.Current; p = p->Next) ++pos;
  return pos;
}

}  // namespace

// Runs of commentaries, out-of-order numbers, header lines and a cursor moved
// by hand between lines: every line lands where the walk puts it.
TEST(GiboList, PlacementMatchesTheWalkLineForLine) {
  for (unsigned seed : {1u, 2u, 3u, 7u, 27u}) {
    std::mt19937 rng(seed);
    TGiboList l;
    RefList ref;
    for (int step = 0; step < 3000; ++step) {
      const int r = int(rng() % 20);
      if (r == 0 && ref.n.size() > 1) {
        // The cursor put on some node, as the window's steps do.
        int pos = int(rng() % ref.n.size());
        int i = 0;
        TGoNode* p = l.Head;
        for (int k = 0; k < pos; ++k) {
          i = ref.n[i].next;
          p = p->Next;
        }
        ref.current = i;
        l.Current = p;
        continue;
      }
      const int seq = int(rng() % 8);
      std::string line = r < 8 ? "VH" : r < 18 ? "PM" : "OO";
      // Runs: mostly the same number as the line before.
      line += static_cast<char>('A' + seq / 26);
      line += static_cast<char>('A' + seq % 26);
      line += "BDDD" + std::to_string(step);
      l.AddLine(line);
      ref.Add(line);
      ASSERT_EQ(FullRing(l), ref.Ring()) << "seed " << seed << " step " << step << " " << line;
      ASSERT_EQ(CurrentPos(l), ref.CurrentPos()) << "seed " << seed << " step " << step;
    }
  }
}

// The case that used to walk over every commentary placed before it.
TEST(GiboList, ManyCommentariesAfterAMoveOfAnotherNumber) {
  TGiboList l;
  l.AddLine(Move(1));
  l.AddLine(Move(2));
  l.AddLine(Move(3));
  for (int i = 0; i < 80000; ++i) l.AddLine(Note(4, std::to_string(i)));
  l.AddLine(Note(1, "early"));
  EXPECT_EQ(l.Current->Seq, 3);
  // In arrival order after move 3, and the early one after move 1.
  const TGoNode* p = l.Head->Next;
  EXPECT_EQ(p->Seq, 1);
  EXPECT_EQ(p->Next->Kind, kCommentaryNode);
  p = l.Current->Next;
  for (int i = 0; i < 80000; ++i, p = p->Next) ASSERT_EQ(p->Data, "AA\\#" + std::to_string(i)) << i;
  EXPECT_EQ(p, l.Head);
}
