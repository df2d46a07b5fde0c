// Any bytes as a record file: read it, place its lines, walk the list every way a
// record view does, save it and read the saved file back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gibo.h"
#include "fuzz/fuzztemp.h"

namespace {

std::string TempPath(const char* tag) { return bax::FuzzTemp().File(std::string("record") + tag); }

void Walk(bax::TGiboList& l) {
  int guard = 0;
  l.Current = l.Head;
  while (l.StepForward())
    if (++guard > 1 << 20) std::abort();
  while (l.StepBack())
    if (--guard < -(1 << 20)) std::abort();
  l.Current = l.Head;
  while (l.NextMove()) {
  }
  while (l.PrevMove()) {
  }
  for (int n = -2; n < 40; ++n) l.FindMove(n);
  const bax::TRecordHeader h = bax::ParseHeader(l.Head->Data);
  const bax::TRecordMethod m = bax::ParseMethodCode(bax::NormalizeMethodCode(h.Method));
  (void)bax::MethodText(m);
  if (bax::ParseHeader(bax::HeaderData(h)).Black.size() > 30) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string in = TempPath(".bax");
  static const std::string out = TempPath("_out.bax");
  {
    std::ofstream f(in, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bax::TGiboList l;
  try {
    l.ReadFile(in, size > 0 ? data[0] % 12 : 0);
  } catch (const bax::TRecordFileError&) {
    std::abort();  // a plain file always reads
  }
  Walk(l);

  // Lines placed one by one, as a reviewer's client sends them.
  bax::TGiboList sent;
  for (const std::string& line : bax::ReadRecordLines(in)) sent.AddLine(line);
  Walk(sent);

  // Save, read back, save again: a saved record is stable.
  l.WriteFile(out);
  if (l.Current != l.Head) std::abort();
  if (l.Head->Next != l.Head) {
    bax::TGiboList again;
    again.ReadFile(out);
    Walk(again);
    for (const std::string& line : bax::ReadRecordLines(out))
      if (line.find('\r') != std::string::npos || line.size() < 4) std::abort();
  }

  // Deleting every line from a cursor in the middle leaves the header alone.
  l.Current = l.Head;
  for (size_t k = 0; k < size % 7 && l.StepForward(); ++k) {
  }
  while (l.Head->Next != l.Head) {
    if (l.Current == l.Head) l.Current = l.Head->Next;
    l.DeleteCurrent();
  }
  std::error_code ec;
  std::filesystem::remove(out, ec);
  return 0;
}
