/*
 * Holds the game's object trees and runs its frames. Objects are owned by one flat list, while
 * parents, children and roots are plain pointers to them. update() runs starts, physics, pointer,
 * updates, sequences, timers and tweens in that order; endFrame() then carries out the
 * destructions and the scene change asked for meanwhile. Hooks may call back into the engine, so
 * the walks that run them mostly go through lists of Refs taken beforehand and test each entry
 * again at its turn. Objects made in a batch get their hooks when it closes.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/ads/AdsSystem.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/input/Picking.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISystem.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine()
    : scheduler_(time_),
      timers_(time_),
      input_(std::make_unique<Input>()),
      prefs_(std::make_unique<PrefsStore>()),
      random_(std::make_unique<Random>()),
      device_(std::make_unique<Device>()),
      audio_(std::make_unique<Audio>()),
      tweens_(std::make_unique<TweenManager>(*this)),
      physics_(std::make_unique<Physics>(*this)),
      assets_(std::make_unique<Assets>()),
      ui_(std::make_unique<UISystem>(*this)),
      ads_(std::make_unique<AdsSystem>(*this)) {
    previous_ = current_;
    current_ = this;
}

Engine::~Engine() {
    // Tear down like a scene switch, persistent objects included, so hooks see a whole world.
    std::vector<Ref<GameObject>> live(roots_.begin(), roots_.end());
    // Three passes over all the roots: everything is switched off, then the onDestroy hooks run
    // while the objects still exist, then the trees are freed, last root first. Going tree by tree
    // would let later hooks meet objects already gone.
    for (auto& r : live)
        if (r) deactivateTree(r.get());
    for (auto& r : live)
        if (r) runDestroyHooks(r.get());
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (*it) freeTree(it->get());
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    prefs_->commit();  // what the last hooks stored (a wallet's balance) must not be lost
    // Templates are not among the roots, so this is where they are freed.
    objects_.clear();
    if (current_ == this) current_ = previous_;
}

Engine& Engine::current() {
    assert(current_);
    return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

void Engine::setPrefs(std::unique_ptr<PrefsStore> store) { prefs_ = std::move(store); }

// The new object belongs to objects_, and ownerSlot_ is its index there, which freeTree() relies
// on. Being a template is inherited from the parent. A template is neither active nor listed in
// roots_, so find() and the tag searches do not meet it.
GameObject* Engine::newObject(std::string name, GameObject* parent, bool isTemplate) {
    // The pools take their next blocks as objects are made, not in the frames after.
    objectPool().topUp();
    componentPool().topUp();
    auto o = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = o.get();
    raw->engine_ = this;
    raw->name_ = std::move(name);
    raw->template_ = isTemplate || (parent && parent->template_);
    raw->sceneId_ = sceneId_;
    raw->ownerSlot_ = objects_.size();
    objects_.push_back(std::move(o));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else if (!raw->template_) {
        roots_.push_back(raw);
    }
    raw->activeInHierarchy_ = !raw->template_ && (!parent || parent->activeInHierarchy_);
    return raw;
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    GameObject* o = newObject(std::move(name), parent, false);
    if (batchDepth_ > 0) batchObjects_.push_back(o);
    return o;
}

GameObject* Engine::createTemplate(std::string name) { return newObject(std::move(name), nullptr, true); }

void Engine::addResource(std::string name, GameObject* templateObject) {
    resources_.emplace_back(std::move(name), templateObject);
}

// The first resource of that name wins. What the loader finds joins the list, so it is not asked
// for that name again; a name it cannot find is tried anew on each call.
GameObject* Engine::loadResource(std::string_view name) {
    for (auto& [n, o] : resources_)
        if (n == name) return o;
    if (resourceLoader_) {
        if (GameObject* o = resourceLoader_(*this, name)) {
            addResource(std::string(name), o);
            return o;
        }
    }
    Log::error("Resource \"" + std::string(name) + "\" not found");
    return nullptr;
}

void Engine::setResourceLoader(std::function<GameObject*(Engine&, std::string_view)> loader) {
    resourceLoader_ = std::move(loader);
}

// Needs a batch held open by the caller, since each copy goes into batchObjects_ whatever the
// depth. MAP gains a pair for each object, parents first, for instantiate() to remap with.
GameObject* Engine::cloneTree(const GameObject& src, GameObject* parent,
                              std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    GameObject* o = newObject(src.name_, parent, false);
    batchObjects_.push_back(o);
    map.emplace_back(&src, o);
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->activeSelf_ = src.activeSelf_;
    // Worked out again instead of copied: a template's own flag is false, yet its copy under an
    // active parent must be active when activeSelf_ is set.
    o->activeInHierarchy_ = src.activeSelf_ && (!parent || parent->activeInHierarchy_);
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->localScale_ = src.localScale_;
    for (const auto& c : src.components_) {
        std::unique_ptr<Component> copy;
        if (c->type_->clone) copy = c->type_->clone(*c);
        else {
            Log::error("Component \"" + c->type_->name + "\" cannot be cloned; \"" + src.name_ +
                       "\" gets one with default settings");
            copy = c->type_->create();
        }
        copy->gameObject_ = o;
        copy->type_ = c->type_;
        o->components_.push_back(std::move(copy));
    }
    for (auto* ch : src.children_) cloneTree(*ch, o, map);
    return o;
}

// The batch keeps the hooks back until the copies refer to each other. Remapping waits for the
// whole tree, because a field can name an object cloned later than its holder. Targets outside the
// tree are returned unchanged. Only the root gets the suffix: "Gem" becomes "Gem(Clone)" and its
// children keep their names.
GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
    CreationBatch batch(*this);
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    GameObject* clone = cloneTree(original, parent, map);
    clone->name_ = original.name_ + "(Clone)";
    // References to objects inside the cloned tree point at their copies.
    auto remap = [&map](GameObject* target) -> GameObject* {
        for (auto& [from, to] : map)
            if (from == target) return to;
        return target;
    };
    for (auto& [from, to] : map)
        for (auto& c : to->components_)
            for (const auto& f : c->type_->fields)
                if (f.remap) f.remap(*c, remap);
    return clone;
}

GameObject* Engine::instantiate(const GameObject& original, Vector3 position, Quaternion rotation, GameObject* parent) {
    // The inner call's batch closes within this one, so the clone's hooks wait until position and
    // rotation are set.
    CreationBatch batch(*this);
    GameObject* clone = instantiate(original, parent);
    clone->setPosition(position);
    clone->setRotation(rotation);
    return clone;
}

void Engine::closeBatch() {
    if (--batchDepth_ > 0) return;
    // A scene built or objects made: room is made now, so the frames to come find it.
    size_t most = 0;
    for (auto& ref : batchObjects_)
        if (GameObject* o = ref.get()) most = std::max(most, o->components_.size());
    if (objects_.size() > walksReservedFor_ || most > componentsReservedFor_) reserveWalks();
    // The list is moved aside first, because hooks may open batches of their own and fill
    // batchObjects_ again. An object can be in it twice, once as created and once for an added
    // component; created_ and live_ keep its hooks from running twice.
    std::vector<Ref<GameObject>> created;
    created.swap(batchObjects_);
    for (auto& ref : created) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy_) continue;
        ScratchLists<Ref<Component>>::Lease comps(componentLists_);
        for (auto& c : o->components_) comps->emplace_back(c.get());
        for (auto& cr : *comps) {
            Component* c = cr.get();
            if (!c) continue;
            if (!c->created_) createComponent(c);
            if (c->enabled_ && !c->live_ && o->activeInHierarchy_) enableComponent(c);
        }
    }
}


// On a template no hooks run. A component on an inactive object waits for activateTree(); one
// added within a batch waits for closeBatch(), which passes over the object if it is inactive by
// then.
void Engine::onComponentAdded(Component* c) {
    GameObject* o = c->gameObject_;
    if (o->template_ || batchDepth_ > 0 || !o->activeInHierarchy_) {
        if (batchDepth_ > 0 && !o->template_) batchObjects_.push_back(o);
        return;
    }
    createComponent(c);
    if (c->enabled_ && !c->live_ && o->activeInHierarchy_) enableComponent(c);
}

void Engine::createComponent(Component* c) {
    // Set before the call, so that a hook which toggles its own component does not get a second
    // onCreate.
    c->created_ = true;
    c->onCreate();
}

// The first time, a component goes into the start queue and joins the every-frame list after its
// onStart; later it joins directly. startQueued_ keeps it to one entry through repeated switching,
// and an updateSlot_ below zero means it is not on the list.
void Engine::enableComponent(Component* c) {
    c->live_ = true;
    c->onEnable();
    if (!c->live_) return;  // disabled from inside its own onEnable
    if (!c->started_) {
        if (!c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.emplace_back(c);
        }
    } else if (c->type_->hasUpdate && c->updateSlot_ < 0) {
        c->updateSlot_ = static_cast<int32_t>(updaters_.size());
        updaters_.push_back(c);
    }
}

// The slot is emptied, not erased: runUpdates() may be in the middle of the list, and the other
// components' updateSlot_ values must stay right. The gaps are closed after its loop. live_ falls
// before the hook, so a nested call does not run onDisable again.
void Engine::disableComponent(Component* c) {
    c->live_ = false;
    if (c->updateSlot_ >= 0) {
        updaters_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        c->updateSlot_ = -1;
        updatersHaveGaps_ = true;
    }
    c->onDisable();
}

void Engine::onComponentEnabledChanged(Component* c) {
    GameObject* o = c->gameObject_;
    if (o->template_ || !o->activeInHierarchy_) return;
    if (c->enabled_ && !c->live_) {
        if (!c->created_) createComponent(c);
        enableComponent(c);
    } else if (!c->enabled_ && c->live_) {
        disableComponent(c);
    }
}

// Hooks follow the effective state. Switching on a child under an inactive parent gives false for
// NOW, equal to the stored flag, and nothing runs.
void Engine::onActiveChanged(GameObject* o) {
    if (o->template_) return;
    bool parentActive = !o->parent_ || o->parent_->activeInHierarchy_;
    bool now = o->activeSelf_ && parentActive;
    if (now == o->activeInHierarchy_) return;
    if (now) activateTree(o);
    else deactivateTree(o);
}

// Collects the subtree whose hierarchy flag follows from O's (pre-order).
static void collectFollowing(GameObject* o, std::vector<Ref<GameObject>>& out) {
    // O is taken whatever its own switch says. A child switched off is left out with everything
    // below it, as its hierarchy flag is false either way.
    out.emplace_back(o);
    for (auto* c : o->children())
        if (c->activeSelf()) collectFollowing(c, out);
}

void Engine::activateTree(GameObject* o) {
    ScratchLists<Ref<GameObject>>::Lease tree(objectLists_);
    collectFollowing(o, *tree);
    // The whole tree is marked before the first hook, so a hook that looks at another object in it
    // finds that one active already.
    for (auto& t : *tree) t->activeInHierarchy_ = true;
    if (batchDepth_ > 0) {
        // Inside a batch the hooks wait, like those of the objects being made.
        batchObjects_.insert(batchObjects_.end(), tree->begin(), tree->end());
        return;
    }
    for (auto& r : *tree) {
        GameObject* t = r.get();
        if (!t || !t->activeInHierarchy_) continue;
        ScratchLists<Ref<Component>>::Lease comps(componentLists_);
        for (auto& c : t->components_) comps->emplace_back(c.get());
        for (auto& cr : *comps) {
            Component* c = cr.get();
            if (!c || !t->activeInHierarchy_) continue;
            if (!c->created_) createComponent(c);
            if (c->enabled_ && !c->live_ && t->activeInHierarchy_) enableComponent(c);
        }
    }
}

// Flags fall throughout the tree before the first onDisable. For a root that was inactive already
// no hooks run, so switchScene() and the destructor can pass in roots without asking.
void Engine::deactivateTree(GameObject* o) {
    ScratchLists<Ref<GameObject>>::Lease tree(objectLists_);
    collectFollowing(o, *tree);
    bool wasActive = o->activeInHierarchy_;
    for (auto& t : *tree) t->activeInHierarchy_ = false;
    if (!wasActive) return;
    for (auto& r : *tree) {
        GameObject* t = r.get();
        if (!t) continue;
        ScratchLists<Ref<Component>>::Lease comps(componentLists_);
        for (auto& c : t->components_) comps->emplace_back(c.get());
        for (auto& cr : *comps) {
            Component* c = cr.get();
            if (!c) continue;
            if (c->live_) disableComponent(c);
            // Also for components that are not live: disabling one leaves its sequences running,
            // but its object going inactive ends them.
            scheduler_.stopAll(c);
        }
    }
    if (pointerTarget_ && !pointerTarget_->activeInHierarchy_) pointerTarget_ = nullptr;
    ui_->dropInactive();
}

// Must be called while parent_ still names the old parent. A move from one parent to another
// leaves roots_ alone.
void Engine::onReparent(GameObject* o, GameObject* newParent) {
    if (o->template_) return;
    if (!o->parent_ && newParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    if (o->parent_ && !newParent) roots_.push_back(o);
}

void Engine::onTransformChanged(GameObject* o) { physics_->noteMoved(o); }

// Nothing is freed here; the object stays whole until applyDestroys(). A delay of 2 asked for at
// time 10 falls due at 12. Through destroyQueued_, asking again while it is queued adds no second
// entry.
void Engine::destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(object), time_.time() + delay});
        return;
    }
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void Engine::markPersistent(GameObject* object) {
    if (!object) return;
    // Only whole trees persist: the root is moved out of any parent, as on the phone.
    if (object->parent_) object->setParent(nullptr, true);
    object->persistent_ = true;
}

// Unlike collectFollowing(), this takes children that are switched off too, since they must be
// destroyed with their parent.
template <class List>
static void collectTree(GameObject* o, List& out) {
    out.emplace_back(o);
    for (auto* c : o->children()) collectTree(c, out);
}

void Engine::destroyNow(GameObject* o) {
    runDestroyHooks(o);
    freeTree(o);
}

// onDisable comes before onDestroy across the whole tree. A component whose onCreate never ran
// gets no onDestroy, and clearing created_ before the hook keeps a second pass from repeating it.
void Engine::runDestroyHooks(GameObject* o) {
    if (o->activeInHierarchy_) deactivateTree(o);
    ScratchLists<GameObject*>::Lease tree(treeLists_);
    collectTree(o, *tree);
    for (auto* t : *tree)
        for (auto& c : t->components_) {
            scheduler_.stopAll(c.get());
            if (c->created_) {
                c->created_ = false;
                c->onDestroy();
            }
        }
}

void Engine::freeTree(GameObject* o) {
    if (o->parent_) {
        auto& s = o->parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), o), s.end());
        o->parent_ = nullptr;
    } else if (auto it = std::find(roots_.rbegin(), roots_.rend(), o); it != roots_.rend()) {
        // base() of a reverse iterator points one past its element, so stepping on by one first
        // gives the forward iterator for the same root.
        roots_.erase(std::next(it).base());
    }
    ScratchLists<GameObject*>::Lease leased(treeLists_);
    std::vector<GameObject*>& tree = *leased;
    collectTree(o, tree);
    if (pointerTarget_ && std::find(tree.begin(), tree.end(), pointerTarget_.get()) != tree.end()) pointerTarget_ = nullptr;
    for (auto* t : tree)
        for (auto& c : t->components_)
            if (c->updateSlot_ >= 0) {
                updaters_[static_cast<size_t>(c->updateSlot_)] = nullptr;
                c->updateSlot_ = -1;
                updatersHaveGaps_ = true;
            }
    // Child lists are emptied before anything is freed, so none in this tree is left pointing at a
    // freed object.
    for (auto* t : tree) t->children_.clear();
    // Children first; each leaves the owner list by swapping with the last entry.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        // With five objects and slot 2 to free, the object at 4 changes places with it, gets
        // ownerSlot_ 2, and the last entry is dropped. The other slots stay put, but objects_
        // keeps no order.
        size_t slot = (*it)->ownerSlot_;
        if (slot != objects_.size() - 1) {
            std::swap(objects_[slot], objects_.back());
            objects_[slot]->ownerSlot_ = slot;
        }
        objects_.pop_back();
    }
}

void Engine::destroyComponentNow(Component* c) {
    GameObject* o = c->gameObject_;
    if (c->live_) disableComponent(c);
    scheduler_.stopAll(c);
    if (c->created_) {
        c->created_ = false;
        c->onDestroy();
    }
    if (c->updateSlot_ >= 0) {
        updaters_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        c->updateSlot_ = -1;
        updatersHaveGaps_ = true;
    }
    // Erasing the owning pointer frees the component, so C is not to be used after this.
    std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void Engine::applyDestroys() {
    // Delayed destructions that are due join the queue.
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (!it->object) {
            it = delayed_.erase(it);
        } else if (time_.time() + 1e-5 >= it->at) {
            // The margin absorbs rounding: something due at 12 already goes at 11.999995.
            destroy(it->object.get());
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // Hooks run by these destructions may queue more, so the loop goes on until both queues are
    // empty. Each Ref is tested because an earlier destruction may have taken its target along.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queues trade storage with kept lists, so the next destruction queued finds room.
        ScratchLists<Ref<Component>>::Lease comps(componentLists_);
        comps->swap(componentDestroyQueue_);
        for (auto& c : *comps)
            if (c) destroyComponentNow(c.get());
        ScratchLists<Ref<GameObject>>::Lease objs(objectLists_);
        objs->swap(destroyQueue_);
        for (auto& o : *objs)
            if (o) destroyNow(o.get());
    }
}

int Engine::addScene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

int Engine::sceneIndex(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Engine::sceneName(int index) const {
    static const std::string none;
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<size_t>(index)].name : none;
}

int Engine::activeSceneIndex() const { return sceneIndex(activeScene_); }

bool Engine::loadScene(std::string_view name) {
    int i = sceneIndex(name);
    if (i < 0) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the scene list");
        return false;
    }
    // Only noted: endFrame() makes the switch, so the running scene lives out the frame and the
    // last request in it wins.
    pendingScene_ = i;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::error("Scene number " + std::to_string(buildIndex) + " is not in the scene list");
        return false;
    }
    pendingScene_ = buildIndex;
    return true;
}

// Switches before returning: the old scene's objects that are not persistent are freed, so the
// caller must not go on using pointers to them.
bool Engine::loadSceneNow(std::string_view name) {
    if (!loadScene(name)) return false;
    switchScene();
    return true;
}

void Engine::switchScene() {
    int target = pendingScene_;
    // Cleared first, so a loadScene() from a leaving object's hook is kept and carried out at a
    // later endFrame().
    pendingScene_ = -1;
    if (target < 0) return;
    std::vector<GameObject*> leaving;
    for (auto* r : roots_)
        if (!r->persistent_) leaving.push_back(r);
    for (auto* r : leaving) deactivateTree(r);
    std::vector<Ref<GameObject>> refs(leaving.begin(), leaving.end());
    for (auto& r : refs)
        if (r) runDestroyHooks(r.get());
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        if (*it) freeTree(it->get());
    // What the leaving hooks queued is destroyed before the new scene is built.
    applyDestroys();
    previousScene_ = activeScene_;
    activeScene_ = scenes_[static_cast<size_t>(target)].name;
    ++sceneId_;
    // The builder runs in a batch, so the hooks of what it makes wait until the whole scene
    // stands.
    CreationBatch batch(*this);
    if (scenes_[static_cast<size_t>(target)].builder) scenes_[static_cast<size_t>(target)].builder(*this);
}

void Engine::reserveWalks() {
    // Deep enough for messages sent and objects switched from inside handlers (the game's
    // deepest nesting is three walks; a deeper one takes its list once, when first reached),
    // with room for half as many objects again: the frames that play a scene walk (and
    // hit-test) without allocating, and objects made in play seldom need more.
    constexpr size_t kDepths = 4;
    // 200 objects reserve room for 300, and closeBatch() reserves again once there are more than
    // that.
    const size_t room = objects_.size() + objects_.size() / 2;
    size_t most = 0;
    for (auto& o : objects_) most = std::max(most, o->components_.size());
    objectLists_.reserve(kDepths, room);
    treeLists_.reserve(kDepths, room);
    componentLists_.reserve(kDepths, most);
    // The components first enabled in one frame (a whole tree's when one is switched on),
    // and the destructions queued in one.
    startQueue_.reserve(room);
    // runStarts() may be walking this list further up the stack, and growing it would move the
    // entries under that loop.
    if (!runningStarts_) startsRunning_.reserve(room);  // else when the starts are done
    destroyQueue_.reserve(room);
    componentDestroyQueue_.reserve(room);
    ui_->reserve(room);
    audio_->reserveSources(room);
    walksReservedFor_ = room;
    componentsReservedFor_ = most;
}

// Components get the message whether enabled or not. The list is taken beforehand because an
// operation may add or remove components.
bool Engine::deliver(GameObject* o, std::string_view name, const MessageArg& arg) {
    bool found = false;
    ScratchLists<Ref<Component>>::Lease comps(componentLists_);
    for (auto& c : o->components_) comps->emplace_back(c.get());
    for (auto& cr : *comps) {
        Component* c = cr.get();
        if (!c) continue;
        const OperationInfo* op = c->type_->operation(name, arg);
        if (!op) continue;
        // Counts as found even when the argument does not fit, so the log names the wrong kind and
        // does not also report a missing receiver.
        found = true;
        bool fits = true;
        switch (op->arg) {
            case ArgKind::None: break;
            case ArgKind::Text: fits = arg.kind == MessageArg::Kind::Text; break;
            case ArgKind::Int:
            case ArgKind::Float:
            case ArgKind::Bool: fits = arg.kind == MessageArg::Kind::Number; break;
            case ArgKind::Object: fits = arg.kind == MessageArg::Kind::Object || arg.kind == MessageArg::Kind::None; break;
        }
        if (!fits) {
            Log::error("Message \"" + std::string(name) + "\" to \"" + o->path() + "\" has the wrong kind of argument");
            continue;
        }
        op->call(*c, arg);
    }
    return found;
}

bool Engine::sendMessage(GameObject* object, std::string_view name, const MessageArg& arg, bool requireReceiver) {
    if (!object) return false;
    Ref<GameObject> keep(object);
    bool found = deliver(object, name, arg);
    if (!found && requireReceiver)
        Log::error("Message \"" + std::string(name) + "\" has no receiver on \"" + (keep ? keep->path() : "") + "\"");
    return found;
}

bool Engine::broadcastMessage(GameObject* object, std::string_view name, const MessageArg& arg, bool requireReceiver) {
    if (!object) return false;
    ScratchLists<Ref<GameObject>>::Lease tree(objectLists_);
    collectTree(object, *tree);
    bool found = false;
    // deliver() stands left of the ||, so it runs for each active object even after one has
    // answered. Activity is tested at the object's turn; sendMessage() does not test it at all.
    for (auto& r : *tree)
        if (r && r->activeInHierarchy()) found = deliver(r.get(), name, arg) || found;
    if (!found && requireReceiver)
        Log::error("Message \"" + std::string(name) + "\" has no receiver on \"" + object->path() + "\" or below");
    return found;
}

// A plain name is sought at any depth, parents first, leaving out what lies below an inactive
// object. A path starts at a root: "Canvas/Panel/Title" takes the root "Canvas" and hands
// "Panel/Title" to findChild(). If that finds nothing active, the next root of the same name is
// tried.
GameObject* Engine::find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    std::function<GameObject*(GameObject*)> byName = [&](GameObject* o) -> GameObject* {
        if (!o->activeInHierarchy_) return nullptr;
        if (o->name_ == nameOrPath) return o;
        for (auto* c : o->children_)
            if (auto* f = byName(c)) return f;
        return nullptr;
    };
    for (auto* r : roots_) {
        if (slash == std::string_view::npos) {
            if (auto* f = byName(r)) return f;
        } else if (r->name_ == first && r->activeInHierarchy_) {
            GameObject* f = r->findChild(nameOrPath.substr(slash + 1));
            if (f && f->activeInHierarchy_) return f;
        }
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag, bool includeInactive) const {
    auto all = findAllWithTag(tag, includeInactive);
    return all.empty() ? nullptr : all.front();
}

// Results come parents first, root by root, and findWithTag() returns the first of them. Without
// includeInactive, an inactive object hides everything below it.
std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (!includeInactive && !o->activeInHierarchy_) return;
        if (o->tag_ == tag) out.push_back(o);
        for (auto* c : o->children_) walk(c);
    };
    for (auto* r : roots_) walk(r);
    return out;
}

// The queue is swapped out first, so a component enabled from inside an onStart gets its own
// onStart in the next run.
void Engine::runStarts() {
    startsRunning_.clear();
    startsRunning_.swap(startQueue_);
    runningStarts_ = true;
    for (auto& ref : startsRunning_) {
        Component* c = ref.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;  // disabled meanwhile: starts when enabled again
        c->started_ = true;
        c->onStart();
        // Listed only after onStart; runUpdates() comes later in the same frame, so the first
        // onUpdate still falls in this one. The slot test covers an onStart that switched its
        // component off and on again, which has listed it already.
        if (c->live_ && c->type_->hasUpdate && c->updateSlot_ < 0) {
            c->updateSlot_ = static_cast<int32_t>(updaters_.size());
            updaters_.push_back(c);
        }
    }
    runningStarts_ = false;
    startsRunning_.reserve(walksReservedFor_);
}

void Engine::runUpdates() {
    // In runs of one type, each run through its type's own loop (TypeInfo::updateRun).
    const size_t n = updaters_.size();
    // N is fixed before the loop, so components listed during it wait for the next frame.
    for (size_t i = 0; i < n;) {
        if (Component* c = updaters_[i]) i = c->type_->updateRun(updaters_, i, n);
        else ++i;
    }
    if (updatersHaveGaps_) {
        // Of A, empty, B, the last moves to slot 1 and the list shrinks to two. The write index
        // never passes the read index, and updateSlot_ must follow each move.
        size_t w = 0;
        for (size_t i = 0; i < updaters_.size(); ++i)
            if (Component* c = updaters_[i]) {
                c->updateSlot_ = static_cast<int32_t>(w);
                updaters_[w++] = c;
            }
        updaters_.resize(w);
        updatersHaveGaps_ = false;
    }
}

// Each reason is a bit of its own, and only the change between none and some acts. With two
// reasons on, clearing one leaves the game held. When a hold begins, a press under way is dropped
// without onPointerUp.
void Engine::setHeld(Hold reason, bool on) {
    const unsigned before = holds_;
    const auto bit = static_cast<unsigned>(reason);
    holds_ = on ? holds_ | bit : holds_ & ~bit;
    if ((before != 0) == (holds_ != 0)) return;
    audio_->setHeld(holds_ != 0);
    if (holds_ != 0) {
        pointerTarget_ = nullptr;
        pressUnderWay_ = false;
        if (UIButton* b = ui_->pressed()) ui_->forget(b);
    }
}

GameObject* Engine::pointerHolding() const { return input_->getMouseButton(0) ? pointerTarget_.get() : nullptr; }

void Engine::sendToPointerTarget(void (Component::*hook)()) {
    GameObject* t = pointerTarget_.get();
    if (!t) return;
    ScratchLists<Ref<Component>>::Lease comps(componentLists_);
    for (auto& c : t->components_) comps->emplace_back(c.get());
    for (auto& cr : *comps)
        if (Component* c = cr.get(); c && c->live_) (c->*hook)();
}

void Engine::endPointerHold() {
    if (!input_->getMouseButton(0)) return;
    // pressUnderWay_ falls before the hook, so calling this again from onPointerUp does not send
    // it twice.
    if (pressUnderWay_) {
        pressUnderWay_ = false;
        sendToPointerTarget(&Component::onPointerUp);
        pointerTarget_ = nullptr;
    }
    if (UIButton* b = ui_->pressed()) ui_->forget(b);
    input_->endPress(0);
}

// With uiOnly, used while the game is held, the UI still sees the press but no object in the world
// is picked. The target chosen at the press also gets the drags and the release, wherever the
// pointer has gone, and drags begin the frame after the press.
void Engine::routePointer(bool uiOnly) {
    auto sendToTarget = [this](void (Component::*hook)()) { sendToPointerTarget(hook); };
    const bool down = input_->getMouseButtonDown(0), up = input_->getMouseButtonUp(0);
    const Vector2 at = input_->pointer();
    if (down) {
        // Both edges in one frame: a release of the press under way came first, or the new
        // press was released again before the frame (a quick click).
        if (up && pressUnderWay_) {
            sendToTarget(&Component::onPointerUp);
            ui_->pointerUp(at);
        }
        // The UI lies over the world: a press on it never reaches a collider.
        pointerTarget_ = ui_->pointerDown(at) || uiOnly ? nullptr : pickObject(*this, at);
        sendToTarget(&Component::onPointerDown);
        pressUnderWay_ = true;
        // Tells the two orders apart: after a release and a new press the button is still held and
        // the press goes on; after a press and its release it is not, and the press ends in the
        // frame it began.
        if (up && !input_->isHeld(0)) {
            sendToTarget(&Component::onPointerUp);
            ui_->pointerUp(at);
            pointerTarget_ = nullptr;
            pressUnderWay_ = false;
        }
    } else if (up) {
        sendToTarget(&Component::onPointerUp);
        ui_->pointerUp(at);
        pointerTarget_ = nullptr;
        pressUnderWay_ = false;
    } else if (input_->getMouseButton(0)) {
        sendToTarget(&Component::onPointerDrag);
        ui_->pointerDrag(at);
    }
}

void Engine::update(float unscaledSeconds) {
    // Read once per frame: a hook may change holds_ during it, and endFrame() must decide by the
    // same value as this update.
    frameHeld_ = holds_ != 0;
    time_.advance(unscaledSeconds, frameHeld_);
    if (frameHeld_) {
        routePointer(true);
    } else {
        runStarts();
        physics_->step(time_.deltaTime());
        routePointer(false);
        runUpdates();
        scheduler_.resumeDue();
        timers_.advance(time_.deltaTime());
        tweens_->update(time_.deltaTime());
    }
    audio_->update(time_.unscaledDeltaTime());
    ads_->update(time_.realDeltaTime());
}

void Engine::endFrame() {
    // End-of-frame sequences run before anything is freed. Prefs are committed after the
    // destructions and the scene change, so that what their hooks stored goes out in the same
    // frame.
    if (!frameHeld_) scheduler_.resumeEndOfFrame();
    applyDestroys();
    if (pendingScene_ >= 0) switchScene();
    prefs_->commit();
    device_->backgroundWrites().report();
    input_->endFrame();
}

void Engine::step(float unscaledSeconds) {
    update(unscaledSeconds);
    endFrame();
}

}  // namespace engine
