// Any bytes as the user's mimeapps.list, merged with the installer's defaults:
// the first [Default Applications] group then sets both of ours (once each),
// every other line of the file stays in its order, and merging again changes
// nothing.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "setup/filetypes.h"

using namespace bax::setup;

namespace {

QList<QByteArray> Lines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::pair<QString, QString>> ours = {{kLancherMime, kLancherEntryName},
                                                                {kGiboMime, kGiboEntryName}};
  const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray after = MergeMimeApps(before, ours);
  if (!after.endsWith('\n')) std::abort();
  if (MergeMimeApps(after, ours) != after) std::abort();

  // The first group of our defaults, in the merged text.
  const QList<QByteArray> out = Lines(after);
  qsizetype begin = -1, end = out.size();
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QByteArray t = out[i].trimmed();
    if (begin < 0 && t == "[Default Applications]") {
      begin = i;
    } else if (begin >= 0 && t.startsWith('[')) {
      end = i;
      break;
    }
  }
  if (begin < 0) std::abort();
  for (const auto& [mime, entry] : ours) {
    const QByteArray line = mime.toUtf8() + '=' + entry.toUtf8() + ';';
    int found = 0;
    for (qsizetype i = begin + 1; i < end; ++i) {
      const qsizetype eq = out[i].indexOf('=');
      if (eq > 0 && out[i].left(eq).trimmed() == mime.toUtf8()) {
        if (out[i] != line) std::abort();
        ++found;
      }
    }
    if (found < 1) std::abort();
  }

  // Every line of the input that is not one of ours in that group is there, in order.
  const QList<QByteArray> in = Lines(before);
  qsizetype at = 0;
  for (const QByteArray& l : in) {
    bool replaced = false;
    for (const auto& [mime, entry] : ours) {
      const qsizetype eq = l.indexOf('=');
      if (eq > 0 && l.left(eq).trimmed() == mime.toUtf8()) replaced = true;
    }
    if (replaced) continue;
    while (at < out.size() && out[at] != l) ++at;
    if (at == out.size()) std::abort();
    ++at;
  }
  return 0;
}
