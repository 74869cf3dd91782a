#pragma once
// Compact JSON text, members in the order they are written: the engine's door to
// nlohmann's ordered JSON for everything it writes (the record serializer, the
// trace, the command line's summaries): the library holds what is written and
// writes its strings and whole numbers; fractional numbers are written by their
// shortest text, floats as floats, the text they have always had.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(JsonWriter&&) noexcept;
    JsonWriter& operator=(JsonWriter&&) noexcept;

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& Null();
    JsonWriter& Bool(bool v);
    JsonWriter& Int(int64_t v);
    JsonWriter& Unsigned(uint64_t v);
    JsonWriter& Float(float v);    // shortest text that reads back as the same float; null if not finite
    JsonWriter& Double(double v);  // shortest text that reads back as the same double; null if not finite
    JsonWriter& String(std::string_view v);

    // Key and value at once, for flat objects.
    template <class V>
    JsonWriter& Member(std::string_view key, const V& v) {
        Key(key);
        return Value(v);
    }

    std::string Text() const;  // the text written so far, once its containers are closed
    std::string Take() { return Text(); }

private:
    JsonWriter& Value(bool v) { return Bool(v); }
    JsonWriter& Value(int v) { return Int(v); }
    JsonWriter& Value(int64_t v) { return Int(v); }
    JsonWriter& Value(uint64_t v) { return Unsigned(v); }
    JsonWriter& Value(float v) { return Float(v); }
    JsonWriter& Value(double v) { return Double(v); }
    JsonWriter& Value(std::string_view v) { return String(v); }
    JsonWriter& Value(const std::string& v) { return String(v); }
    JsonWriter& Value(const char* v) { return String(v); }

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shortest round-trip text of a number ("0.5", "1e+20"), for messages and labels.
std::string FloatText(float v);
std::string DoubleText(double v);

}  // namespace engine
