// The kitchen's stamps (peeling, eating, icing) clone a mask each: the clone's own
// allocations are what a stamp is, so the benchmarks and the tests that count allocations
// count them apart from the frame's (bench::setAsideCount()). The link wraps stamping::stamp
// (pelvano_allocation_counter in CMakeLists.txt), which the stamping behaviours call from
// their own translation units.
#include "bench/AllocationCounter.h"
#include "masks/Stamping.h"

engine::GameObject* realStamp(engine::Engine& e, const engine::GameObject& mask, engine::GameObject* parent,
                              engine::Vector2 at) asm("__real__ZN8stamping5stampERN6engine6EngineERKNS0_10GameObjectEPS3_NS0_7Vector2E");
engine::GameObject* wrappedStamp(engine::Engine& e, const engine::GameObject& mask, engine::GameObject* parent,
                                 engine::Vector2 at) asm("__wrap__ZN8stamping5stampERN6engine6EngineERKNS0_10GameObjectEPS3_NS0_7Vector2E");

engine::GameObject* wrappedStamp(engine::Engine& e, const engine::GameObject& mask, engine::GameObject* parent,
                                 engine::Vector2 at) {
    bench::SetAside aside;
    return realStamp(e, mask, parent, at);
}
