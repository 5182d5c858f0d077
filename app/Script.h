#pragma once
// Automation scripts (pelvano --script FILE): scripted input and expectations on the real
// game at a fixed 60 Hz step. The syntax is in app/README.md.
#include <string>

class App;

// Runs the script at PATH on a started APP. Returns 0 when every expectation held, 1 at
// the first that failed (printing the line, what was expected and what was found), 2 when
// the script cannot be read.
int runScript(App& app, const std::string& path);
