// The main window's share of the two lists: the model's events, the own room's
// change, the views' actions, room requests, invitations and the friend toggle.
#include <QToolButton>

#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "foundation/editpanel.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "waitroom/cmanager.h"
#include "lobby/lists/lobbylists.h"
#include "waitroom/lobbytext.h"
#include "lobby/lists/ownerlist.h"
#include "lobby/dialogs/searchform.h"

namespace bax {

namespace {

std::string Pad(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

void SaveFriends() {
  if (BaxStatus) BaxStatus->ReadWriteSection(kFriendsInfo, kWriteSection, false);
}

// The invitation of user `index` from the own user, into the own room.
TGSInvite Invitation(const TCManager& m, uint16_t code, int index) {
  TGSInvite r;
  r.Code = code;
  r.InviterIndex = m.OwnIndex;
  r.InviterConnNo = m.OwnConnNo;
  r.InviteeIndex = uint16_t(index);
  r.InviteeConnNo = m.Users[index].ConnNo;
  r.InviterRoom = uint16_t(std::max(0, m.OwnRoom));
  return r;
}

}  // namespace

void TBax4VeyForm::LobbyTearDown() {
  // The memo windows mute through the model as they hide, and the views read it:
  // both go before the model.
  HideMemoWindows();
  SlotView.reset();
  UserView.reset();
  delete LobbyManager;
  LobbyManager = nullptr;
  if (SearchBox) SearchBox->UserChanged(-1);
  if (SlotLBox) SlotLBox->Clear();
  if (UserLBox) UserLBox->Clear();
}

void TBax4VeyForm::ManagerMemberChange(TChange kind, int user) {
  TCManager* m = LobbyManager;
  if (!m) return;
  if (user == m->OwnIndex && kind == TChange::Added) {
    MyRoomChanged();
    return;
  }
  if (m->OwnRoom > 0 && m->IsUser(user) && m->Users[user].Room == m->OwnRoom) {
    if (kind == TChange::Added) AnnounceMember(true, user);
    if (kind == TChange::Removed) AnnounceMember(false, user);
  }
  if (RoomUsersShown && UserView) UserView->MemberChanged(kind, user);
  if (SearchBox) SearchBox->UserChanged(user);
}

void TBax4VeyForm::ManagerUserChange(TChange kind, int user) {
  TCManager* m = LobbyManager;
  if (!m) return;
  if (!RoomUsersShown && UserView) UserView->WaitingUserChanged(kind, user);
  if (SearchBox) SearchBox->UserChanged(user);
  if (kind == TChange::Changed || !m->IsUser(user)) return;
  const TUserNode& u = m->Users[user];
  if (IsFriend(u.UserId)) {
    if (kind == TChange::Added) {
      ++FriendsOnline;
      TerminalLine("   ### " + LobbyText::Format(Kr("친구접속 :: %s%s %s 님 >> %s"),
                                                  {Pad(u.NickName, 8), Pad("(" + u.UserId + ")", 10), u.LevelText, Kr("대기실")}),
                   true);
    } else if (kind == TChange::Removed) {
      --FriendsOnline;
    }
  }
  if (kind == TChange::Removed) CloseMemoWindow(user);
  ViewsChanged(kViewCounts | kViewFriendText);
}

void TBax4VeyForm::ManagerRoomChange(TChange kind, int room) {
  TCManager* m = LobbyManager;
  if (!m) return;
  if (SlotView) SlotView->RoomChanged(kind, room);
  if (room == m->OwnRoom) UpdateButtons();
  // The user events come before the user is counted in a room: the room and
  // member count follows the rooms instead, or it would lag one change behind.
  // Drawn once a slice, as the counts stand at its end.
  ViewsChanged(kViewCounts);
}

void TBax4VeyForm::MyRoomChanged() {
  TCManager* m = LobbyManager;
  if (!m) return;
  MultiHostId.clear();
  ChatBlocked = false;
  AwaitingGameAnswer = false;
  EndGameWindowUse();
  int own = m->OwnRoom;
  if (own != 0 && m->IsRoom(own)) {
    const TSlotNode& r = m->Rooms[own];
    SetStatusText(11, std::to_string(own) + Kr(" 번 방(") + std::to_string(r.Members) + Kr(" 명)"));
    TerminalLine("### " + std::to_string(own) + Kr("번 방에 들어 왔습니다!"), true);
    if (r.State == kRoomMulti && m->IsUser(r.Owner)) SetMultiHost(m->Users[r.Owner].UserId);
    UpdateButtons();
    RoomUsersShown = true;
    ShowRoomGlyphs();
    if (SlotView) SlotView->SelectRoom(own, true);
  } else {
    UpdateButtons();
    TerminalLine(Kr("### 대기실 입니다!"), true);
    SetStatusText(11, Kr("대기실"));
    RoomUsersShown = false;
    ShowRoomGlyphs();
    if (UserView) UserView->ShowMembers(-1);
    if (SlotView) SlotView->SelectRoom(0, false);
  }
}

void TBax4VeyForm::SetMultiHost(const std::string& id) {
  MultiHostId = id;
  TerminalLine("   ### " + DescribeUser(id) + Kr("님의 다면기 지도대국방 입니다!"), true);
  UpdateButtons();
  if (LobbyManager && id == LobbyManager->OwnId) Channel().ReloadMultiGames();
}

void TBax4VeyForm::SlotViewAction(TRoomAction kind, int room) {
  if (kind == TRoomAction::ShowMembers) {
    RoomUsersShown = true;
    ShowRoomGlyphs();
    if (UserView) UserView->ShowMembers(room);
  } else if (kind == TRoomAction::Join) {
    RequestRoom(room);
  }
}

void TBax4VeyForm::RequestRoom(int room) {
  TCManager* m = LobbyManager;
  if (!m) return;
  // A room outside the table is no room: nothing goes to the server.
  if (room < 0 || room >= m->RoomCount || room > 0xFFFF) return;
  if (MultiHostId == m->OwnId && !MultiHostId.empty() && GameWindowOpen) return;
  // The room the user is in already (its row opened again, to take part in
  // what runs there): no change of room, so nothing of the game window ends.
  if (room == m->OwnRoom) return;
  EndGameWindowUse();
  AwaitingGameAnswer = false;
  SendRecord(TGSPair{GS_ROOM_JOIN, m->OwnIndex, uint16_t(room)});
}

void TBax4VeyForm::InviteOrRequest(int index) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(index) || m->Users[index].Room < 0) return;
  if (m->OwnRoom != 0 && m->Users[index].Room == m->OwnRoom) {
    SendGameRequest(index);
    return;
  }
  SendRecord(Invitation(*m, GS_INVITE_GAME, index));
}

void TBax4VeyForm::InviteToMyRoom(int index) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(index) || m->Users[index].Room < 0) return;
  if (m->OwnRoom == 0) {
    TerminalText(Kr("   ### 대기실에서 초대 하실 수 없습니다.") + "\r\n");
    return;
  }
  SendRecord(Invitation(*m, GS_INVITE_ROOM, index));
}

void TBax4VeyForm::UserViewAction(TUserAction tag, int user) {
  TCManager* m = LobbyManager;
  if (!m) return;
  if (m->IsUser(user) && m->Users[user].Room >= 0) {
    const TUserNode& u = m->Users[user];
    switch (tag) {
      case TUserAction::Play:
        if (!MultiHostId.empty() && MultiHostId != u.UserId)
          SendUserMessage(0, user, ">A<GRR>B<" + DescribeSelf());
        else
          InviteOrRequest(user);
        break;
      case TUserAction::Invite:
        InviteToMyRoom(user);
        break;
      case TUserAction::Stats:
        SendUserMessage(0, user, ">M<\\#" + m->OwnId + "\\#" + ">P<");
        break;
      case TUserAction::Memo:
        OpenMemoWindow(user);
        break;
      case TUserAction::Friend:
        ToggleFriend(user);
        break;
      default:
        break;
    }
  }
  if (ChatBox) ChatBox->InputEdit->setFocus();
}

void TBax4VeyForm::ToggleFriend(int user) {
  TCManager* m = LobbyManager;
  if (!m || !m->IsUser(user)) return;
  const TUserNode& u = m->Users[user];
  TFriendsInfo& f = FriendsInfo;
  int n = std::clamp(f.nfriends, 0, kMaxFriends);
  if (!IsFriend(u.UserId)) {
    if (n < kMaxFriends) {
      f.nfriends = n + 1;
      f.friends[n + 1] = TFriendRec{u.UserId, u.NickName, u.LevelText, 0, 0};
      ++FriendsOnline;
      UpdateCounts(3);
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      if (f.friends[i].id != u.UserId) continue;
      for (int j = i; j < n; ++j) f.friends[j] = f.friends[j + 1];
      f.friends[n] = TFriendRec{};
      f.nfriends = n - 1;
      --FriendsOnline;
      UpdateCounts(3);
      break;
    }
  }
  SaveFriends();
}

void TBax4VeyForm::TerminalSend(const std::string& text) {
  if (!LobbyManager || text.empty() || text == MyId) return;
  int user = FindUser(text);
  if (user < 0) return;
  if (!MultiHostId.empty() && text != MultiHostId)
    SendUserMessage(0, user, ">A<GRR>B<" + DescribeSelf());
  else
    InviteOrRequest(user);
}

}  // namespace bax
