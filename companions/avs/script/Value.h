#pragma once

#include "avs/api/FrameServer.h"
#include "avs/clip/Clip.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ombrel::avs {

// What a script expression evaluates to.
class Value {
public:
    enum class Type { Void, Clip, Int, Float, String, Bool };

    Value() = default;
    static Value ofClip(ClipPtr clip);
    static Value ofInt(std::int64_t value);
    // `exact` is the fraction the number stands for when it is known exactly (a decimal literal,
    // a clip's frame rate); arithmetic on it forgets it.
    static Value ofFloat(double value, std::optional<Rational> exact = std::nullopt);
    static Value ofString(std::string value);
    static Value ofBool(bool value);

    Type type() const { return type_; }
    bool isNumber() const { return type_ == Type::Int || type_ == Type::Float; }

    const ClipPtr& asClip() const { return clip_; }
    std::int64_t asInt() const { return int_; }
    // Int or Float as a real number.
    double asNumber() const { return type_ == Type::Int ? static_cast<double>(int_) : float_; }
    const std::string& asString() const { return string_; }
    bool asBool() const { return bool_; }
    // The exact fraction of a number: n/1 for an Int, the remembered one for a Float.
    std::optional<Rational> exact() const;

    // "a clip", "an integer", ... for messages.
    static const char* describe(Type type);

private:
    Type type_ = Type::Void;
    ClipPtr clip_;
    std::int64_t int_ = 0;
    double float_ = 0;
    std::optional<Rational> exact_;
    std::string string_;
    bool bool_ = false;
};

} // namespace ombrel::avs
