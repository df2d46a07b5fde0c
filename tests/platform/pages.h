// What of a memory range the kernel has mapped, for the tests of memory that
// is mapped ahead of its first write.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The share (0 to 1) of the whole pages in [begin, begin + bytes) that are
// resident; -1 where the range is not mapped at all.
inline double ResidentShare(const void* begin, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (at + page - 1) & ~(page - 1);
  const std::uintptr_t last = (at + bytes) & ~(page - 1);
  if (last <= first) return -1;
  std::vector<unsigned char> in((last - first) / page);
  if (mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0) return -1;
  return double(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) / double(in.size());
}

// Whether this kernel maps pages on advice at all (older ones map them only
// as they are touched).
inline bool KernelMapsOnAdvice() {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;
#endif
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* probe = mmap(nullptr, page * 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  const bool advises = madvise(probe, page * 4, MADV_POPULATE_WRITE) == 0;
  munmap(probe, page * 4);
  return advises;
}

}  // namespace platform
