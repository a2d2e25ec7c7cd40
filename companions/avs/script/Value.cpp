/*
 * Each named constructor sets the type tag and only the field for that type, leaving the others at
 * their defaults. For example, asInt on a String value gives 0. describe turns a tag into wording
 * for error messages.
 */
#include "avs/script/Value.h"

namespace ombrel::avs {

Value Value::ofClip(ClipPtr clip) {
    Value value;
    value.type_ = Type::Clip;
    value.clip_ = std::move(clip);
    return value;
}

Value Value::ofInt(std::int64_t number) {
    Value value;
    value.type_ = Type::Int;
    value.int_ = number;
    return value;
}

Value Value::ofFloat(double number, std::optional<Rational> exact) {
    Value value;
    value.type_ = Type::Float;
    value.float_ = number;
    value.exact_ = exact;
    return value;
}

Value Value::ofString(std::string text) {
    Value value;
    value.type_ = Type::String;
    value.string_ = std::move(text);
    return value;
}

Value Value::ofBool(bool flag) {
    Value value;
    value.type_ = Type::Bool;
    value.bool_ = flag;
    return value;
}

// An Int is always exact as n/1, so 3 gives 3/1. A Float gives whatever fraction ofFloat stored,
// possibly none. All other types give none.
std::optional<Rational> Value::exact() const {
    if (type_ == Type::Int) {
        return Rational{int_, 1};
    }
    return type_ == Type::Float ? exact_ : std::nullopt;
}

const char* Value::describe(Type type) {
    switch (type) {
    case Type::Void:
        return "nothing";
    case Type::Clip:
        return "a clip";
    case Type::Int:
        return "an integer";
    case Type::Float:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Bool:
        return "true or false";
    }
    // Reached only for a tag value outside the enum.
    return "nothing";
}

} // namespace ombrel::avs
