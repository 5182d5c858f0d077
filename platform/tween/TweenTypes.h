#pragma once
// What a tween is made with: loop types, rotation modes, ids and the settings.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/tween/Ease.h"

namespace engine {

enum class LoopType : uint8_t {
    Restart,      // every loop plays from the start value again
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop goes on from where the last ended by the same change
};
inline std::span<const char* const> enumNames(LoopType) {
    static constexpr const char* names[] = {"Restart", "Yoyo", "Incremental"};
    return names;
}

enum class RotateMode : uint8_t {
    Shortest,      // to the end rotation the shortest way
    Literal,       // through the Euler angles as given: 0 to 720 turns twice
    LocalAxisAdd,  // turns by the given angles about the object's own axes
};
inline std::span<const char* const> enumNames(RotateMode) {
    static constexpr const char* names[] = {"Shortest", "Literal", "LocalAxisAdd"};
    return names;
}

// A tween's id: nothing, an integer or a text. The integer 1 and the text "1" are
// different ids. A text id is only read during the call it is passed to.
class TweenId {
public:
    enum class Kind : uint8_t { None, Int, Text };
    TweenId() = default;
    TweenId(int number) : kind_(Kind::Int), number_(number) {}
    TweenId(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    TweenId(std::string_view text) : kind_(Kind::Text), text_(text) {}
    TweenId(const std::string& text) : kind_(Kind::Text), text_(text) {}

    Kind kind() const { return kind_; }
    int number() const { return number_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_ = Kind::None;
    int number_ = 0;
    std::string_view text_;
};

// Designated initializers name the fields in this order:
//   {.ease = Ease::Linear, .loops = -1, .id = "spin"}
// Plain data, so a call written out with literal settings costs a few stores. The
// completion action goes on the handle: tw.fade(...).onComplete([this] { ... }).
struct TweenSettings {
    Ease ease = kDefaultEase;
    int loops = 1;  // plays in all; -1 (any negative) repeats for ever
    LoopType loopType = LoopType::Restart;
    bool relative = false;  // the end value is added to the start value
    // Stays after its last loop (not counted as running), so it can be rewound and
    // played again; it goes when killed or when its target is destroyed.
    bool keepWhenDone = false;
    float delay = 0;  // game seconds before it starts
    TweenId id = {};
};

}  // namespace engine
