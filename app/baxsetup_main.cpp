// BaxSetup: the installer. It takes no arguments; its window does the rest.
#include "platform/application.h"
#include "platform/qttexts.h"
#include "setup/setupform.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  platform::QtKoreanTexts qtTexts;
  bax::setup::TSetUpForm form;
  form.exec();
  return 0;
}
