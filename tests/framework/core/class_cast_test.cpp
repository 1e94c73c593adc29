#include "framework/core/class_cast.h"

#include <gtest/gtest.h>

namespace {

struct Base {
    virtual ~Base() = default;
};
struct Line : Base {};
struct DerivedLine : Line {};
struct Other : Base {};
// A second base first, so that the Line part sits away from the start.
struct Padding {
    virtual ~Padding() = default;
    long Value = 0;
};
struct OffsetLine : Padding, Line {};

// Whatever class the cast saw last, each answer is the full cast's: the
// object itself for a Line of any class, null for anything else.
TEST(RepeatedClassCast, AnswersAsTheFullCastWhateverCameBefore) {
    Line line;
    DerivedLine derived;
    Other other;
    OffsetLine offset;
    Base* const objects[] = {&line,   &line,   &other, &derived, &derived, &other,
                             &offset, &offset, &line,  nullptr,  &other,   &line};
    for (Base* object : objects) {
        EXPECT_EQ(RepeatedClassCast<Line>(object), dynamic_cast<Line*>(object));
        EXPECT_EQ(RepeatedClassCast<Other>(object), dynamic_cast<Other*>(object));
    }
    EXPECT_EQ(RepeatedClassCast<Line>(static_cast<Base*>(&offset)), static_cast<Line*>(&offset));
}

}  // namespace
