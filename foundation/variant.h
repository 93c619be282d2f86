#pragma once

// The one value type of Vorn: nil, Boolean, integer, double, text or an object.
// Every list item, attribute value, dictionary key and undo value is a Variant.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

    // A text kept in memory (a document's arena, when it reads a store): the bytes
    // are placed there and given back when this Variant lets go of them. A copy of
    // the Variant is an ordinary text of its own, so it may outlive memory. Short
    // texts, and any text when memory is nullptr, are kept as ordinary texts.
    static Variant textIn(std::pmr::memory_resource* memory, std::string_view s);
    // The same for a text of the given length whose bytes write fills in place
    // (write(char* out) answers how many it wrote, at most length).
    template <class Write>
    static Variant textIn(std::pmr::memory_resource* memory, std::size_t length, Write&& write);

    Variant(const Variant& other) : value_(copyOf(other.value_)) {}
    Variant(Variant&&) noexcept = default;
    Variant& operator=(const Variant& other)
    {
        if (this != &other) value_ = copyOf(other.value_);
        return *this;
    }
    Variant& operator=(Variant&&) noexcept = default;
    ~Variant() = default;

    Kind kind() const
    {
        const std::size_t index = value_.index();
        return index == kPlacedText ? Kind::Text : static_cast<Kind>(index);
    }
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
    std::string toString() const&;
    // The same, taking a text over rather than copying it.
    std::string toString() &&;

    // Direct access; the bytes stay valid while the Variant holds the same text.
    std::string_view text() const;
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
    // A text whose bytes live in a memory resource; it gives them back when it ends.
    class PlacedText {
    public:
        PlacedText(std::pmr::memory_resource* memory, char* bytes, std::size_t size, std::size_t room)
            : memory_(memory), bytes_(bytes), size_(static_cast<std::uint32_t>(size)), room_(static_cast<std::uint32_t>(room))
        {
        }
        // The text moved from reads as empty.
        PlacedText(PlacedText&& other) noexcept
            : memory_(std::exchange(other.memory_, nullptr)),
              bytes_(std::exchange(other.bytes_, nullptr)),
              size_(std::exchange(other.size_, 0)),
              room_(other.room_)
        {
        }
        PlacedText& operator=(PlacedText&& other) noexcept
        {
            if (this != &other) {
                release();
                memory_ = std::exchange(other.memory_, nullptr);
                bytes_ = std::exchange(other.bytes_, nullptr);
                size_ = std::exchange(other.size_, 0);
                room_ = other.room_;
            }
            return *this;
        }
        PlacedText(const PlacedText&) = delete;
        PlacedText& operator=(const PlacedText&) = delete;
        ~PlacedText() { release(); }

        std::string_view view() const { return {bytes_, size_}; }

    private:
        void release() noexcept
        {
            if (memory_) memory_->deallocate(bytes_, room_, 1);
        }
        std::pmr::memory_resource* memory_;
        char* bytes_;
        std::uint32_t size_;
        std::uint32_t room_;
    };

    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectPtr, PlacedText>;
    static constexpr std::size_t kPlacedText = 6;
    // A placed text made where the Variant is made, with nothing to visit first.
    Variant(std::pmr::memory_resource* memory, char* bytes, std::size_t size, std::size_t room)
        : value_(std::in_place_index<kPlacedText>, memory, bytes, size, room)
    {
    }
    static Storage fromObject(ObjectPtr o) { return o ? Storage(std::move(o)) : Storage(); }
    // What a copy holds: the same value, a placed text as an ordinary one.
    static Storage copyOf(const Storage& s);
    // Room in memory for a text of length bytes, or nullptr when it is kept as an ordinary text.
    static char* placeText(std::pmr::memory_resource* memory, std::size_t length);

    Storage value_;
    static const ObjectPtr noObject_;
};

template <class Write>
Variant Variant::textIn(std::pmr::memory_resource* memory, std::size_t length, Write&& write)
{
    if (char* bytes = placeText(memory, length)) {
        const std::size_t written = write(bytes);
        return Variant(memory, bytes, written, length);
    }
    std::string s(length, '\0');
    s.resize(write(s.data()));
    return Variant(std::move(s));
}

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
