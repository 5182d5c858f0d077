#pragma once
// The order of hooks. Everything the engine promises about when behaviours are called is
// written here; tests/platform/core/LifecycleTest.cpp checks it.
//
// A frame (Engine::step):
//   1. time advances (frame time scaled by the time scale);
//   2. first frame: every component enabled since the last frame gets onStart, in the order
//      it was enabled, before any onUpdate of this frame;
//   3. physics steps; trigger enter / exit reach both objects;
//   4. pointer: UI first — a press on a UI graphic that takes the pointer goes to its
//      button (clicks fire here, on release over the same button) and never reaches the
//      world; otherwise onPointerDown on the object whose collider the primary pointer
//      went down on, onPointerDrag on it every later frame while held, onPointerUp once
//      on release;
//   5. onUpdate on every started, enabled component of an active object;
//   6. timed sequences whose frame or time wait is due resume; then timers that are due
//      fire (platform/time/Timers.h); then tweens advance and completion actions run;
//      then the audio model advances;
//   -- the front end draws --
//   7. end of frame: sequences waiting for the end of the frame resume;
//   8. queued and due delayed destructions are applied;
//   9. a requested scene switch is applied;
//  10. the preferences store commits this frame's writes; input edges are cleared.
//
// Creation (scene load, clone, a new object or component at run time): once the object is
// active in the hierarchy, each component gets onCreate and then, if enabled, onEnable —
// object by object in creation order (parents before children), components in order. A
// scene's objects and a clone's tree are complete, with their settings, before the first
// onCreate. onStart follows in the next frame (step 2). Components of an inactive object
// get onCreate when it is first activated.
//
// Activation: setActive(true) marks the subtree active, then runs onCreate (first time)
// and onEnable for its enabled components, parents first. Deactivation marks the subtree
// inactive, then runs onDisable parents first and stops every timed sequence owned by a
// component in it. Disabling a component runs its onDisable only.
//
// Destruction (applied at step 8; everything before it sees the object still there): the
// subtree gets onDisable (live components) and then onDestroy (components that got
// onCreate), parents first; sequences stop; tweens on it end quietly; weak references read
// null afterwards.
//
// Scene switch (step 9): every non-persistent object of the loaded scenes is destroyed as
// above (all onDisable first, then all onDestroy); then the new scene's objects are
// created; their onStart comes in the next frame.
