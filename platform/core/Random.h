#pragma once
// Uniform random numbers; seeded for tests.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    Random() : gen_(std::random_device{}()) {}
    explicit Random(uint32_t seed) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    // A float in [min, max] (both ends included).
    float range(float min, float max) {
        if (max < min) std::swap(min, max);
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.f))(gen_);
    }
    // An int in [min, max) (max excluded); min when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(gen_);
    }
    float value() { return range(0.f, 1.f); }

private:
    std::mt19937 gen_;
};

}  // namespace engine
