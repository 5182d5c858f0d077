#pragma once
// What the machine under the game offers where a desktop and a web page differ. One of
// two implementations is linked, chosen by the build: platform/desktop/Host.cpp for a
// native process, platform/web/Host.cpp for a page (Emscripten).
#include <functional>
#include <optional>
#include <string>

namespace engine::host {

// Whether work may run on threads of its own. A page built without threads has only its
// main thread: work meant for a thread is done on it.
bool threads();

// Whether the host calls each turn of the frame loop at the display's refresh (a page),
// so the front end must not wait for the next frame itself.
bool pacesFrames();

// Opens URL outside the game: on the desktop OPENER with the address as its only
// argument (no shell sees it); in a page a new tab. False with ERROR when it cannot.
bool openLink(const std::string& opener, const std::string& url, std::string& error);

// Runs TURN until it returns an exit status and returns that status. On the desktop a
// plain loop; in a page one turn per display refresh, after which TURN is destroyed and
// the page is told the status (the call itself never returns there).
int runFrames(std::function<std::optional<int>()> turn);

// Renames FROM to TO unless TO exists, in one step: 0, or -1 with errno set; ENOSYS where
// the host's file system cannot (a page's), and the caller does what it can without.
int renameNoReplace(const std::string& from, const std::string& to);

// A file of the data folder was written whole (the store's commit, a photo). A page
// keeps the folder in the browser's storage and saves it now; the desktop has nothing to do.
void fileWritten(const std::string& path);

}  // namespace engine::host
