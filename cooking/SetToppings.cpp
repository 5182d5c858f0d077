/*
 * Turns taps into named slide messages and cloned sprites. ShowBar and the tabs both go through
 * showPanel, which keeps prevPanel as the record of the open panel, and slideBarAway reads that
 * record to know which panel to send off. Each placed topping raises two counters, one feeding the
 * next draw order and the other the limit that sends the bar away.
 */
#include "cooking/SetToppings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/ui/UISystem.h"
#include "shell/SoundManager.h"

void SetToppings::describe(engine::TypeBuilder<SetToppings>& b) {
    using Self = SetToppings;
    b.name("SetToppings")
        .field("toppingTemplate", &Self::toppingTemplate)
        .field("toppingParent", &Self::toppingParent)
        .field("mainToppingBar", &Self::mainToppingBar)
        .field("firstPanel", &Self::firstPanel)
        .op("ShowBar", &Self::ShowBar)
        .op("OnClickShowPanel", &Self::OnClickShowPanel)
        .op("OnClickSetCheese", &Self::OnClickSetCheese)
        .op("OnClickBtnNext", &Self::OnClickBtnNext);
}

// Logs missing wiring but stops nothing; the handlers test the pointers again. firstPanel goes
// unreported because the bar may come in with no panel open.
void SetToppings::onCreate() {
    auto report = [this](const char* what) {
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": " + what);
    };
    if (!toppingTemplate) report("toppingTemplate is not set");
    else if (!toppingTemplate->child(0) || !toppingTemplate->child(0)->getComponent<engine::SpriteRenderer>())
        report("toppingTemplate's first child has no SpriteRenderer");
    if (!toppingParent) report("toppingParent is not set");
    if (!mainToppingBar) report("mainToppingBar is not set");
}

void SetToppings::ShowBar() {
    if (mainToppingBar) engine().sendMessage(mainToppingBar, "SetIn");
    showPanel(firstPanel);
}

void SetToppings::OnClickShowPanel(engine::GameObject* panel) {
    SoundManager::playClick();
    showPanel(panel);
}

// Sliding the shown panel out and in at once would leave it to whichever tween ends last.
void SetToppings::showPanel(engine::GameObject* panel) {
    // Null passes this test: it sends the open panel off and leaves none recorded.
    if (panel && panel == prevPanel) return;
    if (prevPanel) engine().sendMessage(prevPanel, "SetOutX");
    if (panel) engine().sendMessage(panel, "SetInX");
    prevPanel = panel;
}

void SetToppings::OnClickSetCheese() {
    SoundManager::playClick();
    if (!toppingTemplate) return;
    engine::GameObject* topping =
        engine().instantiate(*toppingTemplate, {0, 11, 0}, engine::Quaternion::identity());
    engine::GameObject* picture = topping->child(0);
    auto* renderer = picture ? picture->getComponent<engine::SpriteRenderer>() : nullptr;
    // With nothing selected, or a selection without a UIImage, the clone keeps the template's
    // sprite.
    if (engine::GameObject* tapped = engine().ui().selected())
        if (auto* image = tapped->getComponent<engine::UIImage>())
            if (renderer) renderer->sprite = image->sprite;
    if (toppingParent) topping->setParent(toppingParent, true);
    if (renderer) {
        // layerNum still counts the toppings before this one: from a template order of 10, the
        // first three clones get 10, 11 and 12.
        renderer->sortingOrder += layerNum;
        engine::Log::info("Topping order " + std::to_string(renderer->sortingOrder));
    }
    layerNum += 1;
    toppingBurger += 1;
    // Equality fires on the step from 6 to 7 alone; with >= each later topping would send the
    // slide-out messages again.
    if (toppingBurger == toppingBurgerLimit) slideBarAway();
}

void SetToppings::OnClickBtnNext() {
    SoundManager::playClick();
    slideBarAway();
}

void SetToppings::slideBarAway() {
    if (prevPanel) engine().sendMessage(prevPanel, "SetOutX");
    if (mainToppingBar) engine().sendMessage(mainToppingBar, "SetOut");
}
