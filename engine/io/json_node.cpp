#include "engine/io/json_node.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

static const Json& J(const void* p) {
    static const Json null;
    return p ? *static_cast<const Json*>(p) : null;
}

bool JsonNode::IsNull() const { return J(value_).is_null(); }
bool JsonNode::IsBool() const { return J(value_).is_boolean(); }
bool JsonNode::IsNumber() const { return J(value_).is_number(); }
bool JsonNode::IsInteger() const { return J(value_).is_number_integer(); }
bool JsonNode::IsString() const { return J(value_).is_string(); }
bool JsonNode::IsArray() const { return J(value_).is_array(); }
bool JsonNode::IsObject() const { return J(value_).is_object(); }

const char* JsonNode::KindName() const {
    const Json& j = J(value_);
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

bool JsonNode::AsBool() const { return J(value_).get<bool>(); }
double JsonNode::AsDouble() const { return J(value_).get<double>(); }

bool JsonNode::FitsInt64() const {
    const Json& j = J(value_);
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return j.is_number_integer();
}

int64_t JsonNode::AsInt() const { return J(value_).get<int64_t>(); }
std::string JsonNode::AsString() const { return J(value_).get<std::string>(); }

size_t JsonNode::Size() const {
    const Json& j = J(value_);
    return (j.is_array() || j.is_object()) ? j.size() : 0;
}

JsonNode JsonNode::At(size_t index) const {
    const Json& j = J(value_);
    return (j.is_array() && index < j.size()) ? JsonNode(&j[index]) : JsonNode();
}

bool JsonNode::HasMember(std::string_view key) const {
    const Json& j = J(value_);
    return j.is_object() && j.find(key) != j.end();
}

JsonNode JsonNode::Member(std::string_view key) const {
    const Json& j = J(value_);
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it == j.end() ? JsonNode() : JsonNode(&*it);
}

std::vector<std::string> JsonNode::MemberNames() const {
    std::vector<std::string> names;
    const Json& j = J(value_);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
    return names;
}

std::string JsonNode::Dump() const {
    return J(value_).dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct JsonDocument::Impl {
    Json root;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string_view text, std::string& error) {
    try {
        impl_->root = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        // Count lines ourselves; the parser's own text carries its internal codes.
        size_t line = 1, column = 1;
        const size_t end = std::min(e.byte == 0 ? 0 : e.byte - 1, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string why = e.what();
        const auto colon = why.find(": ", why.find("parse error"));
        why = colon == std::string::npos ? why : why.substr(colon + 2);
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why;
        impl_->root = nullptr;
        return false;
    } catch (const Json::exception& e) {
        // Numbers too large for any number type, and the like.
        std::string why = e.what();
        const auto bracket = why.find("] ");
        error = bracket == std::string::npos ? why : why.substr(bracket + 2);
        impl_->root = nullptr;
        return false;
    }
}

JsonNode JsonDocument::Root() const { return JsonNode(&impl_->root); }

std::string PrettyJson(std::string_view compactJson) {
    try {
        return Json::parse(compactJson.begin(), compactJson.end()).dump(2, ' ', false, Json::error_handler_t::replace) +
               "\n";
    } catch (const Json::exception&) {
        return std::string(compactJson);
    }
}

}  // namespace engine
