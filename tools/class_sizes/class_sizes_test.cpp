#include "tools/class_sizes/class_sizes.h"

#include <gtest/gtest.h>

#include <algorithm>

using class_sizes::ClassSize;
using class_sizes::SizeCounter;

namespace {

int linesOf(const std::vector<ClassSize>& sizes, const std::string& name) {
    const auto it = std::find_if(sizes.begin(), sizes.end(), [&](const ClassSize& s) { return s.name == name; });
    return it == sizes.end() ? -1 : it->lines;
}

// A class declared in a header and defined across two sources, with the
// constructs that could open or close a scope by mistake: braces in
// literals and comments, a constructor's brace initialisers, a trailing
// return type, templates, operators and a nested class.
const char* const kHeader = R"src(#pragma once
#include <string>
namespace room {
template <typename T> class Box;
class Reader : public Base
{
public:
    enum class Mode { paged, flowing };
    struct Place
    {
        int page = 0;
    };
    Reader();
    int page() const { return m_place.page; }
private:
    Place m_place;
};
template <typename T>
class Box
{
    T value;
};
} // namespace room
)src";

const char* const kFirstSource = R"src(#include "reader.h"
namespace room {
namespace {
struct Helper
{
    int x;
};
const char *const kBrace = "{ not a scope";
const char kOpen = '{';
} // namespace

Reader::Reader()
    : Base{1}
    , m_place{}
{
    // } no scope ends here
    auto raw = R"x(}}})x";
}

auto Reader::mode() const -> Mode
{
    return Mode::paged;
}

bool Reader::operator==(const Reader &other) const
{
    return page() == other.page();
}
} // namespace room
)src";

const char* const kSecondSource = R"src(#include "reader.h"
namespace {
struct Helper
{
    int a;
    int b;
};
void freeFunction() { }
} // namespace

void room::Reader::turn(int by)
{
    m_place.page += by;
}

int room::Reader::Place::next() const
{
    return page + 1;
}

template <typename T>
T room::Box<T>::get() const
{
    return value;
}
)src";

}  // namespace

TEST(ClassSizes, DeclarationAndMembersCountTogetherWhereverTheyStand) {
    SizeCounter counter;
    counter.add("room/reader.h", kHeader);
    counter.add("room/reader.cpp", kFirstSource);
    counter.add("room/reader_turns.cpp", kSecondSource);
    const auto sizes = counter.sizes();

    // 13 declaration lines, constructor 7, mode 4, operator 4, turn 4.
    EXPECT_EQ(linesOf(sizes, "room::Reader"), 13 + 7 + 4 + 4 + 4);
    // Nested: 4 lines inside Reader, plus its member defined outside.
    EXPECT_EQ(linesOf(sizes, "room::Reader::Place"), 4 + 4);
    EXPECT_EQ(linesOf(sizes, "room::Box"), 5 + 5);
    // An enum class is no class, and the two unnamed-namespace helpers are two.
    EXPECT_EQ(linesOf(sizes, "room::Reader::Mode"), -1);
    EXPECT_EQ(linesOf(sizes, "room::(unnamed in room/reader.cpp)::Helper"), 4);
    EXPECT_EQ(linesOf(sizes, "(unnamed in room/reader_turns.cpp)::Helper"), 5);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front().name, "room::Reader");
    EXPECT_EQ(sizes.front().files.size(), 3u);
}

TEST(ClassSizes, TheBarHoldsOnlyUnknownLargeClassesAndGrownKnownOnes) {
    const auto known = class_sizes::parseCeilings("# known\nBig 1500\nShrunk 1200 # was larger\n");
    ASSERT_EQ(known.size(), 2u);
    struct Case {
        std::vector<ClassSize> sizes;
        size_t faults;
    };
    const std::vector<Case> cases = {
        {{{"Big", 1500, {}}, {"Small", 1000, {}}}, 0},  // at their ceilings
        {{{"Big", 1501, {}}}, 1},                       // a known class grew
        {{{"New", 1001, {}}}, 1},                       // an unknown class over the bar
        {{{"Shrunk", 900, {}}, {"Big", 1400, {}}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(class_sizes::checkBar(c.sizes, known, 1000).size(), c.faults);
}
