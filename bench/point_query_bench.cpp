// Point queries among the stamps of a peeled surface: 5,000 small 2D colliders (boxes,
// circles and polygons) under one parent over a 20 x 20 area, asked at points spread over it.
// The grid's answer against a plain pass over the same colliders in enabling order, each
// testing its own shape (what a query cost before the colliders were filed by place).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Figures.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PolygonCollider2D.h"

using namespace engine;

namespace {

constexpr int kStamps = 5000;
constexpr int kPoints = 1024;
constexpr float kArea = 20;

struct StampScene {
    Engine e;
    std::vector<Vector2> points;
    StampScene() {
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        GameObject* parent = e.createObject("MaskParent");
        for (int i = 0; i < kStamps; ++i) {
            GameObject* o = e.createObject("Mask(Clone)", parent);
            o->setPosition({next() * kArea - kArea / 2, next() * kArea - kArea / 2, 0});
            o->setLocalEulerAngles({0, 0, next() * 360});
            switch (i % 3) {
                case 0: o->addComponent<BoxCollider2D>()->size = {0.4f, 0.3f}; break;
                case 1: o->addComponent<CircleCollider2D>()->radius = 0.2f; break;
                default:
                    o->addComponent<PolygonCollider2D>()->points = {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0, 0}, {0.2f, 0.2f}, {-0.2f, 0.2f}};
            }
        }
        for (int i = 0; i < kPoints; ++i) points.push_back({next() * kArea - kArea / 2, next() * kArea - kArea / 2});
        e.step(1.f / 60);
    }
};

void BM_PointQuery2D(benchmark::State& state) {
    StampScene s;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.e.physics().raycast2D(s.points[i], {0, 0}, 0));
        i = (i + 1) % s.points.size();
    }
}
BENCHMARK(BM_PointQuery2D)->Repetitions(5);

void BM_PointQuery2DLinearScan(benchmark::State& state) {
    StampScene s;
    size_t i = 0;
    for (auto _ : state) {
        Collider* found = nullptr;
        for (Collider* c : s.e.physics().colliders())
            if (c->is2D() && c->inLayers(kDefaultRaycastLayers) && c->overlapsPoint2D(s.points[i])) {
                found = c;
                break;
            }
        benchmark::DoNotOptimize(found);
        i = (i + 1) % s.points.size();
    }
}
BENCHMARK(BM_PointQuery2DLinearScan)->Repetitions(5);

PELVANO_FIGURE({"point_query_2d_vs_linear_scan", 50, false,
                [] { return bench::ratio("BM_PointQuery2DLinearScan", "BM_PointQuery2D"); }});

}  // namespace
