#pragma once
// The engine: owns the scene objects, runs the frame, switches scenes, delivers named
// messages, and holds the services (time, sequences, timers, input, store, sound, tweens, physics,
// UI pointer routing, the simulated ads).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/ScratchLists.h"
#include "platform/core/Settings.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/time/Timers.h"

namespace engine {

class Input;
class PrefsStore;
class Random;
class Device;
class Audio;
class TweenManager;
class Physics;
class Camera;
class Assets;
class UISystem;
class AdsSystem;

// Builds a scene's objects; runs inside a creation batch, so hooks wait until it is done.
using SceneBuilder = std::function<void(Engine&)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the one constructed last and still alive).
    static Engine& current();
    static bool exists();

    // Scene objects. A new object joins the active scene and is active.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A stored object to clone from; it never gets hooks and is not in any scene.
    GameObject* createTemplate(std::string name);
    // Named resources ("LoadingCanvas/LoadingCanvas"): templates found by name, through
    // the resource loader when one is set.
    void addResource(std::string name, GameObject* templateObject);
    GameObject* loadResource(std::string_view name);
    void setResourceLoader(std::function<GameObject*(Engine&, std::string_view)> loader);

    // Clone of ORIGINAL (a template or a live object) named with "(Clone)" appended;
    // references inside the cloned tree point at the copies.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);

    // Destruction is applied at the end of the frame (after DELAY game seconds when given).
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component);
    void markPersistent(GameObject* object);

    // Look-ups among the loaded scenes' active objects, persistent ones included.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    const std::vector<GameObject*>& roots() const { return roots_; }

    // Scenes: the build list, by name and number; a switch happens at the end of the frame.
    int addScene(std::string name, SceneBuilder builder);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int sceneIndex(std::string_view name) const;
    const std::string& sceneName(int index) const;
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Switches at once; for start-up and tests, outside a frame.
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    // The scene that was active before the last switch ("" until a second scene is loaded),
    // so a screen reached from several places can tell where it was opened from.
    const std::string& previousSceneName() const { return previousScene_; }
    // Counts the scenes switched to, so a system can tell a newly built scene from the last.
    int sceneId() const { return sceneId_; }
    int activeSceneIndex() const;
    bool sceneSwitchPending() const { return pendingScene_ >= 0; }

    // Named messages: call the operation NAME on the object's components (and, when
    // broadcast, its descendants'). A missing receiver writes one error line when required.
    bool sendMessage(GameObject* object, std::string_view name, const MessageArg& arg = {},
                     bool requireReceiver = true);
    bool broadcastMessage(GameObject* object, std::string_view name, const MessageArg& arg = {},
                          bool requireReceiver = true);

    // Why the game stands still. While any holds, a frame runs no game time, no hook, no
    // physics, sequence, timer or tween, the game's sound is held (Audio::setHeld) and the
    // pointer reaches only the UI on top (a full-screen ad takes every press); real time
    // and the ads service go on. A press under way when the hold begins is the game's no
    // more. Independent of the time scale and the game's own audio pause.
    enum class Hold : unsigned { Background = 1, FullScreenAd = 2 };
    void setHeld(Hold reason, bool on);
    bool held() const { return holds_ != 0; }

    // The object the finger pressed and still holds down (null once it lets go, in the
    // frame of the release too, and while nothing is pressed).
    GameObject* pointerHolding() const;
    // Ends the finger's press under way, as the game's own steps end it when what it held is
    // done with: the held object's behaviours get their release (onPointerUp) now, a UI
    // button pressed is let go without a click, and the rest of the press reaches nothing
    // (Input::endPress). Nothing happens while no press is under way.
    void endPointerHold();

    // One frame: step(dt) = update(dt) + endFrame(); the front end draws between the two.
    void step(float unscaledSeconds);
    void update(float unscaledSeconds);
    void endFrame();

    // While a batch is open, creation hooks wait; they run in creation order when it closes.
    class CreationBatch {
    public:
        explicit CreationBatch(Engine& e) : engine_(e) { ++engine_.batchDepth_; }
        ~CreationBatch() { engine_.closeBatch(); }
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        Engine& engine_;
    };

    // The objects (live and templates) there are, and those the engine's own walks have
    // room for: half as many again as when it last made room, so room is made seldom. A
    // list outside the engine that fills from the scene each frame (the draw list) makes its
    // room when this changes.
    size_t objectCount() const { return objects_.size(); }
    size_t objectRoom() const { return walksReservedFor_; }

    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Timers& timers() { return timers_; }
    Input& input() { return *input_; }
    PrefsStore& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<PrefsStore> store);
    Random& random() { return *random_; }
    Device& device() { return *device_; }
    Audio& audio() { return *audio_; }
    TweenManager& tweens() { return *tweens_; }
    Physics& physics() { return *physics_; }
    Assets& assets() { return *assets_; }
    UISystem& ui() { return *ui_; }
    AdsSystem& ads() { return *ads_; }
    Settings& settings() { return settings_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }

    // Called by GameObject and Component.
    void onComponentAdded(Component* c);
    void onActiveChanged(GameObject* object);
    void onComponentEnabledChanged(Component* c);
    void onReparent(GameObject* object, GameObject* newParent);
    void onTransformChanged(GameObject* object);

private:
    struct Scene {
        std::string name;
        SceneBuilder builder;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };

    GameObject* newObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject* cloneTree(const GameObject& src, GameObject* parent, std::vector<std::pair<const GameObject*, GameObject*>>& map);
    void closeBatch();
    void createComponent(Component* c);
    void enableComponent(Component* c);
    void disableComponent(Component* c);
    void activateTree(GameObject* o);
    void deactivateTree(GameObject* o);
    void destroyNow(GameObject* o);
    void runDestroyHooks(GameObject* o);
    void destroyComponentNow(Component* c);
    void freeTree(GameObject* o);
    void runStarts();
    void runUpdates();
    void routePointer(bool uiOnly);
    void sendToPointerTarget(void (Component::*hook)());
    void applyDestroys();
    void switchScene();
    void reserveWalks();
    bool deliver(GameObject* o, std::string_view name, const MessageArg& arg);

    static Engine* current_;
    Engine* previous_ = nullptr;

    Time time_;
    Scheduler scheduler_;
    Timers timers_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<AdsSystem> ads_;
    Settings settings_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // every live and template object
    std::vector<GameObject*> roots_;                    // live roots in creation order
    std::vector<std::pair<std::string, GameObject*>> resources_;
    std::function<GameObject*(Engine&, std::string_view)> resourceLoader_;

    std::vector<Component*> updaters_;
    bool updatersHaveGaps_ = false;
    std::vector<Ref<Component>> startQueue_, startsRunning_;
    int batchDepth_ = 0;
    std::vector<Ref<GameObject>> batchObjects_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    Ref<GameObject> pointerTarget_;
    bool pressUnderWay_ = false;  // the primary button went down and has not come up since
    // Kept lists for the walks of a frame: the objects an activation or deactivation goes
    // through, and the components a hook, a message or an activation calls on one object.
    ScratchLists<Ref<GameObject>> objectLists_;
    ScratchLists<Ref<Component>> componentLists_;
    ScratchLists<GameObject*> treeLists_;  // the trees destruction goes through
    size_t walksReservedFor_ = 0;      // objects the lists above have room for
    size_t componentsReservedFor_ = 0;  // and components on one object
    bool runningStarts_ = false;        // startsRunning_ is being gone through
    unsigned holds_ = 0;          // Hold bits
    bool frameHeld_ = false;      // the frame under way began held

    std::vector<Scene> scenes_;
    std::string activeScene_;
    int pendingScene_ = -1;
    int sceneId_ = 0;
    std::string previousScene_;

    int screenWidth_ = 720;
    int screenHeight_ = 1280;
};

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (auto* r : roots_)
        if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto* r : roots_)
        for (auto* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
