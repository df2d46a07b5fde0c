// The client's start-up, shared by VeyBax and the test driver. The driver runs
// the same program and replaces only its edges: where the settings live, the
// command line, and how the message loop runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bax {

class TBax4VeyForm;

struct TClientEdges {
  // Runs once the application object exists, before the settings are read.
  std::function<void()> BeforeSettings;
  // Runs once the settings are read, before any window is made.
  std::function<void()> AfterSettings;
  // The record file's parts; unset: the program's own command line.
  std::optional<std::vector<std::string>> Params;
  // Shows the main window and runs the message loop until the program ends;
  // its result is the exit code. Unset: show, then the application's loop.
  std::function<int(TBax4VeyForm& form)> Run;
};

// Start-up in its fixed order: the client-wide palette and flags, the settings
// (read before any window exists), the renderer's file paths from the install
// folder, the main window, then the message loop. Tears down in reverse.
int RunClient(int argc, char** argv, const TClientEdges& edges = {});

}  // namespace bax
