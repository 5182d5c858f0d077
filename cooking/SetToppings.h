#pragma once
// The toppings screen. A panel button (OnClickShowPanel) slides the panel shown before out
// sideways and its own panel in; a topping button (OnClickSetCheese, one handler for all
// of them) clones `toppingTemplate` at (0, 11, 0) under `toppingParent`, showing the
// tapped button's picture on the clone's first child, drawn one order above the topping
// before (the first keeps the template's order; each order is logged as "Topping order
// N"). The seventh topping, or Next (OnClickBtnNext), slides the panel out sideways and
// `mainToppingBar` out; later toppings are placed but slide nothing. Every tap clicks. The
// tab of the panel already shown leaves it shown. ShowBar (the bar's turn) slides
// `mainToppingBar` in (SetIn) with `firstPanel` open, so a tab is open from the start.
//
// Each panel answers SetInX and SetOutX.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SetToppings : public engine::Behaviour {
public:
    engine::GameObject* toppingTemplate = nullptr;
    engine::GameObject* toppingParent = nullptr;
    // An object with a slide behaviour answering SetIn and SetOut.
    engine::GameObject* mainToppingBar = nullptr;
    engine::GameObject* firstPanel = nullptr;  // may be none

    void ShowBar();
    void OnClickShowPanel(engine::GameObject* panel);
    void OnClickSetCheese();
    void OnClickBtnNext();

    void onCreate() override;

    static void describe(engine::TypeBuilder<SetToppings>& b);

private:
    void slideBarAway();
    void showPanel(engine::GameObject* panel);

    engine::GameObject* prevPanel = nullptr;
    int layerNum = 0;
    int toppingBurgerLimit = 7;
    int toppingBurger = 0;
};
