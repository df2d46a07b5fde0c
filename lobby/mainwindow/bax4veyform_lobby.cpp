// The main window's share of the lobby that the connection needs: the set-up on
// the login reply, the room list's start and end, the model's packets, the
// counts, buttons and the profile dialog.
#include <QLabel>
#include <QToolButton>
#include <unordered_set>
#include <utility>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "lobby/lists/ownerlist.h"
#include "waitroom/lobbytext.h"
#include "lobby/dialogs/profiledialog.h"
#include "platform/codec.h"

namespace bax {

namespace {

// The tool buttons exist once the form is created; a form used without its
// widgets (the dispatcher's tests) skips them.
void Enable(QToolButton* b, bool on) {
  if (b) b->setEnabled(on);
}

// A user record and a member-list entry carry the same fields.
template <typename R>
TUserData FromUser(const R& r) {
  TUserData d;
  d.Index = r.UserIndex;
  d.ConnNo = r.ConnNo;
  d.InviteFlag = r.InviteFlag;
  d.RecordFlag = r.RecordFlag;
  d.Level = r.Level;
  d.PlayState = r.PlayState;
  d.UserId = r.UserId;
  d.NickName = r.NickName;
  return d;
}

std::string Pad(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

std::string Place(int room) { return room == 0 ? Kr("대기실") : std::to_string(room) + Kr(" 번 방"); }

TRoomData FromRoom(const TGSRoomInfo& r) {
  TRoomData d;
  d.Room = r.Room;
  d.State = r.State;
  d.Player1 = r.Player1;
  d.Player2 = r.Player2;
  d.Owner = r.Owner;
  d.Members = r.Members;
  d.Title = r.Title;
  return d;
}

}  // namespace

void TBax4VeyForm::LoginAccepted(const TGSLoginOk& reply) {
  if (reply.Capacity == 0) {
    // No table could hold anyone: the login is refused as if the server had
    // sent the client away.
    session_->Conn().LeaveRequested = true;
    if (GameSocket() && GameSocket()->IsOpen()) GameSocket()->Close();
    return;
  }
  // What waited for a sender of an earlier login has no sender in this one.
  HeldTexts.Clear();
  MakeLobbyWidgets();
  if (!LobbyManager) {
    LobbyManager = new TCManager(reply.Capacity);
    LobbyManager->OnMemberChange = [this](TCManager*, TChange kind, int user) { ManagerMemberChange(kind, user); };
    LobbyManager->OnUserChange = [this](TCManager*, TChange kind, int user) { ManagerUserChange(kind, user); };
    LobbyManager->OnRoomChange = [this](TCManager*, TChange kind, int room) { ManagerRoomChange(kind, room); };
    SetListColors(DefaultListColors());
    if (SlotLBox && UserLBox) {
      SlotView = std::make_unique<TSlotView>(RInfoPanel, LobbyManager, SlotLBox, SIHeader);
      SlotView->OnRoomAction = [this](TSlotView*, TRoomAction kind, int room) { SlotViewAction(kind, room); };
      UserView = std::make_unique<TUserView>(UIPanel, LobbyManager, UserLBox, UIHeader);
      UserView->OnUserAction = [this](TUserView*, TUserAction tag, int user) { UserViewAction(tag, user); };
      if (feed_depth_ > 0) HoldViews(true);
    }
  }
  LobbyManager->OwnIndex = reply.OwnIndex;
  LobbyManager->OwnConnNo = reply.OwnConnNo;
  LobbyManager->OwnId = MyId;
  LobbyManager->OwnNick = MyNick;
  LobbyManager->OwnLevelText = MyGradeText;
  // A line typed before the room list goes nowhere rather than as a memo to
  // whoever holds index 0.
  ChatMemoTarget = -1;
}

void TBax4VeyForm::ResetRoomList() {
  if (!LobbyManager) return;
  Enable(sbRoom, false);
  if (SlotLBox) SlotLBox->Clear();
  LobbyComplete = false;
}

void TBax4VeyForm::LobbyReady() {
  TCManager* m = LobbyManager;
  if (!m) return;
  RecentIndex = 0;
  MuteList.clear();
  Enable(sbRoom, true);
  LobbyComplete = true;
  LoggedIn = true;
  RoomUsersShown = false;
  ChatMemoTarget = -1;
  ShowRoomGlyphs();
  // A server repeating the end of its room list gets the lists rebuilt once a
  // slice: the first end is drawn at once, the rest at the slice's end.
  if (feed_depth_ > 0 && lobby_ready_drawn_) {
    ViewsChanged(kViewLobbyReady);
    return;
  }
  lobby_ready_drawn_ = feed_depth_ > 0;
  LobbyReadyViews();
  ViewsChanged(kViewLists);
}

void TBax4VeyForm::LobbyReadyViews() {
  TCManager* m = LobbyManager;
  if (!m) return;
  if (SlotView) SlotView->RebuildRooms();
  if (UserView) UserView->ShowMembers(-1);
  // Drawn at once, not at the slice's end: the partner line below needs the recount.
  UpdateCounts(1);
  UpdateCounts(4);
  const std::string& partner = FriendsInfo.lpartner;
  if (!partner.empty()) {
    std::string a, b, c, d;
    if (LastPartnerIndex < 0 || !m->IsUser(LastPartnerIndex)) {
      a = Pad(partner, 8);
      b = std::string(10, ' ');
      c = std::string(3, ' ');
      d = Kr("접속 안함");
    } else {
      const TUserNode& u = m->Users[LastPartnerIndex];
      a = Pad(u.NickName, 8);
      b = Pad("(" + u.UserId + ")", 10);
      c = u.LevelText;
      d = Place(u.Room);
    }
    TerminalLine("   ### " + LobbyText::Format(Kr("최근대국 :: %s%s %s 님 >> %s"), {a, b, c, d}), true);
  }
}

void TBax4VeyForm::BeginFeed() {
  if (feed_depth_++ == 0) {
    lobby_ready_drawn_ = false;
    HoldViews(true);
  }
}

void TBax4VeyForm::HoldViews(bool hold) {
  if (SlotView) SlotView->HoldPainting(hold);
  if (UserView) UserView->HoldPainting(hold);
}

void TBax4VeyForm::ViewsChanged(unsigned what) {
  ViewsDue |= what;
  if (feed_depth_ == 0) DrawViews();
}

void TBax4VeyForm::DrawViews() {
  // What the drawing itself changes (a rebuilt list renews the rooms' texts) is
  // gathered and drawn in this same pass, not one change at a time.
  ++feed_depth_;
  unsigned due = ViewsDue;
  ViewsDue = 0;
  if (due & kViewLobbyReady) {
    LobbyReadyViews();
    due |= kViewLists;
  }
  HoldViews(false);
  due |= ViewsDue;
  ViewsDue = 0;
  if (due) {
    ++ViewDraws;
    if ((due & kViewPlace) && LobbyManager) {
      int r = LobbyManager->OwnRoom;
      if (r == 0)
        SetStatusText(11, Kr("대기실"));
      else if (LobbyManager->IsRoom(r))
        SetStatusText(11, std::to_string(r) + Kr(" 번 방(") + std::to_string(LobbyManager->Rooms[r].Members) + Kr(" 명)"));
      UpdateButtons();
    }
    if (due & (kViewCounts | kViewFriendText)) UpdateCounts(due & kViewFriendText ? 2 : 1);
    if (due & kViewFriends) UpdateCounts(4);
    if ((due & kViewLists) && DrawLists) DrawLists();
  }
  --feed_depth_;
  // Drawing raises no more than texts and counts already drawn; anything else
  // waits for the next change.
  ViewsDue &= ~(kViewCounts | kViewLobby | kViewLists);
}

void TBax4VeyForm::HandleUserIn(const TGSUserInfo& rec) {
  if (LobbyManager) LobbyManager->AddUser(FromUser(rec));
}
void TBax4VeyForm::HandleUserMove(uint16_t user, uint16_t room) {
  if (LobbyManager) LobbyManager->MoveUserTo(user, room);
}
void TBax4VeyForm::HandleUserOut(uint16_t user) {
  if (LobbyManager) LobbyManager->RemoveUser(user);
}
void TBax4VeyForm::HandleRoomOpened(const TGSRoomInfo& rec) {
  if (LobbyManager) LobbyManager->OpenRoom(FromRoom(rec));
}
void TBax4VeyForm::HandleRoomTitle(const TGSRoomInfo& rec) {
  if (LobbyManager) LobbyManager->SetRoomTitle(FromRoom(rec));
}
void TBax4VeyForm::HandleRoomsBegin() {
  if (!LobbyManager) return;
  LobbyManager->ClearRooms();
  ResetRoomList();
}
void TBax4VeyForm::HandleRoomEntry(const TGSRoomInfo& rec) {
  if (LobbyManager) LobbyManager->LoadRoom(FromRoom(rec));
}
void TBax4VeyForm::HandleRoomMembers(const TGSRoomMembers& rec) {
  if (!LobbyManager) return;
  std::vector<TUserData> entries;
  for (const TGSMemberEntry& e : rec.Entries) entries.push_back(FromUser(e));
  LobbyManager->LoadRoomMembers(rec.Room, entries);
}
void TBax4VeyForm::HandleProfile(const TGSProfile& rec) {
  if (LobbyManager) LobbyManager->UpdateUser(rec.UserIndex, rec.InviteFlag, rec.RecordFlag, rec.Level);
}
void TBax4VeyForm::HandleInviteFlag(const TGSInviteFlag& rec) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(rec.UserIndex)) return;
  const uint8_t before = m->Users[rec.UserIndex].InviteFlag;
  m->SetUserFlag(rec.UserIndex, rec.InviteFlag);
  // The model tells nobody of this change, yet the lists show the flag: a grey
  // row, and the users free to play leave out those who refuse invitations.
  if (m->Users[rec.UserIndex].InviteFlag == before) return;
  ManagerMemberChange(TChange::Changed, rec.UserIndex);
  ManagerUserChange(TChange::Changed, rec.UserIndex);
}
void TBax4VeyForm::HandlePairRoom(const TGSPairRoom& rec) {
  if (LobbyManager) LobbyManager->OpenPairRoom(rec.Room, rec.UserA, rec.UserB, rec.Title);
}
void TBax4VeyForm::HandleGameStart(uint16_t userA, uint16_t userB) {
  if (LobbyManager) LobbyManager->GameStarted(userA, userB);
}
void TBax4VeyForm::HandleGameEnd(uint16_t user) {
  if (LobbyManager) LobbyManager->GameEnded(user);
}
void TBax4VeyForm::HandleReviewStart(uint16_t user) {
  if (LobbyManager) LobbyManager->ReviewStarted(user);
}
void TBax4VeyForm::HandleReviewEnd(uint16_t user) {
  if (LobbyManager) LobbyManager->ReviewEnded(user);
}

void TBax4VeyForm::UpdateButtons() {
  Enable(sbMyRI, Connected);
  Enable(sbFind, Connected);
  Enable(sbVGibo, true);
  Enable(sbVGame, false);
  Enable(sbStudy, false);
  TCManager* m = LobbyManager;
  if (Connected && m && m->IsRoom(m->OwnRoom)) {
    int state = m->Rooms[m->OwnRoom].State;
    bool notHost = MultiHostId != MyId;
    Enable(sbVGibo, notHost && state <= kRoomLobby);
    Enable(sbStudy, notHost && state == kRoomPlain);
    Enable(sbVGame, notHost && state > kRoomLobby && !GameWindowOpen);
  }
}

void TBax4VeyForm::UpdateCounts(int what) {
  TCManager* m = LobbyManager;
  bool live = m && Connected;
  if (what <= 2) {
    int rooms = 0;
    int64_t users = 0;
    if (live) {
      rooms = LobbyManager->OccupiedRooms();
      users = LobbyManager->MemberTotal();
    }
    SetStatusText(10, LobbyText::Format(Kr("방 %s 개(%s 명)"), {std::to_string(rooms), std::to_string(users)}));
  }
  if (what <= 1) return;
  if (!live) {
    SetStatusText(12, Kr("친구(0/0)"));
    return;
  }
  if (what >= 4) {
    LastPartnerIndex = -1;
    FriendsOnline = 0;
    int n = std::clamp(FriendsInfo.nfriends, 0, kMaxFriends);
    std::unordered_set<std::string> friends;
    for (int f = 1; f <= n; ++f) friends.insert(FriendsInfo.friends[f].id);
    const std::string& partner = FriendsInfo.lpartner;
    // One walk over the rooms' members, each looked up once.
    if (!friends.empty() || !partner.empty())
      for (int r = 0; r < m->RoomCount; ++r) {
        if (std::as_const(*m).Rooms[r].Members <= 0) continue;
        for (int u : m->RoomMembers(r)) {
          const TUserNode& nd = std::as_const(*m).Users[u];
          if (friends.count(nd.UserId)) {
            ++FriendsOnline;
            if (what == 4)
              TerminalLine("   ### " + LobbyText::Format(Kr("친구정보 :: %s%s %s 님 >> %s"),
                                                          {Pad(nd.NickName, 8), Pad("(" + nd.UserId + ")", 10), nd.LevelText, Place(r)}),
                           false);
          }
          if (!partner.empty() && nd.UserId == partner) LastPartnerIndex = u;
        }
      }
  }
  SetStatusText(12, LobbyText::Format(Kr("친구(%s/%s)"), {std::to_string(FriendsOnline), std::to_string(FriendsInfo.nfriends)}));
}

void TBax4VeyForm::ProfileDialog() {
  TMyInfoForm f(this);
  if (platform::CurrentUi().Exec(f, "MyInfoForm") != platform::kMrOk) return;
  if (!Connected || !LobbyManager) return;
  TGSProfile p;
  p.UserIndex = LobbyManager->OwnIndex;
  p.ConnNo = LobbyManager->OwnConnNo;
  p.InviteFlag = LoginInfo.inviteon ? kInviteAccepted : kInviteRefused;
  p.RecordFlag = LoginInfo.profile ? kRecordOpen : kRecordClosed;
  p.Level = static_cast<uint8_t>(LoginInfo.golevel);
  LobbyManager->OwnLevelText = GradeText(false, LoginInfo.golevel);
  SendRecord(p);
  UpdateCounts(5);
}

}  // namespace bax
