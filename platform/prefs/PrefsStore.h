#pragma once
// The preferences store: ints and texts by key, persistent across runs.
//
// Reads see writes at once. Everything written during a frame becomes durable in one
// commit at the end of the frame (the engine calls commit()), and a kill of the process
// at any moment leaves every key with its old or its new value. A damaged store file is
// reported in the debug log, moved aside under a name that says so (never overwritten),
// and the store starts with what could be read.
//
// One game at a time writes a folder's store: it holds an advisory lock (prefs.store.lock
// beside the file) from opening to the end. A second game on the same folder is told so by
// a warning, reads the store and saves nothing. While it holds the lock the store removes,
// at opening, the temporary files that interrupted writes left in the folder (its own and
// the photo's). Each commit checks that the file it writes is still the one at the path
// (device and inode); a file removed or replaced meanwhile is reported and the whole store
// is written there anew, so nothing the game holds is lost.
//
// The file is a log of commits, compacted now and then, and written ahead with zeros that
// later commits overwrite: a commit into space already written changes neither the file's
// size nor its blocks, so its sync writes the record alone, no file system metadata, which
// is what keeps a commit fast. The space written ahead is bounded to a few times what the
// store holds (at least 16 KiB: a handful of keys make a file of a few pages), growing with
// the log between compactions, and the log is compacted once it outgrows the data by
// 256 KiB or by twice the data, so the file stays sized for what it holds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefsStore {
public:
    // A store kept only in memory (nothing reaches the disk).
    PrefsStore();
    // A store in FOLDER (created if missing); its file is FOLDER/"prefs.store".
    explicit PrefsStore(const std::string& folder);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    // Every key that holds a value, in no particular order.
    std::vector<std::string> keys() const;

    // Makes every change since the last commit durable with one write; returns false
    // (and logs the failure once until a commit succeeds again) when the disk refuses.
    // Writes nothing when nothing changed and the file is still in its place.
    bool commit();

    const std::string& filePath() const;
    // False when another game holds this folder's store: nothing is saved.
    bool saving() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
