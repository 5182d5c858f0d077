#pragma once
// Every key the game keeps in the preferences store, with its exact text. Booleans are ints
// 0 and 1. Shop and rewarded items are stored under their own `uniqueID` / `itemName`, with
// the values below.
#include <array>
#include <string_view>

namespace PrefsKeys {

inline constexpr std::string_view GDPR = "GDPR";                      // int: 1 = consent given
inline constexpr std::string_view BtnGallery = "BtnGallery";          // int: 1 = show the gallery button
inline constexpr std::string_view availableCoins = "availableCoins";  // int: coin balance
inline constexpr std::string_view FirstPlay = "FirstPlay";            // int: 0 = runner tutorial pending
inline constexpr std::string_view setPlayerIndexOnceOnly = "setPlayerIndexOnceOnly";  // int: first-run set-up done
inline constexpr std::string_view playerIndex = "playerIndex";          // int: ring skin, -1 = default ring
inline constexpr std::string_view lastPlayerIndex = "lastPlayerIndex";  // int: ring tick shown
inline constexpr std::string_view hurdleIndex = "hurdleIndex";          // int: hurdle set child number
inline constexpr std::string_view lastHurdleIndex = "lastHurdleIndex";  // int: hurdle tick shown
inline constexpr std::string_view levelUnlockedIndex = "levelUnlockedIndex";  // int: level buttons without lock
inline constexpr std::string_view Last_levelUnlockedIndex = "Last_levelUnlockedIndex";  // int: highest level won
inline constexpr std::string_view switchAd = "switchAd";  // int: interstitial source of the next level switch

// The player's settings: ints, 1 on and 0 off; absent reads as on.
inline constexpr std::string_view MusicOn = "MusicOn";
inline constexpr std::string_view SoundOn = "SoundOn";
inline constexpr std::string_view VibrationOn = "VibrationOn";

// Written only by GameManager::ResetGameManager.
inline constexpr std::string_view TotalCount = "TotalCount";
inline constexpr std::string_view PuzzleNum1 = "PuzzleNum1";
inline constexpr std::string_view PuzzleNum2 = "PuzzleNum2";
inline constexpr std::string_view PuzzleNum3 = "PuzzleNum3";
inline constexpr std::string_view PuzzleNum4 = "PuzzleNum4";
inline constexpr std::string_view PuzzleNum5 = "PuzzleNum5";
inline constexpr std::string_view PuzzleNum6 = "PuzzleNum6";
inline constexpr std::string_view squareDone = "squareDone";
inline constexpr std::string_view circleDone = "circleDone";
inline constexpr std::string_view triangleDone = "triangleDone";
inline constexpr std::string_view rectangleDone = "rectangleDone";
inline constexpr std::string_view heartDone = "heartDone";
inline constexpr std::string_view boxDone = "boxDone";
inline constexpr std::string_view textHintsSurpriseOpenManager = "textHintsSurpriseOpenManager";
inline constexpr std::string_view ActivityScenePlayFirstTime = "ActivityScenePlayFirstTime";

inline constexpr std::array<std::string_view, 6> PuzzleNums = {PuzzleNum1, PuzzleNum2, PuzzleNum3,
                                                               PuzzleNum4, PuzzleNum5, PuzzleNum6};
inline constexpr std::array<std::string_view, 6> ShapesDone = {squareDone,    circleDone, triangleDone,
                                                               rectangleDone, heartDone,  boxDone};

}  // namespace PrefsKeys

namespace PrefsValues {

// Item keys: bought with coins and unlocked by a rewarded video; compared exactly.
inline constexpr std::string_view shopUnlocked = "unlocked";
inline constexpr std::string_view rewardedUnlocked = "Unlocked";

}  // namespace PrefsValues
