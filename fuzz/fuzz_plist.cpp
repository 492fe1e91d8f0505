// Property lists (language and particle files): any bytes give a map, empty with one log line
// when the text is not a property list; every value then converts the way readers ask for it.
#include "FuzzSupport.h"

#include "engine/base/Value.h"
#include "engine/io/PlistReader.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every conversion a reader of the game may call, at every depth.
std::size_t touch(const engine::Value& value) {
    std::size_t sum = value.asString().size() + (value.asBool() ? 1u : 0u);
    sum += static_cast<std::size_t>(value.asInt() & 1) + (value.asFloat() > 0.f ? 1u : 0u);
    for (const auto& [key, child] : value.asValueMap()) {
        sum += key.size() + touch(child);
    }
    for (const engine::Value& child : value.asValueVector()) {
        sum += touch(child);
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::ValueMap map = engine::readPlistString(kafuzz::bytesToString(data, size), "fuzz.plist");
    volatile std::size_t sink = touch(engine::Value(map));
    (void)sink;
    return 0;
}
