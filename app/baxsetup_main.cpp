// BaxSetup: the installer.
#include <cstdio>

int main() {
  std::printf("BaxSetup 000308A\n");
  return 0;
}
