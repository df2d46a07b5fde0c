// Parts of the client that pull in large libraries (multimedia, network, the
// secret service, printing) live in modules of their own, loaded when they are
// first needed rather than by the dynamic loader before the first window.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

// Loads `file` (a bare name such as "libbaxnet.so") from the module folders and
// checks that it exports every one of `symbols`. nullptr when it is missing,
// will not load or lacks a symbol; the first such failure of each module is
// told on stderr with the paths tried and dlerror()'s reason. A module that
// loaded stays for the run.
void* LoadModule(const char* file, std::initializer_list<const char*> symbols);

// The address of `name` in a module LoadModule returned.
void* ModuleSymbol(void* module, const char* name);

template <typename F>
F ModuleFunction(void* module, const char* name) {
  return reinterpret_cast<F>(ModuleSymbol(module, name));
}

// Bumped whenever the folders change: a user that cached what it loaded looks
// again when the number it loaded under is no longer current.
int ModuleFolderGeneration();

// Tests only: where modules are looked for (a failure is told again under the
// new folders). An empty list restores the defaults:
// beside the executable, then in ../bin (the build tree's test and benchmark
// programs); never the environment's library search paths.
void SetModuleFolders(std::vector<std::string> folders);

}  // namespace platform
