// Stand-in for libFuzzer when the compiler has none: feeds every file of an optional
// corpus folder, then a fixed number of seeded random inputs (mutations of the corpus
// entries and plain random bytes). Deterministic, so a failure can be replayed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
  std::vector<std::string> corpus;
  if (argc > 2 && std::filesystem::is_directory(argv[2])) {
    for (const auto& e : std::filesystem::directory_iterator(argv[2])) {
      std::ifstream in(e.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  for (const auto& c : corpus) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(c.data()), c.size());
  std::mt19937 rng(12345);
  for (long i = 0; i < runs; ++i) {
    std::string input;
    if (!corpus.empty() && (rng() & 1)) {
      input = corpus[rng() % corpus.size()];
      int edits = 1 + rng() % 8;
      for (int k = 0; k < edits && !input.empty(); ++k) {
        size_t at = rng() % input.size();
        switch (rng() % 4) {
          case 0: input[at] = static_cast<char>(rng()); break;
          case 1: input.erase(at, 1 + rng() % 16); break;
          case 2: input.insert(at, 1, static_cast<char>(rng())); break;
          default: input.resize(at); break;
        }
      }
    } else {
      input.resize(rng() % 2048);
      for (auto& ch : input) ch = static_cast<char>(rng());
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  std::printf("%ld inputs, %zu corpus files: no crash\n", runs, corpus.size());
  return 0;
}
