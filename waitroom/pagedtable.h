// A table of a fixed number of entries, indexed as a vector is, whose entries
// take memory only once they are written: entries live in pages made on the
// first access through a writable table, and reading an entry of a page never
// made gives the blank entry. The waiting room is sized for the server's
// capacity (thousands) and holds a few of them. Entries never move.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace bax {

template <class T, size_t kPage = 64>
class TPagedTable {
 public:
  // n entries, each as `blank` until written; every page made before is dropped.
  void Reset(size_t n, const T& blank = T{}) {
    size_ = n;
    blank_ = blank;
    pages_.clear();
    pages_.resize((n + kPage - 1) / kPage);
  }

  size_t size() const { return size_; }

  // The entry, its page made if it was not. Indexes are the caller's to check.
  T& operator[](size_t i) {
    std::unique_ptr<T[]>& p = pages_[i / kPage];
    if (!p) {
      p = std::make_unique<T[]>(kPage);
      std::fill_n(p.get(), kPage, blank_);
    }
    return p[i % kPage];
  }

  const T& operator[](size_t i) const {
    const std::unique_ptr<T[]>& p = pages_[i / kPage];
    return p ? p[i % kPage] : blank_;
  }

  // Whether the entry's page was made: entries of other pages are all blank.
  bool Made(size_t i) const { return pages_[i / kPage] != nullptr; }
  size_t MadePages() const {
    return size_t(std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p != nullptr; }));
  }
  static constexpr size_t PageSize() { return kPage; }

 private:
  std::vector<std::unique_ptr<T[]>> pages_;
  size_t size_ = 0;
  T blank_{};
};

}  // namespace bax
