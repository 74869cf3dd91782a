#pragma once
// A read-only view of parsed JSON, so that engine and game code can read data
// files without seeing the parser behind it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonNode {
public:
    JsonNode() = default;  // reads as null

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;  // a number written without fraction or exponent
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    // "null", "a bool", "a number", "a string", "an array", "an object"
    const char* KindName() const;

    bool AsBool() const;
    double AsDouble() const;
    bool FitsInt64() const;
    int64_t AsInt() const;
    std::string AsString() const;

    size_t Size() const;                      // elements of an array, members of an object
    JsonNode At(size_t index) const;          // array element
    bool HasMember(std::string_view key) const;
    JsonNode Member(std::string_view key) const;  // null when absent
    std::vector<std::string> MemberNames() const;  // in file order

    std::string Dump() const;  // compact text

private:
    friend class JsonDocument;
    explicit JsonNode(const void* value) : value_(value) {}
    const void* value_ = nullptr;
};

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // False and "line L, column C: why" in `error` when the text is not JSON.
    bool Parse(std::string_view text, std::string& error);
    // As Parse, but text that breaks off or goes wrong part way keeps what was
    // read before the fault: the values complete by then, in the arrays and
    // objects still open there (a member whose value was cut off reads as null).
    // For saved data, where what came before the damage is still the player's.
    bool ParseKeepingWhatReads(std::string_view text, std::string& error);
    JsonNode Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The same JSON, laid out with two-space indents for files people edit.
std::string PrettyJson(std::string_view compactJson);

}  // namespace engine
