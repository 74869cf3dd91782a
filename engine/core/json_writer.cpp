#include "engine/core/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

template <class F>
std::string ShortestText(F v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// Compact text of the tree. The library writes every string, name and whole
// number; fractional numbers get the shortest text that reads back as the same
// value (the library's own writer may add digits, and whole values gain ".0"),
// which is the text traces, results and saved records have always had.
void Dump(const Json& j, std::string& out) {
    switch (j.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ',';
                first = false;
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                Dump(it.value(), out);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            for (size_t i = 0; i < j.size(); ++i) {
                if (i > 0) out += ',';
                Dump(j[i], out);
            }
            out += ']';
            return;
        }
        case Json::value_t::number_float: out += ShortestText(j.get<double>()); return;
        default: out += j.dump(-1, ' ', false, Json::error_handler_t::replace); return;
    }
}

}  // namespace

struct JsonWriter::Impl {
    Json root;
    std::vector<Json*> open;  // the containers not yet closed, innermost last
    std::string key;

    // Adds a value where the writer stands; returns it where it now lives.
    Json& Put(Json value) {
        if (open.empty()) {
            root = std::move(value);
            return root;
        }
        Json& container = *open.back();
        if (container.is_object()) return container[key] = std::move(value);
        container.push_back(std::move(value));
        return container.back();
    }
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;
JsonWriter::JsonWriter(JsonWriter&&) noexcept = default;
JsonWriter& JsonWriter::operator=(JsonWriter&&) noexcept = default;

JsonWriter& JsonWriter::BeginObject() {
    impl_->open.push_back(&impl_->Put(Json::object()));
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    if (!impl_->open.empty()) impl_->open.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    impl_->open.push_back(&impl_->Put(Json::array()));
    return *this;
}

JsonWriter& JsonWriter::EndArray() { return EndObject(); }

JsonWriter& JsonWriter::Key(std::string_view key) {
    impl_->key = std::string(key);
    return *this;
}

JsonWriter& JsonWriter::Null() {
    impl_->Put(nullptr);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool v) {
    impl_->Put(v);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t v) {
    impl_->Put(v);
    return *this;
}

JsonWriter& JsonWriter::Unsigned(uint64_t v) {
    impl_->Put(v);
    return *this;
}

JsonWriter& JsonWriter::Float(float v) {
    // The double nearest the float's own shortest text prints as that text.
    const std::string text = ShortestText(v);
    impl_->Put(text == "null" ? Json(nullptr) : Json(std::strtod(text.c_str(), nullptr)));
    return *this;
}

JsonWriter& JsonWriter::Double(double v) {
    impl_->Put(std::isfinite(v) ? Json(v) : Json(nullptr));
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view v) {
    impl_->Put(std::string(v));
    return *this;
}

std::string JsonWriter::Text() const {
    // Text that is not UTF-8 is written with replacement characters, never as broken JSON.
    std::string out;
    Dump(impl_->root, out);
    return out;
}

std::string FloatText(float v) { return ShortestText(v); }
std::string DoubleText(double v) { return ShortestText(v); }

}  // namespace engine
