/*
 * Reads a size-limited file from inside one folder and, as a separate step, turns JSON text into a
 * document; a refusal comes back as an empty result with a message. Parsing makes three passes
 * over the text: a depth scan that needs no valid input, the library's parser, then a scan for
 * repeated keys that relies on the parser having accepted the text. Both scans step over strings
 * with the same reader, so brackets and commas inside quotes don't count as structure. Problems
 * are tracked as byte offsets and become line and column only when a message is written. No state
 * is kept between calls.
 */
#include "platform/core/JsonFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

using json = nlohmann::json;

constexpr size_t kMostDuplicatesShown = 10;

// Skips the string whose opening quote is at TEXT[I]; returns the index after its closing
// quote and, when OUT is given, its decoded contents. TEXT is valid JSON.
size_t readString(const std::string& text, size_t i, std::string* out) {
    ++i;
    // Reads four hex digits; OR-ing with 0x20 folds upper case to lower, so "00E9" and "00e9" both
    // give 0xE9.
    auto hex4 = [&](size_t at) {
        unsigned v = 0;
        for (size_t k = at; k < at + 4 && k < text.size(); ++k) {
            char c = text[k];
            v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return v;
    };
    // Appends a code point as one to four UTF-8 bytes: 0xE9 becomes C3 A9. It writes through OUT,
    // so it may run only when OUT is given.
    auto utf8 = [&](unsigned cp) {
        if (cp < 0x80) *out += static_cast<char>(cp);
        else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | (cp >> 6));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | (cp >> 12));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (cp >> 18));
            *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    while (i < text.size() && text[i] != '"') {
        if (text[i] != '\\') {
            if (out) *out += text[i];
            ++i;
            continue;
        }
        char e = i + 1 < text.size() ? text[i + 1] : '\\';
        i += 2;
        // With no OUT the escape is only stepped over. An escaped quote is consumed here too, so
        // it can't end the string early.
        if (!out) {
            if (e == 'u') i += 4;
            continue;
        }
        switch (e) {
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
            unsigned cp = hex4(i);
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u') {
                // A code point above 0xFFFF is written as two escapes, each carrying ten bits:
                // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4(i + 2) - 0xDC00);
                i += 6;
            }
            utf8(cp);
            break;
        }
        default: *out += e;
        }
    }
    // On an unterminated string this lands past the end of TEXT, which ends the callers' loops.
    return i + 1;
}

// Where the first object or list deeper than MAX_DEPTH opens, if one does. Works on any
// text, so it can run before the parser builds anything.
std::optional<size_t> tooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Goes to the closing quote, one short of the returned index, because the loop's own
        // increment follows.
        if (c == '"') i = readString(text, i, nullptr) - 1;
        else if (c == '{' || c == '[') {
            // The limit itself is allowed: with a maximum of 2, "[[[" is reported at offset 2, its
            // third bracket.
            if (++depth > maxDepth) return i;
        } else if ((c == '}' || c == ']') && depth > 0) --depth;
    }
    return std::nullopt;
}

// Every key given twice in one object of TEXT (valid JSON), in the order of the text.
void findDuplicateKeys(const std::string& text, std::vector<std::string>& problems) {
    // One open object or list. Lists get a frame as well, so that a comma inside a list isn't
    // taken for one that announces a key of the object around it.
    struct Frame {
        bool object;
        bool expectKey;
        std::vector<std::pair<std::string_view, size_t>> keys;
    };
    std::vector<Frame> stack;
    // A deque because the key views point into these strings: adding at its end leaves earlier
    // elements in place, whereas a growing vector would move them and leave views dangling.
    std::deque<std::string> decoded;  // keys written with escapes, as they read
    std::vector<std::pair<size_t, size_t>> found;  // the repeat's offset, the first's offset
    auto close = [&] {
        auto& keys = stack.back().keys;
        // Sorting by key and then offset puts equal keys side by side, earliest first. Keys a, b,
        // a at offsets 1, 8, 15 become a1, a15, b8, giving the pair (15, 1); a third a would also
        // be paired with 1.
        std::sort(keys.begin(), keys.end());
        size_t first = 0;
        for (size_t k = 1; k < keys.size(); ++k) {
            if (keys[k].first != keys[first].first) first = k;
            else found.emplace_back(keys[k].second, keys[first].second);
        }
        stack.pop_back();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            if (!stack.empty() && stack.back().object && stack.back().expectKey) {
                size_t end = readString(text, i, nullptr);
                // The view leaves out both quotes: for "ab" opening at 0, END is 4 and the length
                // 2.
                std::string_view key(text.data() + i + 1, end - i - 2);
                if (key.find('\\') != std::string_view::npos) {
                    readString(text, i, &decoded.emplace_back());
                    key = decoded.back();
                }
                stack.back().keys.emplace_back(key, i);
                stack.back().expectKey = false;
                i = end - 1;
            } else {
                i = readString(text, i, nullptr) - 1;
            }
        } else if (c == '{' || c == '[') {
            stack.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!stack.empty()) close();
        } else if (c == ',' && !stack.empty() && stack.back().object) {
            stack.back().expectKey = true;
        }
    }
    // Inner objects close before outer ones, so repeats were gathered in closing order; sorting by
    // offset restores the order of the text.
    std::sort(found.begin(), found.end());
    for (size_t k = 0; k < found.size() && k < kMostDuplicatesShown; ++k) {
        size_t at = found[k].first;
        std::string key;
        readString(text, at, &key);
        if (key.size() > 64) key = key.substr(0, 61) + "...";
        problems.push_back("duplicate key \"" + key + "\" at " + lineColumn(text, at) + " (first at " +
                           lineColumn(text, found[k].second) + ")");
    }
    if (found.size() > kMostDuplicatesShown)
        problems.push_back(std::to_string(found.size() - kMostDuplicatesShown) + " more duplicate keys");
}

}  // namespace

std::string lineColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

namespace {

// PATH whole, never through a link in its last step (the caller resolved them).
std::optional<std::string> readRegularFile(const std::string& path, size_t limit, std::string& error) {
    // Non-blocking so that opening a FIFO returns at once; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // The check is made on the open descriptor, so it describes the very file that is read below,
    // even if the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        error = "is larger than " + std::to_string(limit) + " bytes";
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t used = 0;
    for (;;) {
        // One byte of room past the limit tells a file that grew while read.
        if (used == text.size()) text.resize(std::min(limit + 1, text.size() + 4096));
        // The buffer fails to grow only when LIMIT + 1 bytes have been filled. With a limit of
        // 100, a 100-byte file gets a 101st byte of room and the next read finds the end; a byte
        // arriving there means refusal.
        if (used == text.size()) {
            ::close(fd);
            error = "is larger than " + std::to_string(limit) + " bytes";
            return std::nullopt;
        }
        ssize_t n = ::read(fd, text.data() + used, text.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved before closing, since close may overwrite errno.
            int err = errno;
            ::close(fd);
            if (n < 0) {
                error = std::string("cannot be read: ") + std::strerror(err);
                return std::nullopt;
            }
            text.resize(used);
            return text;
        }
        used += static_cast<size_t>(n);
    }
}

}  // namespace

std::optional<std::string> readFileInFolder(const std::string& folder, const std::string& name, size_t limit,
                                            std::string& error) {
    namespace fs = std::filesystem;
    // An absolute NAME replaces the folder when joined, so the containment check below matters for
    // plain paths as well as links.
    const fs::path path = fs::path(folder.empty() ? "." : folder) / name;
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return readRegularFile(path.string(), limit, error);  // missing, or a link to nowhere
    const fs::path root = fs::canonical(folder.empty() ? "." : folder, ec);
    if (!ec) {
        // Compares whole path components: under root /data, /data/a.json gives "a.json", while
        // /data2/a.json gives "../data2/a.json" and is refused, though a text prefix would match.
        const fs::path rel = real.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") {
            error = "leads outside the data folder (to " + real.string() + ")";
            return std::nullopt;
        }
    }
    // The resolved path, opened without following a link, so a link put in its place
    // since is refused rather than followed.
    return readRegularFile(real.string(), limit, error);
}

std::optional<json> parseJsonText(const std::string& text, const JsonLimits& limits, std::vector<std::string>& problems) {
    if (auto at = tooDeep(text, limits.maxDepth)) {
        problems.push_back("nesting deeper than " + std::to_string(limits.maxDepth) + " at " + lineColumn(text, *at));
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // The library's message has its own position between "parse error" and the next ": "; only
        // the text after that is kept, as the position is given here from the offset.
        size_t at = what.find("parse error");
        at = at == std::string::npos ? std::string::npos : what.find(": ", at);
        std::string detail = at == std::string::npos ? what : what.substr(at + 2);
        if (detail.size() > 200) detail = detail.substr(0, 197) + "...";
        // The library counts bytes from 1 and lineColumn takes offsets from 0, so byte 5 becomes
        // offset 4.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        problems.push_back("bad JSON at " + lineColumn(text, offset) + ": " + detail);
        return std::nullopt;
    } catch (const json::exception& e) {
        // Number overflow and the like carry no position; find the literal they quote.
        std::string what = e.what();
        size_t close = what.find("] ");
        std::string detail = close == std::string::npos ? what : what.substr(close + 2);
        std::string where;
        size_t q1 = detail.find('\''), q2 = detail.rfind('\'');
        if (q1 != std::string::npos && q2 > q1) {
            // This finds the first occurrence of the quoted literal; if there is none, the message
            // goes out without a position.
            size_t found = text.find(detail.substr(q1 + 1, q2 - q1 - 1));
            if (found != std::string::npos) where = " at " + lineColumn(text, found);
        }
        problems.push_back("bad JSON" + where + ": " + detail);
        return std::nullopt;
    }
    // PROBLEMS may already hold the caller's earlier entries, so only growth during this scan
    // rejects the document.
    size_t before = problems.size();
    findDuplicateKeys(text, problems);
    if (problems.size() != before) return std::nullopt;
    return doc;
}

}  // namespace engine
