/*
 * Builds JSON by appending to one string, with BeforeValue deciding on the comma ahead of each key
 * or value. The needComma_ stack tells whether the innermost container already has an entry, and
 * afterKey_ says that the next value belongs to a key just written. Callers must pair begins with
 * ends and write a key before each value in an object, as nothing here checks it.
 */
#include "engine/core/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

// For {"a":1,"b":2}, key a finds false and sets it to true, value 1 only clears afterKey_, and key
// b finds true and writes the comma. At the top level the stack is empty and no comma is written.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!needComma_.empty()) {
        if (needComma_.back()) out_ += ',';
        needComma_.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    // Must come before the push, so that the comma is decided by the enclosing container and not
    // by the new one.
    BeforeValue();
    out_ += '{';
    needComma_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    needComma_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    needComma_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    needComma_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ += JsonQuote(key);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t v) {
    BeforeValue();
    out_ += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::Float(float v) {
    BeforeValue();
    out_ += FloatText(v);
    return *this;
}

JsonWriter& JsonWriter::Double(double v) {
    BeforeValue();
    out_ += DoubleText(v);
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view v) {
    BeforeValue();
    out_ += JsonQuote(v);
    return *this;
}

// The text must be one complete value, since it gets one comma decision and no escaping.
JsonWriter& JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    out_ += json;
    return *this;
}

std::string JsonQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
        // characters; they are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

// Works in the number's own type: 0.1f gives 0.1, whereas widened to double first it would give
// 0.10000000149011612.
template <class F>
static std::string ShortestText(F v) {
    // JSON has no infinities or NaN; write them as null rather than break the text.
    if (!std::isfinite(v)) return "null";
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (v == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, end);
}

std::string FloatText(float v) { return ShortestText(v); }
std::string DoubleText(double v) { return ShortestText(v); }

}  // namespace engine
