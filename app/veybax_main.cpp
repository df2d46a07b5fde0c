// VeyBax: the client. Until the main window exists it only tells its version.
#include <cstdio>

int main() {
  std::printf("VeyBax 000308A\n");
  return 0;
}
