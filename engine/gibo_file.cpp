#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/codes.h"
#include "engine/gibo.h"

namespace bax {

std::vector<std::string> ReadRecordLines(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw TRecordFileError(path, "not a record file");
  // C streams: the C++ ones would set up the whole locale machinery for one read.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) throw TRecordFileError(path, "cannot open the record file");
  std::string text;
  char buf[16384];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;) text.append(buf, n);
  if (std::ferror(in.get())) throw TRecordFileError(path, "cannot read the record file");

  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    // A CR before the line end belongs to the line end, never to the data.
    if (end > at && text[end - 1] == '\r') --end;
    lines.emplace_back(text, at, end - at);
    at = next;
  }
  return lines;
}

void WriteRecordText(const std::string& path, std::string_view text) {
  // The old record stays whole until the new one is complete on disk.
  const std::string tmp = path + ".new";
  {
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) throw TRecordFileError(path, "cannot create the record file");
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose flushes: a full disk shows there.
    if (std::fclose(out) != 0 || !written) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      throw TRecordFileError(path, "cannot write the record file");
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw TRecordFileError(path, "cannot write the record file");
  }
}

void TGiboList::ReadFile(const std::string& path, size_t dropUpTo) {
  for (const std::string& line : ReadRecordLines(path))
    if (line.size() > dropUpTo) AddLine(line);
}

void TGiboList::WriteFile(const std::string& path) {
  Current = Head;
  if (Head->Next == Head) return;
  std::string text;
  const TGoNode* n = Head;
  do {
    text += n->Kind == kMoveNode ? "PM" : n->Kind == kCommentaryNode ? "VH" : "OO";
    size_t from = text.size();
    text += IntToCode2(n->Seq);
    text += n->Data;
    // Data put in by a caller must not break the line; nor may the number of a
    // line that came in with other bytes than letters there.
    for (size_t i = from; i < text.size(); ++i)
      if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
    text += "\r\n";
    n = n->Next;
  } while (n != Head);
  WriteRecordText(path, text);
}

}  // namespace bax
