// The main window for the fuzz targets that feed it server bytes: made once
// (offscreen, on a fake clock, its own timers stopped so that no connection
// step runs), with its game channel bound as at the first show. Every input
// starts on a fresh channel and the globals as at start-up, so that a run does
// not depend on the inputs before it. Records go into a temporary folder that
// goes with the process.
#pragma once

#include <QApplication>
#include <QDir>
#include <memory>
#include <string>

#include "foundation/backdraw.h"
#include "foundation/baxglobal.h"
#include "foundation/baxstatus.h"
#include "fuzz/fuzzglobals.h"
#include "gamechannel/bbs2bax.h"
#include "gamechannel/packetq.h"
#include "gamewindow/helplist.h"
#include "lobby/mainwindow/bax4veyform.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "waitroom/cmanager.h"
#include "fuzz/fuzzapp.h"
#include "fuzz/fuzztemp.h"

namespace bax {

struct TFuzzForm {
  platform::ScopedFakeClock clock{36'000'000};
  platform::ScriptedUi ui;  // any notice or prompt is answered at once
  TBax4VeyForm* form = nullptr;
};

// The folder the records of every run go to, removed at the process's end.
inline QString FuzzRecordFolder() { return QString::fromStdString(FuzzTemp().Path().string()); }

// Made once and never freed (the process ends with it).
inline TFuzzForm& TheFuzzForm() {
  static TFuzzForm* f = nullptr;
  if (!f) {
    MakeFuzzApplication();
    f = new TFuzzForm;
    platform::SetCurrentUi(&f->ui);
    // No sound: the effects would outlive the application object, which the
    // process never frees, and reach a torn-down Qt at its exit.
    platform::SetSoundSink([](const std::string&) {});
    InitBaxGlobal();
    InitFontInfo(BAX_BIN_DIR);
    GoMainFormInfo = FirstRunGoMainFormInfo();
    EnvSetInfo = FirstRunEnvSetInfo();
    CriticalInfo.baxpath = BAX_BIN_DIR;
    CriticalInfo.gibodir = platform::UnicodeToCp949(FuzzRecordFolder());
    f->form = new TBax4VeyForm;
    f->form->FormCreate();
    // The connection's steps (reconnects, keep-alive checks) would reach for
    // the network: the targets drive the window's reader and the channel alone.
    f->form->MainTimer->SetEnabled(false);
    // The channel's numbers (client id, packet keys) the same in every run.
    f->form->GameChannelRandom = [](int n) { return n / 2; };
  }
  return *f;
}

// A new channel, bound to the window as at its first show, and the globals as
// at start-up; the records of the last run gone.
inline TBBS2Bax& FreshChannel(TFuzzForm& f) {
  TBax4VeyForm& w = *f.form;
  if (w.GameChannel) w.GameChannel->CloseGame();
  w.GameChannel.reset();
  w.SetChannelHooks(nullptr);
  w.IsPlaying = nullptr;
  w.GameChannelTick = nullptr;
  w.EndGameOnLoss = nullptr;
  w.ChannelBoundWindow = nullptr;
  w.PacketTimer->SetEnabled(false);
  ResetClientGlobals();
  f.ui.shown.clear();
  f.ui.messages.clear();
  f.ui.errors.clear();
  const QDir records(FuzzRecordFolder());
  for (const QString& name : records.entryList(QDir::Files)) QDir(records).remove(name);
  w.CreateGameChannel();
  return *w.GameChannel;
}

// Moves the clock on in packet-timer steps, with the main timer's time of day
// and the channel's main-timer work after each (resends, the click lock), as
// the window's main timer would: the answers' spacing reads that time.
inline void FuzzAdvance(TFuzzForm& f, int steps) {
  for (int i = 0; i < steps; ++i) {
    f.clock->Advance(kPacketTick);
    NowTick = platform::NowTick();
    if (f.form->GameChannelTick) f.form->GameChannelTick();
  }
}

// What the event loop would have done meanwhile (repaints, deferred
// deletions), queued since no loop runs: done now, so that an input leaves
// the heap as it found it.
inline void FuzzSettle() { QCoreApplication::processEvents(); }

}  // namespace bax
