// The animated picture control on the fake clock: frame intervals, loops, the
// animation switch, frame selection, loading, and what each painting mode shows.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "foundation/gifimage.h"
#include "platform/clock.h"
#include "tests/foundation/gif_fixtures.h"

using bax::TGIFImage;
using giffix::Frame;
using giffix::Gif;

namespace {

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

Frame Timed(Frame f, int delay, int disposal = 0) {
  f.control = true;
  f.delay = delay;
  f.disposal = disposal;
  return f;
}

// Solid frames of the given colour indices (1 red, 2 green, 3 blue), each with its delay.
std::string Frames(const std::vector<std::pair<int, int>>& index_delay, int loops, int w = 2, int h = 2) {
  std::vector<Frame> frames;
  for (auto [index, delay] : index_delay) frames.push_back(Timed(giffix::Solid(0, 0, w, h, index), delay));
  return Gif("89a", w, h, giffix::Rgbk(), frames, loops);
}

QRgb Shown(const TGIFImage& g) { return g.Picture().pixel(0, 0); }

// Each change of the picture's colour, with the time it happened.
struct Recorder {
  std::vector<std::pair<int64_t, QRgb>> changes;
  int wraps = 0;
  void Attach(TGIFImage& g) {
    g.OnChange = [this](TGIFImage* s) {
      const QRgb c = Shown(*s);
      if (changes.empty() || changes.back().second != c) changes.push_back({platform::NowTick(), c});
    };
    g.OnWrapAnimation = [this](TGIFImage*) { ++wraps; };
  }
};

TEST(GifImage, FrameIntervalsFollowDelayAndSpeed) {
  // Delay fields 0 and 20: frame 1 shows 50 ms (the floor), frame 2 200 ms, scaled by speed.
  struct Case {
    int speed, first, second;
  };
  for (const Case& k : {Case{100, 50, 200}, Case{200, 25, 100}, Case{1000, 5, 20}}) {
    SCOPED_TRACE(k.speed);
    platform::ScopedFakeClock clock;
    TGIFImage g;
    g.SetSpeed(k.speed);
    g.SetLoop(true);
    ASSERT_TRUE(g.LoadFromBytes(Bytes(Frames({{1, 0}, {2, 20}}, -1))));
    EXPECT_EQ(Shown(g), kRed);
    Recorder r;
    r.Attach(g);
    g.SetAnimate(true);
    clock->Advance(10 * (k.first + k.second) + k.first);
    ASSERT_GE(r.changes.size(), 6u);
    // changes[0] is the first tick, which only schedules: measure from the first real change.
    for (size_t i = 2; i < r.changes.size(); ++i) {
      const int64_t shown = r.changes[i].first - r.changes[i - 1].first;
      // changes[i - 1] put up the colour that changes[i] replaced.
      EXPECT_EQ(shown, r.changes[i - 1].second == kGreen ? k.second : k.first) << i;
    }
  }
}

TEST(GifImage, WithoutLoopExtensionPlaysOnceThenLoopRestarts) {
  platform::ScopedFakeClock clock;
  TGIFImage g;
  ASSERT_TRUE(g.LoadFromBytes(Bytes(Frames({{1, 10}, {2, 10}, {3, 10}}, -1))));
  EXPECT_EQ(g.LoopCount(), 1);
  Recorder r;
  r.Attach(g);
  g.SetAnimate(true);
  clock->Advance(10'000);
  EXPECT_EQ(r.wraps, 1);
  EXPECT_EQ(Shown(g), kBlue);  // stops on its last frame
  EXPECT_EQ(g.CurrentFrame(), 4);
  EXPECT_FALSE(g.TimerComponent().Enabled());
  const auto stopped = r.changes;

  g.SetLoop(true);
  EXPECT_EQ(g.CurrentFrame(), 1);
  clock->Advance(100);
  EXPECT_EQ(Shown(g), kRed);
  clock->Advance(1'000);
  EXPECT_GT(r.changes.size(), stopped.size() + 5);
  EXPECT_GE(r.wraps, 3);
}

TEST(GifImage, LoopCountsFromTheFile) {
  for (int loops : {0, 1, 2, 3}) {
    SCOPED_TRACE(loops);
    platform::ScopedFakeClock clock;
    TGIFImage g;
    ASSERT_TRUE(g.LoadFromBytes(Bytes(Frames({{1, 5}, {2, 5}}, loops))));
    Recorder r;
    r.Attach(g);
    g.SetAnimate(true);
    clock->Advance(60'000);
    if (loops == 0) {
      EXPECT_GT(r.wraps, 100);  // forever
      EXPECT_TRUE(g.TimerComponent().Enabled());
    } else {
      EXPECT_EQ(r.wraps, loops);
      EXPECT_EQ(Shown(g), kGreen);
      EXPECT_FALSE(g.TimerComponent().Enabled());
    }
  }
}

TEST(GifImage, AnimateOffDisposesTheShownFrameAndDrawsFrameOne) {
  platform::ScopedFakeClock clock;
  // Frame 1 is red with a transparent corner; frame 3 puts blue on that corner and
  // is restored to background when disposed of.
  Frame a = Timed(giffix::Solid(0, 0, 2, 2, 1), 10);
  a.transparent = true;
  a.transparent_index = 0;
  a.pixels = {0, 1, 1, 1};
  const Frame b = Timed(giffix::Solid(0, 0, 2, 2, 2), 10);
  const Frame c = Timed(giffix::Solid(0, 0, 1, 1, 3), 10, 2);
  const Frame d = Timed(giffix::Solid(1, 1, 1, 1, 2), 10);
  TGIFImage g;
  ASSERT_TRUE(g.LoadFromBytes(Bytes(Gif("89a", 2, 2, giffix::Rgbk(), {a, b, c, d}, 0))));
  EXPECT_EQ(qAlpha(g.Picture().pixel(0, 0)), 0);
  g.SetAnimate(true);
  clock->Advance(100 + 100 + 100);  // first tick, frame 2, frame 3
  ASSERT_EQ(g.CurrentFrame(), 4);
  EXPECT_EQ(g.Picture().pixel(0, 0), kBlue);
  g.SetAnimate(false);
  EXPECT_EQ(g.CurrentFrame(), 1);
  EXPECT_FALSE(g.TimerComponent().Enabled());
  // Frame 3 went back to background; frame 1 keeps it where it is transparent.
  EXPECT_EQ(qAlpha(g.Picture().pixel(0, 0)), 0);
  EXPECT_EQ(g.Picture().pixel(1, 0), kRed);
  EXPECT_EQ(g.Picture().pixel(1, 1), kRed);
}

TEST(GifImage, CurrentFrameTakesOnlyFramesThatExist) {
  platform::ScopedFakeClock clock;
  TGIFImage g;
  ASSERT_TRUE(g.LoadFromBytes(Bytes(Frames({{1, 0}, {2, 0}, {3, 0}}, 0))));
  int changing = 0, change = 0;
  g.OnChanging = [&](TGIFImage*) { ++changing; };
  g.OnChange = [&](TGIFImage*) { ++change; };
  for (int v : {0, -1, 4, 1}) g.SetCurrentFrame(v);
  EXPECT_EQ(g.CurrentFrame(), 1);
  EXPECT_EQ(changing + change, 0);
  EXPECT_EQ(Shown(g), kRed);
  g.SetCurrentFrame(3);
  EXPECT_EQ(g.CurrentFrame(), 3);
  EXPECT_EQ(Shown(g), kBlue);
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(change, 1);
}

TEST(GifImage, LoadingKeepsOrClearsThePicture) {
  platform::ScopedFakeClock clock;
  QTemporaryDir dir;
  const QString good = dir.filePath("a.gif"), text = dir.filePath("b.gif");
  {
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes(Frames({{2, 0}}, -1)));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("GIF? no, only text\n");
  }
  TGIFImage g;
  EXPECT_TRUE(g.Empty());
  ASSERT_TRUE(g.LoadFromFile(good));
  EXPECT_FALSE(g.Empty());
  EXPECT_EQ(Shown(g), kGreen);
  EXPECT_EQ(g.Data().size(), QFile(good).size());
  EXPECT_FALSE(g.LoadFromFile(dir.filePath("missing.gif")));
  EXPECT_FALSE(g.Empty());  // a missing file leaves the picture
  EXPECT_EQ(Shown(g), kGreen);
  EXPECT_FALSE(g.LoadFromFile(text));
  EXPECT_TRUE(g.Empty());  // an undecodable one clears it
  EXPECT_TRUE(g.Picture().isNull());

  QBuffer buf;
  buf.setData(Bytes(Frames({{3, 0}}, -1)));
  ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(g.LoadFromStream(buf));
  EXPECT_EQ(Shown(g), kBlue);
  EXPECT_EQ(g.Version(), bax::TGIFVersion::gvGIF89a);
}

TEST(GifImage, ProgressAbortClears) {
  platform::ScopedFakeClock clock;
  TGIFImage g;
  std::vector<int> percents;
  g.OnProgress = [&](TGIFImage*, int done, int total, int percent, bool& keep) {
    EXPECT_LE(done, total);
    percents.push_back(percent);
    keep = percents.size() < 2;
  };
  EXPECT_FALSE(g.LoadFromBytes(Bytes(Frames({{1, 0}, {2, 0}}, -1))));
  EXPECT_TRUE(g.Empty());
  g.OnProgress = [&](TGIFImage*, int, int, int percent, bool&) { percents.push_back(percent); };
  percents.clear();
  EXPECT_TRUE(g.LoadFromBytes(Bytes(Frames({{1, 0}, {2, 0}}, -1))));
  EXPECT_EQ(percents.back(), 100);
}

TEST(GifImage, ThreeHundredImagesGiveTwoHundredFiftySixFrames) {
  platform::ScopedFakeClock clock;
  std::vector<std::pair<int, int>> many(300, {1, 0});
  TGIFImage g;
  ASSERT_TRUE(g.LoadFromBytes(Bytes(Frames(many, 0))));
  EXPECT_EQ(g.FrameCount(), 256);
  g.SetFirstImageOnly(true);
  ASSERT_TRUE(g.LoadFromBytes(Bytes(Frames(many, 0))));
  EXPECT_EQ(g.FrameCount(), 1);
  EXPECT_FALSE(g.Animated());
}

TEST(GifImage, AnimationStartsAtTheFirstPaint) {
  platform::ScopedFakeClock clock;
  QWidget parent;
  parent.resize(50, 50);
  auto* g = new TGIFImage(&parent);
  g->SetAnimate(true);
  ASSERT_TRUE(g->LoadFromBytes(Bytes(Frames({{1, 10}, {2, 10}}, 0))));
  EXPECT_FALSE(g->TimerComponent().Enabled());  // a load stops the timer
  clock->Advance(1'000);
  EXPECT_EQ(g->CurrentFrame(), 1);
  parent.grab();  // a paint
  EXPECT_TRUE(g->TimerComponent().Enabled());
  EXPECT_EQ(g->TimerComponent().Interval(), 1u);
  clock->Advance(1);  // the first tick only schedules
  EXPECT_EQ(g->CurrentFrame(), 2);
  EXPECT_EQ(Shown(*g), kRed);
  clock->Advance(100);
  EXPECT_EQ(Shown(*g), kGreen);
  g->SetSpeed(0);
  EXPECT_EQ(g->Speed(), 1);
  EXPECT_EQ(g->TimerComponent().Interval(), 1u);  // a new speed applies at once
}

// The control draws its picture for each paint and keeps none between: the
// window shows it, and a frame that changes meanwhile shows at the next paint.
TEST(GifImage, APaintedPictureShowsAgainAndFollowsItsFrames) {
  platform::ScopedFakeClock clock;
  QWidget parent;
  parent.resize(50, 50);
  auto* g = new TGIFImage(&parent);
  g->SetAnimate(true);
  ASSERT_TRUE(g->LoadFromBytes(Bytes(Frames({{1, 10}, {2, 10}}, 0))));
  auto window = [&] { return parent.grab().toImage().pixel(0, 0); };
  const QRgb first = window();
  EXPECT_EQ(window(), first);
  EXPECT_EQ(g->Canvas().pixel(0, 0), first);
  clock->Advance(1);
  clock->Advance(100);
  const QRgb second = window();
  EXPECT_NE(second, first);
  EXPECT_EQ(g->Canvas().pixel(0, 0), second);
  EXPECT_EQ(window(), second);
}

// A picture the user cannot see (on a tab behind another, on a window hidden
// or minimized after it was shown) stops stepping and waking the program;
// shown and painted again, it goes on from the frame it stopped at.
TEST(GifImage, AHiddenPictureStopsUntilItIsPaintedAgain) {
  struct Way {
    const char* name;
    std::function<void(QWidget& window, QWidget& page)> hide, show;
  };
  const std::vector<Way> ways = {
      {"page hidden", [](QWidget&, QWidget& page) { page.hide(); }, [](QWidget&, QWidget& page) { page.show(); }},
      {"window hidden", [](QWidget& window, QWidget&) { window.hide(); }, [](QWidget& window, QWidget&) { window.show(); }},
      {"window minimized", [](QWidget& window, QWidget&) { window.showMinimized(); },
       [](QWidget& window, QWidget&) { window.showNormal(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    platform::ScopedFakeClock clock;
    QWidget window;
    window.resize(60, 60);
    auto* page = new QWidget(&window);
    page->resize(50, 50);
    auto* g = new TGIFImage(page);
    g->resize(10, 10);
    g->SetLoop(true);
    ASSERT_TRUE(g->LoadFromBytes(Bytes(Frames({{1, 10}, {2, 10}, {3, 10}}, 0))));
    g->SetAnimate(true);
    window.show();
    window.grab();
    ASSERT_TRUE(g->TimerComponent().Enabled());
    clock->Advance(100);  // the first tick only schedules
    EXPECT_EQ(Shown(*g), kRed);
    clock->Advance(100);
    EXPECT_EQ(Shown(*g), kGreen);

    way.hide(window, *page);
    clock->Advance(100);  // the tick that finds it hidden steps nothing
    EXPECT_FALSE(g->TimerComponent().Enabled());
    EXPECT_EQ(clock->NextDue(), -1);
    clock->Advance(60'000);
    EXPECT_EQ(Shown(*g), kGreen);

    way.show(window, *page);
    window.grab();  // the paint that comes when it shows
    EXPECT_TRUE(g->TimerComponent().Enabled());
    clock->Advance(100);
    EXPECT_EQ(Shown(*g), kBlue);
    clock->Advance(100);
    EXPECT_EQ(Shown(*g), kRed);
  }
}

// A picture on a window not shown yet (made and loaded before its first show)
// steps as it always did.
TEST(GifImage, APictureOnAWindowNotShownYetSteps) {
  platform::ScopedFakeClock clock;
  QWidget window;
  auto* g = new TGIFImage(&window);
  g->resize(10, 10);
  g->SetLoop(true);
  ASSERT_TRUE(g->LoadFromBytes(Bytes(Frames({{1, 10}, {2, 10}, {3, 10}}, 0))));
  g->SetAnimate(true);
  clock->Advance(100);
  clock->Advance(100);
  EXPECT_TRUE(g->TimerComponent().Enabled());
  EXPECT_EQ(Shown(*g), kGreen);
}

TEST(GifImage, PaintingModes) {
  platform::ScopedFakeClock clock;
  // A 4 x 2 picture: red with a transparent right half when `hole` is set.
  auto load = [](TGIFImage& g, bool hole) {
    Frame f = giffix::Solid(0, 0, 4, 2, 1);
    if (hole) {
      f.control = true;
      f.transparent = true;
      f.transparent_index = 0;
      f.pixels = {1, 1, 0, 0, 1, 1, 0, 0};
    }
    ASSERT_TRUE(g.LoadFromBytes(Bytes(Gif("89a", 4, 2, giffix::Rgbk(), {f}))));
  };
  TGIFImage g;
  g.resize(10, 6);
  load(g, false);
  const QImage& c = g.Canvas();
  ASSERT_EQ(c.size(), QSize(10, 6));
  EXPECT_EQ(g.PictureRect(), QRect(0, 0, 4, 2));
  EXPECT_EQ(c.pixel(3, 1), kRed);
  EXPECT_EQ(qAlpha(c.pixel(4, 1)), 0);  // nothing drawn there: the parent shows
  EXPECT_FALSE(g.CountsAsOpaque());

  g.SetCenter(true);
  EXPECT_EQ(g.PictureRect(), QRect(3, 2, 4, 2));
  EXPECT_EQ(g.Canvas().pixel(3, 2), kRed);
  EXPECT_EQ(qAlpha(g.Canvas().pixel(0, 0)), 0);

  g.SetOpaque(true);
  g.SetColor(platform::RGBColor(0, 0, 255));
  EXPECT_EQ(g.Canvas().pixel(0, 0), kBlue);
  EXPECT_EQ(g.Canvas().pixel(4, 3), kRed);
  EXPECT_FALSE(g.CountsAsOpaque());  // the picture does not cover the control
  g.SetOpaque(false);

  g.SetStretch(true);
  EXPECT_EQ(g.PictureRect(), QRect(0, 0, 10, 6));
  EXPECT_EQ(g.Canvas().pixel(9, 5), kRed);
  EXPECT_TRUE(g.CountsAsOpaque());
  g.SetStretch(false);

  // Keep the ratio: 10 x 8 over 4 x 2 gives 2.5 and 4, so 10 x 5 centred down by
  // 1.5, rounded to 2.
  g.resize(10, 8);
  g.SetStretchRatio(true);
  EXPECT_EQ(g.PictureRect(), QRect(QPoint(0, 2), QPoint(9, 5)));
  EXPECT_EQ(qAlpha(g.Canvas().pixel(5, 1)), 0);
  EXPECT_EQ(g.Canvas().pixel(5, 2), kRed);
  EXPECT_EQ(qAlpha(g.Canvas().pixel(5, 6)), 0);
  g.resize(10, 6);  // a half rounds to the even neighbour: 0.5 becomes 0
  EXPECT_EQ(g.PictureRect(), QRect(0, 0, 10, 6));
  g.resize(20, 6);  // 5 and 3: 12 wide centred across
  EXPECT_EQ(g.PictureRect(), QRect(QPoint(4, 0), QPoint(15, 5)));
  g.SetStretchRatio(false);
  g.resize(10, 6);

  load(g, true);
  g.SetTile(true);
  EXPECT_EQ(g.Canvas().pixel(0, 0), kRed);
  EXPECT_EQ(qAlpha(g.Canvas().pixel(2, 0)), 0);  // transparent part of the first tile
  EXPECT_EQ(g.Canvas().pixel(4, 2), kRed);
  EXPECT_EQ(g.Canvas().pixel(9, 5), kRed);       // the last, cut tile
  EXPECT_FALSE(g.CountsAsOpaque());
  g.SetTile(false);

  g.SetVisible(false);
  EXPECT_EQ(qAlpha(g.Canvas().pixel(0, 0)), 0);
  g.SetVisible(true);

  g.SetAutoSize(true);
  EXPECT_EQ(g.size(), QSize(4, 2));

  const QImage bitmap = g.FrameBitmap(1);
  EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
  EXPECT_EQ(bitmap.pixelIndex(2, 0), 0);
  EXPECT_EQ(bitmap.pixel(0, 0), kRed);
}

TEST(GifImage, RealAnimationLoopsAtItsOwnPace) {
  // 31 frames of 9/100 s each that loop forever, transparent around the spinner.
  platform::ScopedFakeClock clock;
  TGIFImage g;
  ASSERT_TRUE(g.LoadFromFile(QString(BAX_TEST_DATA) + "/gif/colorbox-loading.gif"));
  ASSERT_EQ(g.FrameCount(), 31);
  EXPECT_EQ(g.LoopCount(), 0);
  EXPECT_TRUE(g.Animated());
  const int delay = g.Frame(2).delay;
  ASSERT_GE(delay, 50);
  std::vector<int64_t> ticks;
  int wraps = 0;
  g.OnChange = [&](TGIFImage*) { ticks.push_back(platform::NowTick()); };
  g.OnWrapAnimation = [&](TGIFImage*) { ++wraps; };
  g.SetAnimate(true);
  clock->Advance(int64_t{3} * 31 * delay + delay / 2);
  EXPECT_EQ(wraps, 3);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], delay) << i;
  // Around the spinner the control lets its parent show through.
  EXPECT_EQ(qAlpha(g.Canvas().pixel(0, 0)), 0);
}

TEST(GifImage, ClickAfterPressAndReleaseInside) {
  platform::ScopedFakeClock clock;
  TGIFImage g;
  int clicks = 0;
  g.OnClick = [&](TGIFImage*) { ++clicks; };
  auto send = [&](QEvent::Type t, QPointF at) {
    QMouseEvent e(t, at, g.mapToGlobal(at), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
  };
  send(QEvent::MouseButtonPress, {5, 5});
  send(QEvent::MouseButtonRelease, {6, 6});
  send(QEvent::MouseButtonPress, {5, 5});
  send(QEvent::MouseButtonRelease, {500, 6});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
