#pragma once
// Annotations on serialized fields, for the editor's field drawers. The engine
// only stores them with the field; tooling reads them back.

#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

enum AnnotationTarget : unsigned { kAnnotateFields = 1, kAnnotateTypes = 2 };

// How an annotation class may be used; each annotation class declares one as
// `static constexpr engine::AnnotationUsage kUsage`.
struct AnnotationUsage {
    unsigned targets = kAnnotateFields;
    bool allowMultiple = false;  // more than one of this class on the same field
    bool inherited = true;       // carried into classes that derive from the annotated one
};

// The base class of every field annotation.
class FieldAnnotation {
public:
    virtual ~FieldAnnotation() = default;
    virtual const AnnotationUsage& Usage() const = 0;
    const std::type_info& Type() const { return typeid(*this); }
};

using AnnotationList = std::vector<std::shared_ptr<const FieldAnnotation>>;

}  // namespace engine
