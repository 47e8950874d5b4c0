#include "store/records/FieldRules.h"

#include <gtest/gtest.h>

namespace vocatrek {
namespace {

TEST(FieldRulesTest, EachFieldIsStoredByTheEditorsRule) {
    struct Case {
        Field field;
        std::string typed, stored;
    };
    const Case cases[] = {
        {Field::Name, "acme cad \x81", "ACME CAD \x81"},  // ü keeps its case
        {Field::State, "il", "IL"},
        {Field::City, "springfield", "springfield"},
        {Field::Attention, "", "Engineering Placement Mgr "},
        {Field::Attention, "    ", "Engineering Placement Mgr "},
        {Field::Attention, " J. Doe", " J. Doe"},
        {Field::Phone, "", "None          "},
        {Field::Fax, "  ", "None          "},
        {Field::Fax, "555-0100", "555-0100"},
        {Field::Misc, "", ""},
    };
    for (const Case& c : cases) {
        std::string value = c.typed;
        ApplyFieldRule(c.field, value);
        EXPECT_EQ(value, c.stored) << Spec(c.field).name << " \"" << c.typed << "\"";
    }
}

}  // namespace
}  // namespace vocatrek
