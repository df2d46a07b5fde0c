// The information panel as the game window first shows it, on a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/baxglobal.h"
#include "gamewindow/zibgoinfo.h"
#include "platform/clock.h"
#include "platform/codec.h"

namespace bax {
namespace paneltest {

inline std::string K(const char* utf8) { return platform::Utf8ToCp949(utf8); }
inline std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class Panel : public ::testing::Test {
 protected:
  platform::ScopedFakeClock clock{36'000'000};
  std::unique_ptr<TZibGoInfo> p;
  void SetUp() override {
    InitBaxGlobal();
    p = std::make_unique<TZibGoInfo>();
    p->resize(273, 100);
    p->SetFonts(K("굴림체"), K("굴림체"), 9, true);  // as the game window's first show
  }
};

}  // namespace paneltest
}  // namespace bax
