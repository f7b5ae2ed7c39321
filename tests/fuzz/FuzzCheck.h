#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the fuzz targets share: each checks properties of what it ran, and a property that fails stops the run as a
// crash would, so the fuzzer keeps the input that shows it.
namespace carlot::fuzz {

// Writes "property failed: <what>" to standard error and aborts.
[[noreturn]] void Failed(std::string_view what);

inline void Check(bool holds, std::string_view what) {
    if (!holds) Failed(what);
}

// The input as text; libFuzzer's bytes may hold anything, a NUL included.
inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Registers every component type once and points the game at the source tree's data, as the game's entry point
// does.
void RegisterTypesOnce();

}  // namespace carlot::fuzz
