// Test entry for every folder that needs Qt: one headless application for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Scaled as the programs are.
  platform::UseWholeScaleFactors();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
