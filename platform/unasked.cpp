#include "platform/unasked.h"

#include <deque>

namespace platform {

namespace {

int g_depth = 0;

std::deque<std::function<void()>>& PutOff() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

}  // namespace

HandlerScope::HandlerScope() { ++g_depth; }

HandlerScope::~HandlerScope() {
  if (g_depth > 1) {
    --g_depth;
    return;
  }
  // The handler has returned: what was put off runs now, outside it (what it
  // opens runs at once).
  auto& queue = PutOff();
  while (!queue.empty()) {
    std::function<void()> fn = std::move(queue.front());
    queue.pop_front();
    --g_depth;
    fn();
    ++g_depth;
  }
  --g_depth;
}

bool InHandler() { return g_depth > 0; }

void AfterHandler(std::function<void()> fn) {
  if (g_depth == 0) {
    fn();
    return;
  }
  PutOff().push_back(std::move(fn));
}

}  // namespace platform
