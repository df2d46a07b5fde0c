// Test entry for every folder that needs Qt: one headless application for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/fontfallbacks.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The faces the client is built for and no others, whatever the machine has
  // (BAX_SYSTEM_FONTS=1: the machine's own configuration, for the tests that
  // check the client against it). Programs the tests start inherit it.
  if (qEnvironmentVariableIsEmpty("BAX_SYSTEM_FONTS")) qputenv("FONTCONFIG_FILE", BAX_TEST_FONTS_CONF);
  ::testing::InitGoogleTest(&argc, argv);
  // Scaled and with the fallbacks of the programs.
  platform::UseWholeScaleFactors();
  platform::PreferOwnFontFallbacks();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
