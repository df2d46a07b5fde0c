// The commentaries a game's players sent, merged into any bytes as its record
// file. The input is the file, a zero byte, then the commentary lines (one a
// line; a line starting with '!' keeps its own game key, the others get the
// game's). A merge that succeeds leaves no line held and a file that reads
// back; one that fails keeps every line held for the next try.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/gibo.h"
#include "fuzz/fuzztemp.h"
#include "gamewindow/helplist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = bax::FuzzTemp().File("helplist.bax");
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t zero = in.find('\0');
  const std::string_view file = in.substr(0, zero);
  std::string_view lines = zero == std::string_view::npos ? "VHABAB\\#AA\\#x" : in.substr(zero + 1);
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  bax::THelpList help;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (!line.empty() && line[0] == '!')
      help.Add(std::string(line.substr(1)));
    else
      help.Add("ABC" + std::string(line));
  }
  const bax::THelpList held = help;
  try {
    bax::MergeHelpList(help, "ABC", path);
  } catch (const bax::TRecordFileError&) {
    if (help.Count != held.Count || help.Key != held.Key || help.Lines != held.Lines) std::abort();
    return 0;
  }
  if (held.Key == "ABC" && help.Count != 0) std::abort();
  if (held.Key == "ABC" && held.Count > 0) {
    bax::TGiboList again;
    again.ReadFile(path);  // throws (and so ends the run) when the merge wrote a file it cannot read
  }
  return 0;
}
