#pragma once

#include <cstdint>
#include <random>

namespace carlot {

// The run's one random source, seeded by --seed so a run can be repeated exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : m_engine(seed) {}
    void Seed(std::uint64_t seed) { m_engine.seed(seed); }

    // Uniform over [min, max], both ends reachable.
    float Range(float min, float max);
    // Uniform over [min, max); max is never drawn. Returns min when the range is empty.
    int Range(int min, int max);
    float Value() { return Range(0.0f, 1.0f); }

    // A float draw is one of kFloatSteps + 1 equally spaced points from min to max, ends included.
    static constexpr std::uint64_t kFloatSteps = 1u << 24;
    static float FloatAtStep(float min, float max, std::uint64_t step);

private:
    std::mt19937_64 m_engine;
};

}  // namespace carlot
