#include "engine/io/json_node.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <set>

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

namespace {

// "line L, column C" of the byte `end` bytes into `text`.
std::string LineColumn(std::string_view text, size_t end) {
    size_t line = 1, column = 1;
    end = std::min(end, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Walks the text for the parser and remembers how far it has read, so that a
// fault the parser does not place (a duplicate key, a number too large) still
// gets its line and column.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char* begin, size_t* read) : at_(at), begin_(begin), read_(read) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        if (read_) *read_ = static_cast<size_t>(at_ - begin_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_ = nullptr;
    const char* begin_ = nullptr;
    size_t* read_ = nullptr;
};

struct DuplicateKey {
    std::string key;
};

// More members than any file of ours holds in one object. The parser's ordered
// objects find a key by walking their members, so reading an object of tens of
// thousands of members (a broken or runaway generated file) takes quadratic time.
constexpr size_t kMaxObjectMembers = 1024;
struct TooManyMembers {};

// Deeper nesting than any file of ours needs (a scene at its limit of 100 object
// levels nests about 205 deep). The parser itself reads any depth, but the value
// it builds is copied by recursion when its object grows, and a few thousand
// levels overflow a small stack: the text is refused before it gets that deep.
constexpr int kMaxDepth = 256;
struct TooDeep {};

// Builds the document as the parser's own builder does, and refuses a key that its
// object already has: the parser itself lets a second "position" silently replace
// the first. (The parser's callback form could check the same, but it rescans the
// enclosing list at the end of every object, which makes a long list of objects
// take quadratic time.)
class CheckedBuilder {
public:
    // `text` is what is parsed and `read` how much of it the parser has taken.
    CheckedBuilder(Json& root, std::string_view text, const size_t& read)
        : dom_(root, true), root_(root), text_(text), read_(read) {}
    bool null() { return Scalar(dom_.null()); }
    bool boolean(bool v) { return Scalar(dom_.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return Number(dom_.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Number(dom_.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) { return Number(dom_.number_float(v, text)); }
    bool string(Json::string_t& v) { return Scalar(dom_.string(v)); }
    bool binary(Json::binary_t& v) { return Scalar(dom_.binary(v)); }
    bool start_object(std::size_t size) {
        Enter();
        const bool ok = dom_.start_object(size);
        open_.push_back({true, {}, 0, {}});
        return ok;
    }
    bool key(Json::string_t& key) {
        lastNumber_.reset();
        // The keys of every object still open, innermost last.
        if (!open_.back().keys.insert(key).second) throw DuplicateKey{key};
        if (open_.back().keys.size() > kMaxObjectMembers) throw TooManyMembers{};
        open_.back().key = key;
        return dom_.key(key);
    }
    bool end_object() {
        --depth_;
        open_.pop_back();
        lastNumber_.reset();
        return dom_.end_object();
    }
    bool start_array(std::size_t size) {
        Enter();
        const bool ok = dom_.start_array(size);
        open_.push_back({false, {}, 0, {}});
        return ok;
    }
    bool end_array() {
        --depth_;
        open_.pop_back();
        lastNumber_.reset();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        return dom_.parse_error(position, token, e);
    }

    // The text broke off: a number read last that ran into its end may be the
    // front of a longer one ("0.25" cut to "0.2"), so it is not kept.
    void DropUnfinishedNumber() {
        if (!lastNumber_) return;
        Json* at = &root_;
        for (const Step& step : *lastNumber_) at = step.isObject ? &(*at)[step.key] : &(*at)[step.index];
        *at = nullptr;
    }

private:
    struct Open {
        bool isObject;
        std::string key;    // of the member being read
        size_t index = 0;   // of the element being read
        std::set<std::string> keys;
    };
    struct Step {
        bool isObject;
        std::string key;
        size_t index;
    };

    void Enter() {
        lastNumber_.reset();
        if (++depth_ > kMaxDepth) throw TooDeep{};
        AdvanceParent();
    }
    // A value has begun in the innermost open array: the next one is its next element.
    void AdvanceParent() {
        if (!open_.empty() && !open_.back().isObject) ++open_.back().index;
    }
    bool Scalar(bool ok) {
        lastNumber_.reset();
        AdvanceParent();
        return ok;
    }
    bool Number(bool ok) {
        Scalar(ok);
        // The parser knows a number has ended when it reads what follows it; one
        // that ran into the end of the text may be the front of a longer one.
        const bool ranToTheEnd = read_ >= text_.size() && !text_.empty() &&
                                 std::string_view("0123456789.eE+-").find(text_.back()) != std::string_view::npos;
        if (!ranToTheEnd) return ok;
        std::vector<Step> path;
        for (const Open& o : open_) path.push_back({o.isObject, o.key, o.index - (o.isObject ? 0 : 1)});
        lastNumber_ = std::move(path);
        return ok;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    Json& root_;
    std::string_view text_;
    const size_t& read_;
    std::vector<Open> open_;
    std::optional<std::vector<Step>> lastNumber_;
    int depth_ = 0;
};

// Parses `text` into `root` with the checks above; false and "line L, column C: why".
// With `keepPartial`, `root` holds on a fault what was read before it.
bool ParseChecked(std::string_view text, Json& root, std::string& error, bool keepPartial = false) {
    size_t read = 0;
    const CountingIterator first(text.data(), text.data(), &read), last(text.data() + text.size(), text.data(), nullptr);
    Json built;
    CheckedBuilder builder(built, text, read);
    try {
        Json::sax_parse(first, last, &builder);
        root = std::move(built);
        return true;
    } catch (const Json::parse_error& e) {
        // Count lines ourselves; the parser's own text carries its internal codes.
        std::string why = e.what();
        const auto colon = why.find(": ", why.find("parse error"));
        why = colon == std::string::npos ? why : why.substr(colon + 2);
        error = LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + why;
    } catch (const TooDeep&) {
        error = LineColumn(text, read - 1) + ": JSON nests more than " + std::to_string(kMaxDepth) + " levels deep";
    } catch (const TooManyMembers&) {
        error = LineColumn(text, read) + ": an object holds more than " + std::to_string(kMaxObjectMembers) + " members";
    } catch (const DuplicateKey& d) {
        error = LineColumn(text, read) + ": key '" + d.key + "' appears twice in one object (the second would silently win)";
    } catch (const Json::exception& e) {
        // Numbers too large for any number type, and the like.
        std::string why = e.what();
        const auto bracket = why.find("] ");
        error = LineColumn(text, read) + ": " + (bracket == std::string::npos ? why : why.substr(bracket + 2));
    }
    if (keepPartial) {
        builder.DropUnfinishedNumber();
        root = std::move(built);
    }
    return false;
}

}  // namespace

bool JsonDocument::Parse(std::string_view text, std::string& error) {
    if (ParseChecked(text, impl_->root, error)) return true;
    impl_->root = nullptr;
    return false;
}

bool JsonDocument::ParseKeepingWhatReads(std::string_view text, std::string& error) {
    impl_->root = nullptr;
    return ParseChecked(text, impl_->root, error, true);
}

JsonNode JsonDocument::Root() const { return JsonNode(&impl_->root); }

std::string PrettyJson(std::string_view compactJson) {
    Json root;
    std::string ignored;
    if (!ParseChecked(compactJson, root, ignored)) return std::string(compactJson);
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace engine
