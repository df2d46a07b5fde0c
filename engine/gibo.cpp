/*
 * Keeps a game record as a ring of lines hung on a fixed header node, in line-number order as
 * AddLine places them, with a cursor. AddLine splices each line in near the cursor and moves the
 * cursor onto moves, so a file read in order loads with one step per line. Header lines fill the
 * node under the cursor instead of adding one. The step methods move the cursor and leave their
 * result in Col and Row for a move, or in StepKind and StepText for any node, which the owner
 * reads after each call.
 */
#include "engine/gibo.h"

#include "engine/codes.h"

namespace bax {
namespace {

// Splices n between at and its successor; the ring never holds a null link, so no check is needed.
void InsertAfter(TGoNode* at, TGoNode* n) {
  n->Prev = at;
  n->Next = at->Next;
  at->Next->Prev = n;
  at->Next = n;
}

// Zero when the data is too short to hold letter i.
int DataLetter(const TGoNode* n, size_t i) {
  return i < n->Data.size() ? LetterToInt(std::string_view(n->Data).substr(i)) : 0;
}

}  // namespace

// Head linked to itself is the empty ring, and the stop mark of every walk.
TGiboList::TGiboList() : Head(new TGoNode), Current(Head) {
  Head->Prev = Head;
  Head->Next = Head;
}

TGiboList::~TGiboList() {
  TGoNode* n = Head->Next;
  while (n != Head) {
    TGoNode* next = n->Next;
    delete n;
    n = next;
  }
  delete Head;
}

void TGiboList::AddLine(std::string_view Line) {
  // Kind and number are read without further checks, so a line too short to hold
  // them carries nothing to place.
  if (Line.size() < 4) return;
  const bool memo = memo_valid_;
  memo_valid_ = false;
  const int seq = Code2ToInt(Line.substr(2, 2));
  const std::string_view rest = Line.substr(4);
  const uint8_t k = Line[0] == 'P' ? kMoveNode : Line[0] == 'V' ? kCommentaryNode : kHeaderNode;

  // A header line adds no node: it overwrites the node under the cursor, which on a fresh list is
  // Head.
  if (k == kHeaderNode) {
    Current->Kind = kHeaderNode;
    Current->Seq = seq;
    Current->Data = rest;
    return;
  }
  // Every reader of a move takes its second and third data letters.
  if (k == kMoveNode && rest.size() < 3) return;

  auto* n = new TGoNode;
  n->Kind = k;
  n->Seq = seq;
  n->Data = rest;

  // E.g. with the cursor on move 5, move 6 or commentary 5 goes straight after it and becomes the
  // cursor.
  bool fast = (k == kCommentaryNode && Current->Seq == seq) ||
              (k == kMoveNode && Current->Seq + 1 == seq);
  if (fast) {
    InsertAfter(Current, n);
    Current = n;
    return;
  }
  // Otherwise walk back until a node numbered no higher than seq or the first node, then forward
  // past every node numbered at most seq, so equal numbers keep arrival order; a repeated
  // commentary skips the walk through the memo.
  TGoNode* at = Current;
  if (k == kCommentaryNode && memo && memo_current_ == Current && memo_seq_ == seq) {
    at = memo_at_;
  } else {
    while (seq < at->Seq && at != Head->Next) at = at->Prev;
    while (at->Next != Head && seq >= at->Next->Seq) at = at->Next;
  }
  InsertAfter(at, n);
  // A commentary leaves the cursor on its move, so the next commentary of that number misses the
  // fast path and takes the memo.
  if (k == kMoveNode) {
    Current = n;
  } else {
    memo_valid_ = true;
    memo_current_ = Current;
    memo_seq_ = seq;
    memo_at_ = n;
  }
}

void TGiboList::TakeMove(const TGoNode* n) {
  StepKind = 1;
  Col = DataLetter(n, 1);
  Row = DataLetter(n, 2);
}

void TGiboList::TakeText(const TGoNode* n) {
  StepKind = 2;
  StepText = IntToCode2(n->Seq) + n->Data;
}

// Skips commentaries; when no move follows, the cursor still ends on the last node and false is
// returned.
bool TGiboList::NextMove() {
  if (Current->Next == Head) return false;
  do {
    Current = Current->Next;
    if (Current->Kind == kMoveNode) {
      Col = DataLetter(Current, 1);
      Row = DataLetter(Current, 2);
      return true;
    }
  } while (Current->Next != Head);
  return false;
}

// Never steps onto Head; when no earlier move exists, the cursor rests on the first node and false
// is returned.
bool TGiboList::PrevMove() {
  if (Current == Head || Current->Prev == Head) return false;
  do {
    Current = Current->Prev;
    if (Current->Kind == kMoveNode) {
      Col = DataLetter(Current, 1);
      Row = DataLetter(Current, 2);
      return true;
    }
  } while (Current->Prev != Head);
  return false;
}

bool TGiboList::StepForward() {
  if (Current->Next == Head) return false;
  Current = Current->Next;
  if (Current->Kind == kMoveNode)
    TakeMove(Current);
  else
    TakeText(Current);
  return true;
}

bool TGiboList::StepBack() {
  if (Current == Head || Current->Prev == Head) return false;
  Current = Current->Prev;
  if (Current->Kind == kMoveNode) {
    TakeMove(Current);
    // Back from a commentary onto its own move: the position stays as it was.
    return Current->Next->Kind != kCommentaryNode;
  }
  TakeText(Current);
  return true;
}

bool TGiboList::FindMove(int N) {
  const TGoNode* n = Head;
  while (n->Seq < N && n->Next != Head) n = n->Next;
  // Only a move line carries a point; a commentary or the header numbered N does not.
  while (n->Seq == N && n->Kind != kMoveNode && n->Next != Head) n = n->Next;
  if (n->Seq != N || n->Kind != kMoveNode) return false;
  Col = DataLetter(n, 1);
  Row = DataLetter(n, 2);
  return true;
}

void TGiboList::DeleteCurrent() {
  if (Current == Head) return;
  TGoNode* n = Current;
  n->Prev->Next = n->Next;
  n->Next->Prev = n->Prev;
  // The cursor moves to the next node, or to the previous one when the last node was removed.
  Current = n->Next != Head ? n->Next : n->Prev;
  delete n;
}

}  // namespace bax
