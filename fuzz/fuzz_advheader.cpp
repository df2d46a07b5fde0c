// The advertisement header and the info text on arbitrary bytes. The first byte
// picks where the input is cut: the front is read as a header, the rest as the
// info text under that header (or under a fixed one when the header is refused).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "waitroom/advprotocol.h"

using namespace bax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cut = std::min<size_t>(data[0], size - 1);
  std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view head = all.substr(0, cut), info = all.substr(cut);

  std::optional<TAdvHeader> h = ParseAdvHeaderText(head);
  if (h) {
    int64_t sum = 0;
    if (h->fileCount < 0 || h->fileCount > kAdvMaxFiles) std::abort();
    for (int i = 1; i <= h->fileCount; ++i) {
      if (h->sizes[i] < 0 || h->sizes[i] > kAdvMaxFileSize) std::abort();
      sum += h->sizes[i];
    }
    if (sum != h->total) std::abort();
    if (h->fileCount >= 1 && h->sizes[1] > kAdvInfoRoom) std::abort();
  }
  // The header phase reads field by field as the client does.
  std::string text(head);
  int64_t v = 0;
  while (TakeAdvNumber(text, v)) {
  }

  TAdvHeader fixed;
  fixed.hasFiles = true;
  fixed.fileCount = 3;
  fixed.sizes = {0, 100, 200, 300};
  TAdvnHostInfo a;
  if (ParseAdvInfoText(info, h ? *h : fixed, a)) {
    if (a.ngohost < 0 || a.ngohost > kMaxGoHosts || a.nadfile < 0 || a.nadfile > kMaxAdFiles) std::abort();
    if (a.advport < 1 || a.advport > 65535) std::abort();
    for (int j = 1; j <= a.ngohost; ++j)
      if (a.baxport[j] < 1 || a.baxport[j] > 65535) std::abort();
  }
  IsWebAddress(std::string(info));
  return 0;
}
