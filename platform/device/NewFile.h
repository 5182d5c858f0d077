#pragma once
// Writing files only where they are meant to go, and whole or not at all.
//
// Every file the game writes (the store, the debug log, screenshots and photos) is opened
// by openForWriting: never through a link planted under its name, never anything but a
// regular file, close-on-exec. Files replaced whole (the store's compacted file,
// screenshots and photos) are first created as a new file under a random name in the
// target's folder, exclusively; then written, fsynced, renamed over the target, and the
// folder is fsynced. A crash leaves the old file or the new one, never a part of it, and
// nothing outside the folder is ever opened for writing. A crash can leave the temporary
// file itself: removeTemporaryFiles clears them at the next start.
#include <string>
#include <string_view>

namespace engine {

enum class WriteMode {
    Existing,  // a file that is there, read and written in place
    Append,    // made if missing, written at its end
    New,       // made; fails with EEXIST when the name is taken
};

// Opens PATH for reading and writing in MODE with O_NOFOLLOW, close-on-exec and
// non-blocking (a FIFO under the name cannot hold the game), then checks on the open
// descriptor that it is a regular file before anything is changed. Returns the descriptor
// (blocking again), or -1 with errno and REASON: "it is a link", "it is a folder", "it is
// not a regular file", or the system's reason.
int openForWriting(const std::string& path, WriteMode mode, std::string& reason);

// Creates FOLDER/PREFIX followed by random letters as described above, open for reading
// and writing with mode 0644 (less the umask). Returns the descriptor and sets PATH, or
// returns -1 with ERROR (naming the folder and the reason).
int createNewFile(const std::string& folder, std::string_view prefix, std::string& path, std::string& error);

// fsyncs FOLDER itself, so that a rename or a new name in it is durable; errno on failure.
bool syncFolder(const std::string& folder);

// The folder PATH is in ("." for a bare file name).
std::string folderOf(const std::string& path);

// Writes BYTES as the file PATH the way described above (the temporary name is a hidden
// one made from PATH's own name). False with ERROR naming the step that failed: before the
// rename the temporary file is removed and PATH is as it was; when only the folder's fsync
// fails, PATH is the new file but may not survive a crash.
bool writeFileWhole(const std::string& path, std::string_view bytes, std::string& error);

// Removes from FOLDER the game's own temporary files, left by writes that a crash or a kill
// interrupted: regular files (or links: never followed) named "prefs.store.tmp-" or a
// hidden ".NAME.tmp-" and then the random letters createNewFile adds, and no other name.
// Each removal, and each one that fails, is a warning in the debug log. Call it only while
// no other game writes in FOLDER.
void removeTemporaryFiles(const std::string& folder);

}  // namespace engine
