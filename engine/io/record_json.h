#pragma once
// The JSON record serializer: a described record as one compact JSON object,
// its fields in declaration order under their exact names, and back.

#include <string>
#include <string_view>

#include "engine/io/fields.h"

namespace engine {

template <class T>
std::string WriteRecordJson(const T& record) {
    JsonWriter w;
    FieldCodec<T>::Write(w, record);
    return w.Take();
}

// Reads `text` into `record`: members that are absent keep the record's values,
// unknown members are skipped. False, with `error` saying where and why, when the
// text is not JSON or a member has the wrong kind of value; `record` is then
// left as it was.
template <class T>
bool ReadRecordJson(std::string_view text, T& record, std::string& error) {
    JsonDocument doc;
    if (!doc.Parse(text, error)) return false;
    FieldContext ctx;
    ctx.strictMembers = false;
    T read = record;
    if (!FieldCodec<T>::Read(doc.Root(), read, ctx)) {
        error = ctx.Error();
        return false;
    }
    record = std::move(read);
    return true;
}

}  // namespace engine
