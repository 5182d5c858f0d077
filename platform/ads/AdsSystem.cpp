/*
 * Runs the loads of all networks, the one full-screen ad, the banner and the debug text, and reads
 * the ads settings. Each frame update counts down the loads, ticks the networks, advances the ad
 * on screen and then looks at the back key. An ad begins in showAd, which builds the overlay and
 * holds the game; tickShown lets it be closed after its delay, and closeShownAd or skipShownAd
 * ends it through finishAd, which releases the game and reports the result. The optional named
 * shown is the shared state: it is set exactly while an ad is up, and a second ad is refused
 * meanwhile.
 */
#include "platform/ads/AdsSystem.h"

#include <cmath>
#include <cstdlib>

#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace engine {

namespace {

GameObject* element(Engine& e, const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* o = e.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

GameObject* centred(Engine& e, const char* name, GameObject* parent, Vector2 position, Vector2 size) {
    return element(e, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

GameObject* stretched(Engine& e, const char* name, GameObject* parent) {
    return element(e, name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Takes no presses unless asked: button faces, the ad's backdrop and the banner strip ask for it.
UIImage* image(GameObject* o, Color color, const char* sprite = "", bool raycast = false) {
    auto* img = o->addComponent<UIImage>();
    img->color = color;
    img->sprite = sprite;
    img->sliced = *sprite != 0;
    img->raycastTarget = raycast;
    return img;
}

UIText* text(GameObject* o, std::string value, const char* font, float size, Color color) {
    auto* t = o->addComponent<UIText>();
    t->text = std::move(value);
    t->font = font;
    t->fontSize = size;
    t->color = color;
    return t;
}

GameObject* canvasRoot(Engine& e, const char* name, int order) {
    GameObject* root = e.createObject(name);
    root->addComponent<Canvas>()->sortingOrder = order;
    e.markPersistent(root);
    return root;
}

// The anchor serves as pivot too, so the position is an inset from that point of the parent:
// anchor {1, 1} with {-22, -22} puts the close button 22 units in from the card's top right
// corner.
GameObject* button(Engine& e, const char* name, GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size,
                   std::string label, float fontSize) {
    GameObject* b = element(e, name, parent, anchor, anchor, anchor, position, size);
    image(b, Color{1, 1, 1, 1}, "button_blue", true);
    b->addComponent<UIButton>();
    text(stretched(e, "Label", b), std::move(label), "Body", fontSize, Color{1, 1, 1, 1});
    return b;
}

// A ref that yields no object is just cleared, which is why hideBanner may run with no banner up.
void dispose(Engine& e, Ref<GameObject>& ref) {
    if (GameObject* o = ref.get()) {
        // Inactive at once, so a new ad of the same name is the only one found meanwhile.
        o->setActive(false);
        e.destroy(o);
    }
    ref = nullptr;
}

const Color kInk{0.16f, 0.17f, 0.24f, 1};
const Color kWhite{1, 1, 1, 1};

}  // namespace

// The makers run while AdsSystem is still setting up its impl_, so a maker must use the Impl it is
// handed and not AdsSystem's own methods. A lookup through network() at this point finds just the
// networks made before it.
AdsSystem::Impl::Impl(Engine& e) : engine(e) {
    key.reserve(64);
    dueLoads.reserve(8);
    for (AdNetworkMaker* make : adNetworkList()) networks.push_back(make(*this));
}

AdNetwork* AdsSystem::Impl::network(std::string_view name) const {
    for (auto& n : networks)
        if (n->name == name) return n.get();
    return nullptr;
}

void AdsSystem::Impl::tickLoads(float dt) {
    // Load ends may start new loads and slots; those wait for the next frame.
    std::vector<AdSlot*>& due = dueLoads;
    due.clear();
    // The due slots are gathered first and ended afterwards, because a load-end action that adds a
    // slot to loads would break this walk.
    for (AdSlot* s : loads) {
        if (s->state != AdSlot::State::Loading) continue;
        s->remaining -= dt;
        // The small margin ends a load whose countdown stops a rounding error above zero, instead
        // of one frame later.
        if (s->remaining <= 1e-6) due.push_back(s);
    }
    for (AdSlot* s : due) {
        bool filled = s->network->drawFill();
        s->state = filled ? AdSlot::State::Ready : AdSlot::State::Empty;
        // The state is set before this call, so the action already sees the slot as Ready or
        // Empty.
        if (s->onLoadEnd) s->onLoadEnd(filled);
        // Comes after the action, so an unfilled slot that retries goes back to Loading whatever
        // state the action left, and waits a full load delay before the next draw.
        if (!filled && s->retryOnNoFill) {
            s->state = AdSlot::State::Loading;
            s->remaining = s->network->loadDelay();
        }
    }
    // Networks tick after the load ends, so they see this frame's results.
    for (auto& n : networks) n->tick(dt);
}

// Counts game time from the moment the last interstitial was shown, not closed. With a gap of 45
// and one shown at 100, it is capped at 144.9 and free at 145; a gap of 0 caps nothing. Before the
// first interstitial there is no cap.
bool AdsSystem::Impl::interstitialCapped() const {
    if (!lastInterstitialAt) return false;
    const double gap = engine.ads().numberSetting("ads.interstitialGap", 45);
    return engine.time().time() - *lastInterstitialAt < gap - 1e-6;
}

bool AdsSystem::Impl::showAd(AdKind kind, const AdNetwork& from, std::function<void(ShowResult)> done,
                             std::function<void()> onVisit) {
    const std::string& network = from.name;
    // Both refusals come before anything is changed or built. The done action is then dropped
    // without being run, so the caller must act on the false result.
    if (shown) {
        Log::warning("Ads: an ad is already on screen; " + network + " shows nothing");
        return false;
    }
    if (kind == AdKind::Interstitial) {
        if (interstitialCapped()) {
            Log::info("Ads: " + network + " shows no interstitial this soon after the last one");
            return false;
        }
        // Stamped for an interstitial of whichever network, so the gap is shared by them all;
        // rewarded videos neither wait for it nor restart it.
        lastInterstitialAt = engine.time().time();
    }
    Engine& e = engine;
    Shown s;
    s.kind = kind;
    s.network = network;
    s.done = std::move(done);
    s.onVisit = std::move(onVisit);

    GameObject* root = canvasRoot(e, "AdsOverlay", kOverlayOrder);
    s.root = root;
    bool rewarded = kind == AdKind::Rewarded;
    GameObject* screen = stretched(e, rewarded ? "AdRewarded" : "AdInterstitial", root);
    image(screen, Color{0.04f, 0.05f, 0.09f, 0.94f}, "", true);  // takes every press
    GameObject* card = centred(e, "Card", screen, {0, 0}, {600, 860});
    image(card, kWhite, "panel");
    Color accent = from.accent;

    text(element(e, "Title", card, {0, 1}, {1, 1}, {0.5f, 1}, {0, -70}, {-80, 90}),
         rewarded ? "Rewarded Video" : "Test Ad", "Title", 64, kInk);
    text(element(e, "Network", card, {0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-80, 50}), network, "Body", 36,
         Color{0.42f, 0.44f, 0.52f, 1});
    // Without the user's consent the networks serve only non-personalised ads.
    s.personalised = e.prefs().getInt(AdsMediation::kConsentKey) == 1;
    text(element(e, "Personalisation", card, {0, 1}, {1, 1}, {0.5f, 1}, {0, -196}, {-80, 36}),
         s.personalised ? "Personalised ad" : "Non-personalised ad", "Body", 26, Color{0.42f, 0.44f, 0.52f, 1});
    GameObject* art = centred(e, "Art", card, {0, 30}, {480, 330});
    image(art, accent);
    text(centred(e, "Caption", art, {0, 0}, {440, 120}), "Your ad here", "Title", 52, kWhite)->outlineColor =
        Color{0, 0, 0, 0.35f};

    if (rewarded) {
        GameObject* bar = centred(e, "Bar", card, {0, -190}, {480, 22});
        image(bar, Color{0.86f, 0.87f, 0.91f, 1});
        auto* fill = image(stretched(e, "Fill", bar), accent);
        fill->fillMethod = "horizontal";
        fill->fillAmount = 0;
        s.progress = fill;
        s.countdown = text(centred(e, "AdCountdown", card, {0, -240}, {480, 56}), "", "Body", 34, kInk);
        // The length is read when the ad is shown and cut to kLongestAdSeconds, so a mistyped
        // setting cannot hold the game for longer than that before the ad may be closed.
        s.closeAfter = e.ads().numberSetting("ads.rewardedLength", 5, kLongestAdSeconds);
        s.skip = button(e, "AdSkip", card, {0.5f, 0}, {0, 40}, {260, 100}, "Skip", 40);
        s.skip->getComponent<UIButton>()->addListener([&e] { e.ads().skipShownAd(); });
    } else {
        s.closeAfter = e.ads().numberSetting("ads.closeDelay", 1.5f, kLongestAdSeconds);
        s.visit = button(e, "AdVisit", card, {0.5f, 0}, {0, 70}, {300, 100}, "Learn more", 38);
        // Reads shown at the time of the press, because the local s is moved away before the
        // button can be used. Visiting does not itself close the ad.
        s.visit->getComponent<UIButton>()->addListener([this] {
            if (shown && shown->onVisit) shown->onVisit();
        });
    }
    GameObject* close = button(e, "AdClose", card, {1, 1}, {-22, -22}, {92, 92}, "\xC3\x97", 60);
    close->getComponent<UIButton>()->addListener([&e] { e.ads().closeShownAd(); });
    // Hidden until tickShown finds the delay over.
    close->setActive(false);
    s.close = close;
    shown = std::move(s);
    e.setHeld(Engine::Hold::FullScreenAd, true);
    // A tick of zero time fills in the countdown at once ("Reward in 5 s" by default) and, when
    // the delay is 0, makes the ad closable straight away.
    tickShown(0);
    return true;
}

void AdsSystem::Impl::tickShown(float dt) {
    if (!shown) return;
    Shown& s = *shown;
    s.elapsed += dt;
    bool due = s.elapsed + 1e-6 >= s.closeAfter;
    if (s.kind == AdKind::Rewarded) {
        // A length of 0 gives a full bar instead of a division by zero.
        if (UIImage* p = s.progress.get()) p->fillAmount = s.closeAfter > 0 ? std::min(1.0, s.elapsed / s.closeAfter) : 1;
        if (UIText* t = s.countdown.get()) {
            // Rounds up, so the count reaches 0 just as the reward is due: after 1.2 of 5 seconds,
            // 3.8 are left and it says 4. The margin taken off first keeps a remainder a hair
            // above 3 from showing as 4.
            int left = clampedInt(std::ceil(std::max(0.0, s.closeAfter - s.elapsed) - 1e-6));
            t->text = due ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
        }
        if (due)
            if (GameObject* skip = s.skip.get()) skip->setActive(false);
    }
    // Closable is set once and stays set for this ad; closeShownAd and skipShownAd both go by it,
    // not by whether the button is visible.
    if (due && !s.closable) {
        s.closable = true;
        if (GameObject* c = s.close.get()) c->setActive(true);
    }
}

void AdsSystem::Impl::finishAd(ShowResult result) {
    if (!shown) return;
    // The ad is moved out and shown emptied before the done action runs, so that action may show
    // another ad without being refused because of this one.
    Shown s = std::move(*shown);
    shown.reset();
    // The game runs again before the close actions, so what they set up starts at once.
    engine.setHeld(Engine::Hold::FullScreenAd, false);
    dispose(engine, s.root);
    if (s.done) s.done(result);
}

void AdsSystem::Impl::showBanner(BannerPosition position, const AdNetwork& network) {
    // Takes the old banner down first, so there is one at most.
    hideBanner();
    Engine& e = engine;
    // One below the full-screen ad's order, so an ad covers the banner; the debug text sits one
    // above both.
    GameObject* root = canvasRoot(e, "AdsBanner", kOverlayOrder - 1);
    banner = root;
    bannerNetwork = network.name;
    bool top = position == BannerPosition::Top;
    float edge = top ? 1.f : 0.f;
    GameObject* strip = element(e, "AdBanner", root, {0, edge}, {1, edge}, {0.5f, edge}, {0, 0}, {0, 110});
    image(strip, Color{0.12f, 0.13f, 0.19f, 0.97f}, "", true);
    // The accent line goes on the side facing the game: for a top banner edge is 1 and the line
    // sits at 0, the strip's lower side; for a bottom banner it is the reverse.
    image(element(e, "Accent", strip, {0, 1 - edge}, {1, 1 - edge}, {0.5f, 1 - edge}, {0, 0}, {0, 6}),
          network.accent);
    text(stretched(e, "Label", strip), "Test Banner \xC2\xB7 " + network.name, "Body", 34, kWhite);
}

void AdsSystem::Impl::hideBanner() {
    dispose(engine, banner);
    bannerNetwork.clear();
}

void AdsSystem::Impl::setDebugText(std::string value) {
    debugText = std::move(value);
    // Built on the first call and then kept; later calls change the text and switch the root on or
    // off, with empty text hiding it.
    if (!debugRoot) {
        GameObject* root = canvasRoot(engine, "AdsDebug", kOverlayOrder + 1);
        debugRoot = root;
        UIText* t = text(element(engine, "AdsDebugText", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, -130}, {-40, 90}), "",
                         "Body", 26, Color{1, 0.92f, 0.3f, 1});
        t->outlineColor = Color{0, 0, 0, 0.8f};
        debugLabel = t;
    }
    if (UIText* t = debugLabel.get()) t->text = debugText;
    if (GameObject* root = debugRoot.get()) root->setActive(!debugText.empty());
}

AdsSystem::AdsSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here because destroying impl_ needs the full Impl type, which the public header does not
// have.
AdsSystem::~AdsSystem() = default;

bool AdsSystem::interstitialCapped() const { return impl_->interstitialCapped(); }

void AdsSystem::update(float realSeconds) {
    impl_->tickLoads(realSeconds);
    // Runs before the back key is looked at, so a press in the very frame the delay ends already
    // closes the ad.
    impl_->tickShown(realSeconds);
    // The back key belongs to the ad on screen: it closes it once it may be closed.
    if (impl_->shown && impl_->engine.input().backKeyDown()) closeShownAd();
}

// An empty value counts as missing. The warning comes once per key and names the key, not a value.
std::string AdsSystem::setting(std::string_view key, std::string_view testValue) {
    Settings& s = impl_->engine.settings();
    std::string value = s.get(key);
    if (!value.empty()) return value;
    if (impl_->warned.insert(std::string(key)).second)
        Log::warning("Ads: setting " + std::string(key) + " is missing; using a test value");
    return std::string(testValue);
}

float AdsSystem::numberSetting(std::string_view key, float fallback, float most) const {
    std::string value = impl_->engine.settings().get(key);
    if (value.empty()) return fallback;
    char* end = nullptr;
    float v = std::strtof(value.c_str(), &end);
    // The whole text must be a number: "45s" stops at the s and is refused, as are negative,
    // infinite and NaN values. These give the fallback, while a number above the limit gives the
    // limit.
    if (end == value.c_str() || *end != 0 || !std::isfinite(v) || v < 0) {
        if (impl_->warned.insert(std::string(key)).second)
            Log::warning("Ads: setting " + std::string(key) + " is not a number of 0 or more; using the default");
        return fallback;
    }
    if (v > most) {
        if (impl_->warned.insert(std::string(key)).second)
            Log::warning("Ads: setting " + std::string(key) + " is more than " + std::to_string(clampedInt(most)) +
                         "; using " + std::to_string(clampedInt(most)));
        return most;
    }
    return v;
}

bool AdsSystem::shouldFail(std::string_view network, std::string_view call) const {
    // The view from settingKey points into a shared buffer that its next call overwrites, so it is
    // used up here at once.
    std::string list = impl_->engine.settings().get(impl_->settingKey(network, ".fail"));
    size_t i = 0;
    while (i < list.size()) {
        // Splits at commas and spaces alike and compares whole words: "show, load" gives show, an
        // empty piece and load, and "load" does not match "loaded".
        size_t j = list.find_first_of(", ", i);
        if (j == std::string::npos) j = list.size();
        if (std::string_view(list).substr(i, j - i) == call) return true;
        i = j + 1;
    }
    return false;
}

bool AdsSystem::adShowing() const { return impl_->shown.has_value(); }

std::string AdsSystem::showingNetwork() const { return impl_->shown ? impl_->shown->network : std::string(); }

bool AdsSystem::showingPersonalised() const { return impl_->shown && impl_->shown->personalised; }

// Finished is the result for both kinds: a rewarded video becomes closable only when its full
// length has run. True means this ad ended; its done action may already have put up another.
bool AdsSystem::closeShownAd() {
    if (!impl_->shown || !impl_->shown->closable) return false;
    impl_->finishAd(ShowResult::Finished);
    return true;
}

bool AdsSystem::skipShownAd() {
    auto& s = impl_->shown;
    // Skipping is for a rewarded video before its reward is due; from then on closeShownAd takes
    // over, so at no moment do both apply.
    if (!s || s->kind != Impl::AdKind::Rewarded || s->closable) return false;
    impl_->finishAd(ShowResult::Skipped);
    return true;
}

}  // namespace engine
