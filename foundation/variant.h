#pragma once

// The one value type of Vorn: nil, Boolean, integer, double, text or an object.
// Every list item, attribute value, dictionary key and undo value is a Variant.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

// Base of every object a Variant can hold (lists, elements, pictures, pairs...).
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // Identity by default; a class with value semantics overrides it.
    virtual bool equals(const Object& other) const { return this == &other; }

    // The text form of an object item (list sort, bag text); empty by default.
    virtual std::string textForm() const { return {}; }
};

using ObjectPtr = std::shared_ptr<Object>;

// Thrown where an operation reaches an absent object. Only the GUI's top level catches it.
class NilObjectException : public std::runtime_error {
public:
    explicit NilObjectException(const std::string& operation)
        : std::runtime_error("Nil object in " + operation) {}
};

class Variant {
public:
    enum class Kind { Nil, Boolean, Integer, Double, Text, Object };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool b) : value_(b) {}
    Variant(int i) : value_(static_cast<std::int64_t>(i)) {}
    Variant(std::int64_t i) : value_(i) {}
    Variant(double d) : value_(d) {}
    Variant(const char* s) : value_(std::string(s)) {}
    Variant(std::string s) : value_(std::move(s)) {}
    Variant(std::string_view s) : value_(std::string(s)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Variant(std::shared_ptr<T> o) : value_(fromObject(std::move(o))) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isObject() const { return kind() == Kind::Object; }

    // Conversions as the framework does them: texts are read as numbers from their
    // leading digits, Booleans are 1/0, nil and objects are 0 or empty.
    bool toBool() const;
    std::int32_t toInt32() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    // Text form: a text unchanged, a number in decimal, a Boolean as "True"/"False",
    // nil as "", an object as its textForm().
    std::string toString() const;

    // Direct access; the text reference is only valid while the Variant holds a text.
    const std::string& text() const;
    // Inline: every visit of a tree node reads its node through here.
    const ObjectPtr& object() const
    {
        if (const ObjectPtr* held = std::get_if<ObjectPtr>(&value_)) return *held;
        return noObject_;
    }

    template <class T>
    std::shared_ptr<T> as() const {
        if (!isObject()) return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<ObjectPtr>(value_));
    }

    // Variant equality: nil equals nil, numbers by value, texts ignoring ASCII case,
    // Booleans with Booleans, objects through Object::equals. Other kinds never match.
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

    // Exact comparison: like == but texts must match byte for byte.
    bool sameAs(const Variant& other) const;

    std::size_t hash() const;

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectPtr>;
    static Storage fromObject(ObjectPtr o) { return o ? Storage(std::move(o)) : Storage(); }

    Storage value_;
    static const ObjectPtr noObject_;
};

struct VariantHash {
    std::size_t operator()(const Variant& v) const { return v.hash(); }
};

// A pair of a left and a right value.
class Pair : public Object {
public:
    Pair() = default;
    Pair(Variant l, Variant r) : left(std::move(l)), right(std::move(r)) {}
    Variant left;
    Variant right;
};

}  // namespace vorn
