#pragma once
// A small writer of compact JSON text, members in the order they are written.
// The record serializer, the trace and the command line all speak through it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& Null();
    JsonWriter& Bool(bool v);
    JsonWriter& Int(int64_t v);
    JsonWriter& Float(float v);    // shortest text that reads back as the same float
    JsonWriter& Double(double v);  // shortest text that reads back as the same double
    JsonWriter& String(std::string_view v);
    JsonWriter& Raw(std::string_view json);  // already valid JSON text

    // Key and value at once, for flat objects.
    template <class V>
    JsonWriter& Member(std::string_view key, const V& v) {
        Key(key);
        return Value(v);
    }

    const std::string& Text() const { return out_; }
    std::string Take() { return std::move(out_); }

private:
    JsonWriter& Value(bool v) { return Bool(v); }
    JsonWriter& Value(int v) { return Int(v); }
    JsonWriter& Value(int64_t v) { return Int(v); }
    JsonWriter& Value(uint64_t v) { return Int(static_cast<int64_t>(v)); }
    JsonWriter& Value(float v) { return Float(v); }
    JsonWriter& Value(double v) { return Double(v); }
    JsonWriter& Value(std::string_view v) { return String(v); }
    JsonWriter& Value(const std::string& v) { return String(v); }
    JsonWriter& Value(const char* v) { return String(v); }

    void BeforeValue();

    std::string out_;
    std::vector<bool> needComma_;  // one entry per open container
    bool afterKey_ = false;
};

// JSON string literal of `text`, quotes included.
std::string JsonQuote(std::string_view text);
// Shortest round-trip text of a number (no exponent for ordinary magnitudes).
std::string FloatText(float v);
std::string DoubleText(double v);

}  // namespace engine
