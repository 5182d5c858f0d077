#pragma once
// The main menu: its music, the play button, panels, and the ring and hurdle skin choice
// with its tick marks. The shop items select a skin by the named messages SelectRing and
// SelectHardle with the item's id.
// A hurdle choice also swaps the sound manager's cube sound (`popup`) for the hurdle's own
// ("candy" has none and takes the one the sound manager came with), for the rest of the run
// only: it is not stored.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class MainMenuManager : public engine::Behaviour {
public:
    // 4 objects, rings "ring1" to "ring4"; child 3 of each carries the tick image.
    std::vector<engine::GameObject*> ringsTickImages;
    // 4 objects, hurdles "hair", "spring", "triangle", "candy"; child 3 carries the tick.
    std::vector<engine::GameObject*> hurdlesTickImages;

    void onStart() override;

    void OnClickBtnPlay();
    void OnClickShowPanel(engine::GameObject* panel);
    void OnClickHidePanel(engine::GameObject* panel);
    void SelectRing(std::string id);
    void SelectHardle(std::string id);
    void SetRingTicks();
    void SetHurdleTicks();

    static void describe(engine::TypeBuilder<MainMenuManager>& b);

private:
    // Shows the tick of element K - 1 of TICKS and hides the others' (K from 1 to COUNT).
    void showTick(const std::vector<engine::GameObject*>& ticks, const char* field, int k, int count);
};
