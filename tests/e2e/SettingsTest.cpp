// The main menu's settings card on the real game: the switches are stored for the next
// start, the back key closes the confirmation and then the card, a reset forgets the
// progress but keeps the consent and the switches, and the consent can be reviewed and
// taken back with one tap, as it was given.
#include "tests/e2e/Harness.h"

namespace {

// Each test builds one game with its own store and starts the real binary on it twice, through two
// script calls. The first start taps through the screens and changes stored values; the second
// shows what was really written, since only the store links the two. The object paths below are
// spliced into the script text, so a renamed scene object breaks the scripts and not the build.
const std::string kCard = "SettingsCanvas/SettingsPanel";
// Ends in a slash so that row names can be appended directly, while kCard has none. It is built
// from kCard and must stay below it.
const std::string kRows = kCard + "/Rows/";
// This path contains a space, so the scripts have to put it in quotes.
const std::string kCoins = "CoinsCanvas/Panel/Parent/Container/Text (TMP)";

TEST(Settings, SwitchesAreKeptAndResetForgetsOnlyTheProgress) {
    e2e::Game game;
    // Naming std::pair in the first entry fixes the element type for the plain braces after it.
    // GDPR 1 makes the start skip the consent screen; the coins and the level are nonzero so that
    // a reset to 0 can be seen.
    for (auto [key, value] : {std::pair{"GDPR", 1}, {"availableCoins", 200}, {"levelUnlockedIndex", 5},
                              {"setPlayerIndexOnceOnly", 1}, {"FirstPlay", 1}}) {
        ASSERT_EQ(game.storeInt(key, value).status, 0);
    }
    // The switches are not seeded, and Music starts as on, so a missing key counts as on. Both are
    // turned off before the reset, which has to leave them at 0. On the bare main menu the back
    // key quits the game, so the scene check after the second press also shows that closing the
    // card used that press up.
    auto r = game.script("wait 3\n"
                         "expect scene MainMenu\n"
                         "expect text \"" + kCoins + "\" 200\n"
                         "tap Canvas/BtnSettings\n"
                         "expect active " + kCard + " true\n"
                         "expect active " + kRows + "Music/Switch/On true\n"
                         "tap " + kRows + "Music/Switch\n"
                         "expect pref MusicOn 0\n"
                         "expect active " + kRows + "Music/Switch/Off true\n"
                         "expect active " + kRows + "Music/Switch/On false\n"
                         "tap " + kRows + "Vibration/Switch\n"
                         "expect pref VibrationOn 0\n"
                         "tap " + kRows + "Reset\n"
                         "expect active " + kCard + "/Confirm true\n"
                         // The back key closes the question, then the card; nothing is lost.
                         "key back\n"
                         "expect active " + kCard + "/Confirm false\n"
                         "expect active " + kCard + " true\n"
                         "key back\n"
                         "expect active " + kCard + " false\n"
                         "expect scene MainMenu\n"
                         "expect pref levelUnlockedIndex 5\n"
                         "tap Canvas/BtnSettings\n"
                         "expect active " + kCard + "/Confirm false\n"
                         "tap " + kRows + "Reset\n"
                         "tap " + kCard + "/Confirm/Reset\n"
                         "frames 2\n"
                         "expect log \"Progress reset\"\n"
                         "expect scene MainMenu\n"
                         "expect text \"" + kCoins + "\" 0\n"
                         "expect pref availableCoins 0\n"
                         "expect pref levelUnlockedIndex 0\n"
                         "expect pref setPlayerIndexOnceOnly 0\n"
                         "expect pref GDPR 1\n"
                         "expect pref MusicOn 0\n"
                         "expect pref VibrationOn 0\n");
    // Stops here on failure, because the second start reads the store this one leaves.
    ASSERT_EQ(r.status, 0) << r.report();

    // Off for Music and Vibration shows that the stored 0 outlived both the reset and the restart;
    // Effects was never touched and still shows on.
    auto next = game.script("wait 3\n"
                            "expect scene MainMenu\n"
                            "tap Canvas/BtnSettings\n"
                            "expect active " + kRows + "Music/Switch/Off true\n"
                            "expect active " + kRows + "Effects/Switch/On true\n"
                            "expect active " + kRows + "Vibration/Switch/Off true\n"
                            "tap " + kRows + "Music/Switch\n"
                            "expect pref MusicOn 1\n");
    EXPECT_EQ(next.status, 0) << next.report();
}

TEST(Settings, ConsentIsReviewedAndTakenBackWithOneTap) {
    e2e::Game game;
    // The store is fresh, so the consent screen comes first. Giving consent takes up to 4.5 s to
    // reach the menu, while withdrawing it is checked after two frames.
    auto r = game.script("wait 3\n"
                         "expect scene \"GDPR Consent\"\n"
                         "tap LetPlay\n"
                         "wait 4.5\n"
                         "expect scene MainMenu\n"
                         "expect pref GDPR 1\n"
                         "tap Canvas/BtnSettings\n"
                         "tap " + kRows + "Consent\n"
                         "wait 2\n"
                         "expect scene \"GDPR Consent\"\n"
                         "tap NoThanks\n"
                         "expect log \"Consent withdrawn\"\n"
                         "expect pref GDPR 0\n"
                         "frames 2\n"
                         "expect scene MainMenu\n");
    ASSERT_EQ(r.status, 0) << r.report();

    // Without consent the next start asks again; giving it is one tap too.
    auto next = game.script("wait 3\n"
                            "expect scene \"GDPR Consent\"\n"
                            "tap LetPlay\n"
                            "wait 1.5\n"
                            "expect pref GDPR 1\n");
    EXPECT_EQ(next.status, 0) << next.report();
}

// Reached from the settings card, the consent screen goes back to the menu on the back key with
// the consent as it was, given or not; at the first start the back key quits (StartupFlowTest).
TEST(Settings, BackFromTheReviewedConsentReturnsToTheMenu) {
    for (int consent : {1, 0}) {
        SCOPED_TRACE("stored consent " + std::to_string(consent));
        e2e::Game game;
        ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
        std::string withdraw = consent ? "" :
            "tap Canvas/BtnSettings\n"
            "tap " + kRows + "Consent\n"
            "wait 2\n"
            "tap NoThanks\n"
            "frames 2\n"
            "expect scene MainMenu\n";
        auto r = game.script("wait 3\n"
                             "expect scene MainMenu\n" + withdraw +
                             "tap Canvas/BtnSettings\n"
                             "tap " + kRows + "Consent\n"
                             "wait 2\n"
                             "expect scene \"GDPR Consent\"\n"
                             "key back\n"
                             "expect active \"LoadingCanvas(Clone)\" true\n"
                             "wait 2\n"
                             "expect scene MainMenu\n"
                             "expect pref GDPR " + std::to_string(consent) + "\n"
                             "key back\n"
                             "expect quit\n");
        EXPECT_EQ(r.status, 0) << r.report();
    }
}

}  // namespace
