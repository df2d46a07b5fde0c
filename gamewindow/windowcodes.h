// The game window's modes, button layouts, commands and navigation codes, as
// the window and the game channel that drives it name them. Widget-free.
#pragma once

#include <cstdint>

namespace bax {

// What the window shows and what its board and buttons do.
enum class TWindowMode : uint8_t {
  Live = 0,               // the game the channel drives
  WritingCommentary = 1,  // a commentary being written (a sub-mode)
  ViewingCommentary = 2,  // a commentary on view (a sub-mode)
  RecordView = 3,
  Review = 5,  // a shared review
  Study = 8,   // the live game stepped on the window's own board
};

// Which commands the buttons carry (TBaxGoMainForm::SetLayout).
enum class TButtonLayout : uint8_t {
  None = 0,  // the buttons are only arranged again
  Player = 1,
  Watcher = 2,
  WritingCommentary = 3,
  ViewingCommentary = 4,
  RecordView = 5,
  Review = 6,
  Study = 7,
};

// A command button's command; its caption and toggle partner are in the
// window's command table. The numbers are the table's order.
enum class TWindowCommand : uint8_t {
  None = 0,
  Commentary = 1,        // 참고 해설
  Analyse = 2,           // 형세 분석
  SaveRecord = 3,        // 기보 저장
  ShowNumbers = 4,       // 수순 표시
  HideNumbers = 5,       // 수순 지움
  AskUndo = 6,           // 물림 요청
  BlockChat = 7,         // 대화 차단
  AllowChat = 8,         // 대화 허용
  Pass = 9,              // 순서 넘김
  Resign = 10,           // 불계 선언
  AskCount = 11,         // 계가 요청
  AskSuspend = 12,       // 중단 요청
  EndWatching = 13,      // 관전 마침
  LeaveRoom = 14,        // 퇴실 하기
  MarkLetters = 15,      // 표시 하기
  EndLetters = 16,       // 표시 마침
  CancelWriting = 17,    // 작성 취소
  FinishWriting = 18,    // 작성 마침
  AutoPlay = 19,         // 자동 진행
  ExtendCommentary = 20, // 추가 작성
  DeleteCommentary = 21, // 해설 삭제
  EndView = 22,          // 보기 마침
  OtherSettings = 23,    // 기타 설정
  PrintRecord = 24,      // 기보 인쇄
  EndDeadMarking = 25,   // 지정 마침
  ManualPlay = 26,       // 수동 진행
  EndMarking = 27,       // 지정 마침 (placed by no layout)
  Synchronous = 28,      // 동시 진행
  Independent = 29,      // 자율 진행
  CheckMembers = 30,     // 참여 확인
  EndReview = 31,        // 복기 마침
  ClearBoard = 32,       // 판 치우기
  WatchState = 33,       // 관전 상태
  EndStudy = 34,         // 검토 마침
};

// Navigation: the six buttons' codes (their tags), and the code the window
// sends when a record view or a shared review has just ended.
enum class TNavigation : uint8_t {
  ViewEnded = 2,
  First = 10,
  BackSteps = 11,  // back StepCount moves
  BackOne = 12,
  ForwardOne = 13,
  ForwardSteps = 14,  // forward StepCount moves
  Last = 15,
};

// What the window's OnSendText carries.
enum class TSendKind : uint8_t {
  Chat = 0,               // a typed line or a status-bar macro
  Commentary = 1,         // a commentary finished in the live game or a study
  ReviewCommentary = 2,   // record name, "\#" and the body, in a shared review
  CheckMembers = 3,       // review command 30
  ReviewPosition = 4,     // the review leader's position, two letters
  ReviewEnded = 5,        // the user ended the shared review
};

}  // namespace bax
