#pragma once
// Writing files that appear whole or not at all, and only where they are meant to go.
//
// Every file the game writes (the store's compacted file, screenshots and photos) is first
// created as a new file under a random name in the target's folder, exclusively and never
// through a link planted under that name (O_CREAT | O_EXCL | O_NOFOLLOW, close-on-exec);
// then it is written, fsynced, renamed over the target, and the folder is fsynced. A crash
// leaves the old file or the new one, never a part of it, and nothing outside the folder is
// ever opened for writing.
#include <string>
#include <string_view>

namespace engine {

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

}  // namespace engine
