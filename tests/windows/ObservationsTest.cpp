// The comparison the Windows and ARM hosts make: a difference in any value,
// a missing, extra or misplaced value, or a missing or extra check fails the
// check concerned and no other, an equivalence excuses exactly its pair; and
// the file format keeps every value.
#include "Observations.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A parse error is reported with EXPECT, so the test goes on with the lines read so far.
Observations parse(const std::string& lines)
{
    std::istringstream in(lines);
    Observations observations;
    std::string error;
    EXPECT_TRUE(observations.read(in, error)) << error;
    return observations;
}

// Two checks of different sizes, a with two values and b with three, so that each case can disturb
// one and show that the other still passes.
const std::string kExpected = "a/1 0x3f800000\n"
                              "a/2 \"text\"\n"
                              "b/1 5\n"
                              "b/2 0x00000000\n"
                              "b/3 -1\n";

struct CompareCase {
    const char* what;
    std::string actual;
    std::vector<std::string> failing; // checks that must fail, in result order
    std::vector<std::string> passing;
};

TEST(Observations, CompareFailsExactlyTheChecksThatDiffer)
{
    // Each case changes the expected list in one way. The renamed and swapped cases reach the
    // branch for names out of step, the missing and extra values run past the end of one side, and
    // the last cases drop or add whole checks.
    const CompareCase cases[] = {
        {"identical", kExpected, {}, {"a", "b"}},
        {"one bit of a float", "a/1 0x3f800001\na/2 \"text\"\nb/1 5\nb/2 0x00000000\nb/3 -1\n", {"a"}, {"b"}},
        {"a text", "a/1 0x3f800000\na/2 \"test\"\nb/1 5\nb/2 0x00000000\nb/3 -1\n", {"a"}, {"b"}},
        {"last value missing", "a/1 0x3f800000\na/2 \"text\"\nb/1 5\nb/2 0x00000000\n", {"b"}, {"a"}},
        {"value extra", kExpected + "b/4 0\n", {"b"}, {"a"}},
        {"value renamed", "a/1 0x3f800000\na/2 \"text\"\nb/1 5\nb/9 0x00000000\nb/3 -1\n", {"b"}, {"a"}},
        {"values swapped", "a/2 \"text\"\na/1 0x3f800000\nb/1 5\nb/2 0x00000000\nb/3 -1\n", {"a"}, {"b"}},
        {"check missing", "b/1 5\nb/2 0x00000000\nb/3 -1\n", {"a"}, {"b"}},
        {"check extra", kExpected + "c/1 1\n", {"c"}, {"a", "b"}},
        {"nothing ran", "", {"a", "b"}, {}},
    };
    const Observations expected = parse(kExpected);
    for (const CompareCase& c : cases) {
        std::vector<std::string> failing, passing;
        // Sorting the results into two lists checks their order as well as their outcome: expected
        // checks come first, in the order of kExpected.
        for (const CheckResult& result : compare(expected, parse(c.actual))) {
            (result.passed() ? passing : failing).push_back(result.check);
            // A failed check must always say something about why, whichever branch failed it.
            if (!result.passed()) {
                EXPECT_FALSE(result.details.empty()) << c.what;
            }
        }
        EXPECT_EQ(failing, c.failing) << c.what;
        EXPECT_EQ(passing, c.passing) << c.what;
    }
}

TEST(Observations, DifferenceNamesTheValueAndBothSides)
{
    // Check b differs in two ways at once: b/1 has another value and b/3 is absent. The larger
    // side has three values, so three are compared and two differ, while b/2 still matches.
    const auto results = compare(parse(kExpected), parse("a/1 0x3f800000\na/2 \"text\"\nb/1 6\nb/2 0x00000000\n"));
    // Asserted rather than expected, because the lines below index into the results.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].compared, 3u);
    EXPECT_EQ(results[1].differing, 2u);
    ASSERT_EQ(results[1].details.size(), 2u);
    EXPECT_EQ(results[1].details[0], "b/1: expected 5, got 6");
    EXPECT_EQ(results[1].details[1], "b/3: expected -1, got nothing");
}

// An equivalence excuses the values it takes as one, and they are counted;
// every other difference still fails.
TEST(Observations, EquivalenceExcusesOnlyWhatItTakesAsOne)
{
    // Deliberately not symmetric, so the test notices if compare passes the two values in the
    // wrong order.
    const Equivalence oneWay = [](const std::string& expected, const std::string& actual) {
        return expected == "0xffc00000" && actual == "0x7fc00000";
    };
    // a/1 will differ in the direction oneWay accepts and b/1 in the opposite one; a/2 and a/3
    // stay equal, and equal values do not add to the equivalent count.
    const Observations expected = parse("a/1 0xffc00000\na/2 0xffc00000\na/3 0x3f800000\nb/1 0x7fc00000\n");
    const auto results = compare(expected, parse("a/1 0x7fc00000\na/2 0xffc00000\na/3 0x3f800000\nb/1 0xffc00000\n"),
                                 oneWay);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].passed());
    EXPECT_EQ(results[0].equivalent, 1u);
    EXPECT_FALSE(results[1].passed()) << "what the equivalence does not take as one";
    EXPECT_EQ(results[1].equivalent, 0u);
    // 0x7fc00001 is one bit away from the accepted value, which shows that the equivalence is
    // asked about the exact pair.
    const auto other = compare(expected, parse("a/1 0x7fc00001\na/2 0xffc00000\na/3 0x3f800000\nb/1 0x7fc00000\n"),
                               oneWay);
    EXPECT_FALSE(other[0].passed()) << "another value in place of the expected one";
    // The default Equivalence is an empty function, which compare must skip rather than call; the
    // pair at a/1 then counts as an ordinary difference.
    EXPECT_EQ(compare(expected, parse("a/1 0x7fc00000\na/2 0xffc00000\na/3 0x3f800000\nb/1 0x7fc00000\n"))[0].differing,
              1u)
        << "without the equivalence the values differ";
}

TEST(Observations, ValuesAreTokensThatSurviveTheFile)
{
    // The texts cover the empty string, a space, both escaped printable characters, bytes above
    // 0x7F and control characters. The final "~!" holds the two ends of the printable range, which
    // must stay unescaped.
    const struct {
        const char* text;
        const char* quoted;
    } texts[] = {
        {"", "\"\""},
        {"Drive", "\"Drive\""},
        {"-15.7 dB", "\"-15.7%20dB\""},
        {"50%", "\"50%25\""},
        {"say \"8X\"", "\"say%20%228X%22\""},
        {"\xC3\xA9\t\n~!", "\"%C3%A9%09%0A~!\""},
    };
    Observations written;
    for (const auto& t : texts) {
        EXPECT_EQ(Observations::quoted(t.text), t.quoted);
        // The same name is used for every text: duplicates are kept as separate entries, and the
        // size comparison below would show any that were lost.
        written.text("texts/x", t.text);
    }
    // Values that a comparison of floats would blur: -0.0f equals 0.0f, and a NaN does not equal
    // itself, yet their bits are distinct and comparable.
    const struct {
        float value;
        const char* bits;
    } floats[] = {
        {1.0f, "0x3f800000"},
        {-0.0f, "0x80000000"},
        {std::numeric_limits<float>::denorm_min(), "0x00000001"},
        {std::numeric_limits<float>::quiet_NaN(), "0x7fc00000"},
        {-std::numeric_limits<float>::infinity(), "0xff800000"},
    };
    for (const auto& f : floats) {
        Observations one;
        one.bits("bits/x", f.value);
        EXPECT_EQ(one.all().at(0).value, f.bits);
        written.bits("bits/x", f.value);
    }
    // The lowest 32-bit signed integer, checking that the sign and all ten digits survive the
    // file.
    written.number("numbers/x", -2147483648LL);

    std::ostringstream file;
    written.write(file);
    const Observations read = parse(file.str());
    ASSERT_EQ(read.all().size(), written.all().size());
    // Compared by index, so the file must keep the order of the entries as well as their contents.
    for (std::size_t i = 0; i < read.all().size(); ++i) {
        EXPECT_EQ(read.all()[i].name, written.all()[i].name);
        EXPECT_EQ(read.all()[i].value, written.all()[i].value);
    }
}

TEST(Observations, ReadRejectsLinesThatAreNotNameAndValue)
{
    // In turn: no space, two spaces, an empty name, an empty value, and a good first line followed
    // by a bad one, which shows that reading does not stop at the first success.
    for (const char* line : {"name-only", "name two values", " value", "name ", "a/1 1\r\nbad\n"}) {
        std::istringstream in(line);
        Observations observations;
        std::string error;
        EXPECT_FALSE(observations.read(in, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    // The carriage return must be removed from each line, or the last value would read as "2\r"
    // and differ from an expected "2".
    std::istringstream windowsLineEnds("a/1 1\r\nb/1 2\r\n");
    Observations observations;
    std::string error;
    ASSERT_TRUE(observations.read(windowsLineEnds, error)) << error;
    EXPECT_EQ(observations.all().at(1).value, "2");
}

} // namespace
