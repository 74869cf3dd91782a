// Field annotations record what they were given.

#include <gtest/gtest.h>

#include "engine/io/fields.h"
#include "game/framework/attributes.h"

namespace {

using namespace Vela::Attribute;

// Checks that field annotations keep the arguments they were built with, in the text form each
// attribute gives them, and that a record's field list carries its annotations. Role supplies the
// enumeration for the attribute tests; its members are declared and described out of value order,
// so a list sorted by value cannot come about by accident. Annotated and Derived supply a field
// description that is read back through inheritance.
enum class Role : int32_t { SEEKER = 2, NONE = 0, HIDER = 1 };  // declared out of value order

}  // namespace

ENGINE_DESCRIBE_ENUM(Role, SEEKER, NONE, HIDER)

namespace {

TEST(ConditionFieldAttributeTest, SplitsFieldNamesAndUpperCasesTheValues) {
    const ConditionFieldAttribute a("_gameplayMode,_teamWin", false, 1, "hider");
    EXPECT_EQ(a.FieldToCheck, (std::vector<std::string>{"_gameplayMode", "_teamWin"}));
    EXPECT_FALSE(a.Inverse);
    EXPECT_EQ(a.CompareValues, (std::vector<std::string>{"1", "HIDER"}));
}

TEST(ConditionFieldAttributeTest, EveryCommaSplitsAndValuesOfAnyKindHaveATextForm) {
    // Leading, trailing and doubled commas each leave an empty name, so four commas give five
    // entries. Upper-casing can lengthen a value: the sharp s becomes SS.
    const ConditionFieldAttribute a(",a,,b,", true, true, 2.5, Role::HIDER, "stra\u00dfe");
    EXPECT_EQ(a.FieldToCheck, (std::vector<std::string>{"", "a", "", "b", ""}));
    EXPECT_TRUE(a.Inverse);
    EXPECT_EQ(a.CompareValues, (std::vector<std::string>{"TRUE", "2.5", "HIDER", "STRASSE"}));
    const ConditionFieldAttribute none("x");
    EXPECT_TRUE(none.CompareValues.empty());
    EXPECT_FALSE(none.Inverse);
}

TEST(StringSelectorAttributeTest, EnumerationMembersComeInOrderOfValue) {
    const StringSelectorAttribute a(engine::TypeOf<Role>());
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(a.arrString);
    EXPECT_EQ(*a.arrString, (std::vector<std::string>{"NONE", "HIDER", "SEEKER"}));
}

TEST(StringSelectorAttributeTest, ATypeThatIsNotAnEnumerationRecordsNoArray) {
    const StringSelectorAttribute a(engine::TypeOf<float>());
    EXPECT_FALSE(a.arrString.has_value());
}

TEST(StringSelectorAttributeTest, ValuesKeepTheirCase) {
    const StringSelectorAttribute a(1, 0.25f, false, "Mixed Case");
    EXPECT_EQ(*a.arrString, (std::vector<std::string>{"1", "0.25", "False", "Mixed Case"}));
    const StringSelectorAttribute empty;
    // No arguments still record an array, an empty one, unlike a type that is not an enumeration,
    // which leaves the optional unset.
    ASSERT_TRUE(empty.arrString);
    EXPECT_TRUE(empty.arrString->empty());
}

struct Annotated {
    int mode = 0;
    static void DescribeFields(engine::RecordFields<Annotated>& f) {
        f.Add("mode", &Annotated::mode).Annotate(ReadOnllyAttribute()).Annotate(TagSelectorAttribute());
    }
};
struct Derived : Annotated {
    // Derived adds no field of its own, so the single entry the test finds has come through
    // Inherit.
    static void DescribeFields(engine::RecordFields<Derived>& f) { f.Inherit<Annotated>(); }
};

TEST(FieldAnnotationTest, AnnotationsStayWithTheirFieldOncePerClassAndAreInherited) {
    const auto& fields = engine::FieldsOf<Derived>();
    ASSERT_EQ(fields.All().size(), 1u);
    EXPECT_EQ(fields.All()[0].annotations.size(), 2u);
    EXPECT_EQ(fields.All()[0].annotations[0]->Type(), typeid(ReadOnllyAttribute));

    engine::FieldList list;
    engine::RecordFields<Annotated> f(list);
    auto field = f.Add("mode", &Annotated::mode);
    field.Annotate(LayerSelectorAttribute());
    // A second annotation of the same type on one field throws, while the two different types on
    // Annotated's field are accepted.
    EXPECT_THROW(field.Annotate(LayerSelectorAttribute()), std::logic_error);
}

}  // namespace
