#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// A loosely typed value as read from a property list: conversions never throw; a value of
// another kind converts the way a reader expects ("12" → 12, 1 → "1", absent → 0 / "" / false).
class Value {
public:
    Value() = default;
    Value(bool v) : m_data(v) {}
    Value(int v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(std::string v) : m_data(std::move(v)) {}
    Value(const char* v) : m_data(std::string(v)) {}
    Value(ValueMap v) : m_data(std::move(v)) {}
    Value(ValueVector v) : m_data(std::move(v)) {}

    bool isNull() const { return m_data.index() == 0; }
    bool isMap() const { return std::holds_alternative<ValueMap>(m_data); }
    bool isVector() const { return std::holds_alternative<ValueVector>(m_data); }
    bool isString() const { return std::holds_alternative<std::string>(m_data); }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    // Empty container when the value is of another kind.
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueMap, ValueVector> m_data;
};

} // namespace engine
