/*
 * Runs lists of field shapes through placeFields and compares the group depth and overlay flag it
 * derives for each field from type, offset and size. No explicit end of a group is given, so depth
 * has to follow from member sizes adding up to the group's size. A second test probes the nesting
 * limit from both sides.
 */
#include "storage/table/FieldPlacement.h"

#include <gtest/gtest.h>
#include <vector>

namespace shv::storage {
namespace {

struct PlacementCase {
    const char* name;
    std::vector<FieldShape> fields;
    std::vector<std::uint16_t> nesting;
    std::vector<bool> overlay;
};

constexpr FieldType G = FieldType::Group;
constexpr FieldType S = FieldType::String;
constexpr FieldType L = FieldType::Long;

TEST(FieldPlacement, OverlayRuleAndNestingFromGroupSizes) {
    // A group stays open until its members' sizes fill it: in the nested case the 6-byte string
    // fills the inner group, the next 4 bytes complete the outer 10, and the LONG is back at depth
    // 0. A field at or below the previous offset is an overlay, except as the first member of a
    // group, which takes over the group's flag. An empty group takes no member, so the string
    // after it counts as an overlay.
    const PlacementCase cases[] = {
        {"plain fields in order", {{S, 0, 4}, {L, 4, 4}, {S, 8, 2}}, {0, 0, 0}, {0, 0, 0}},
        {"a field over the one before", {{S, 0, 4}, {L, 0, 4}}, {0, 0}, {0, 1}},
        {"an offset below the previous one",
         {{S, 0, 4}, {L, 4, 4}, {S, 2, 2}},
         {0, 0, 0},
         {0, 0, 1}},
        {"group members start at the group's offset",
         {{G, 0, 8}, {L, 0, 4}, {L, 4, 4}, {S, 8, 2}},
         {0, 1, 1, 0},
         {0, 0, 0, 0}},
        {"a field declared over a group",
         {{G, 0, 8}, {L, 0, 4}, {L, 4, 4}, {S, 0, 8}},
         {0, 1, 1, 0},
         {0, 0, 0, 1}},
        {"a group declared over earlier storage, and its members",
         {{L, 0, 4}, {L, 4, 4}, {G, 0, 8}, {S, 0, 4}, {S, 4, 4}, {S, 8, 2}},
         {0, 0, 0, 1, 1, 0},
         {0, 0, 1, 1, 1, 0}},
        {"nested groups close with their parent",
         {{G, 0, 10}, {G, 0, 6}, {S, 0, 6}, {S, 6, 4}, {L, 10, 4}},
         {0, 1, 2, 1, 0},
         {0, 0, 0, 0, 0}},
        {"a member of a nested group at an earlier offset",
         {{G, 0, 10}, {S, 0, 4}, {G, 4, 6}, {S, 2, 6}, {L, 10, 4}},
         {0, 1, 1, 2, 0},
         {0, 0, 0, 0, 0}},
        {"an empty group holds nothing", {{G, 0, 0}, {S, 0, 4}}, {0, 0}, {0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<FieldPlacement> placements;
        ASSERT_TRUE(placeFields(c.fields, placements).ok()) << c.name;
        // Must stop on a mismatch, since the loop below indexes the expected vectors by placement.
        ASSERT_EQ(placements.size(), c.fields.size()) << c.name;
        for (std::size_t i = 0; i < placements.size(); ++i) {
            EXPECT_EQ(placements[i].nesting, c.nesting[i]) << c.name << ", field " << i;
            EXPECT_EQ(placements[i].overlay, c.overlay[i]) << c.name << ", field " << i;
        }
    }
}

TEST(FieldPlacement, GroupsNestedMoreThanAHundredDeepAreInvalid) {
    // Yields depth groups and one string. They share offset 0 and size 4, so the string alone
    // fills the whole chain.
    auto nested = [](std::size_t depth) {
        std::vector<FieldShape> fields;
        for (std::size_t i = 0; i < depth; ++i)
            fields.push_back({G, 0, 4});
        fields.push_back({S, 0, 4});
        return fields;
    };
    std::vector<FieldPlacement> placements;
    ASSERT_TRUE(placeFields(nested(100), placements).ok());
    EXPECT_EQ(placements.back().nesting, 100);
    EXPECT_FALSE(placements.back().overlay);
    // One level more than the accepted 100 fails the call.
    EXPECT_EQ(placeFields(nested(101), placements).error, error::kInvalidFieldTypeDescriptor);
}

} // namespace
} // namespace shv::storage
