/*
 * Checks the number conversions: FormatFloat patterns, FloatToStr's general form, StrToFloat and
 * StrToInt parsing, Round and DivTrunc. The decimal separator is a shared setting, so tests that
 * depend on it set it first, and the test that changes it puts '.' back.
 */
#include "zet/common/Error.h"
#include "zet/common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zet;

namespace {

struct StrCase {
    double value;
    const char* expected;
};

struct FormatCase {
    const char* pattern;
    double value;
    const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    // Sets '.' because the separator setting carries over from one test to the next.
    void SetUp() override { setDecimalSeparator('.'); }
};

// These PrintTo overloads let gtest show a parameter case by its pattern and value instead of its
// raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.pattern << " " << c.value; }
void PrintTo(const StrCase& c, std::ostream* os) { *os << c.value; }

TEST_P(FormatFloatTest, MatchesClassLibrary)
{
    const auto& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
        << c.pattern << " " << c.value;
}

// FormatFloat rounds halves away from zero (12.5 to 13, and 0.125, exact in binary, to 0.13),
// unlike Round below. '#' digits drop zeros, even the leading one of .5. ';' separates the
// patterns for positive, negative and zero values, and the negative pattern prints without a minus
// sign. Values with more than 18 integer digits fall back to the general form.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFloatTest,
    ::testing::Values(
        FormatCase{"0.", 12.5, "13"},          // half away from zero
        FormatCase{"0.", 13.5, "14"},
        FormatCase{"0.", -12.5, "-13"},
        FormatCase{"0.", 0.4, "0"},
        FormatCase{"0.", -0.4, "0"},           // no "-0"
        FormatCase{"0.0", -0.04, "0.0"},
        FormatCase{"0.00", 1.005, "1.00"},      // 1.005 is 1.00499999... as a double
        FormatCase{"0.00", 0.125, "0.13"},
        FormatCase{"0.00", 3.0, "3.00"},
        FormatCase{"0.00", 1234.5678, "1234.57"},
        FormatCase{"0.0###", 1.5, "1.5"},
        FormatCase{"0.0###", 1.23456, "1.2346"},
        FormatCase{"0.0###", 2.0, "2.0"},
        FormatCase{"#,##0.00", 1234567.891, "1,234,567.89"},
        FormatCase{"000", 7.0, "007"},
        FormatCase{"#.##", 0.5, ".5"},
        FormatCase{"0.00E+00", 12345.0, "1.23E+04"},
        FormatCase{"0.00E-00", 0.00012345, "1.23E-04"},
        FormatCase{"0.0;(0.0)", -2.25, "(2.3)"},
        FormatCase{"0.0;-0.0;'zero'", 0.0, "zero"},
        FormatCase{"0.0 'bar'", 2.0, "2.0 bar"},
        FormatCase{"0.", 999.5, "1000"},
        FormatCase{"", 0.1, "0.1"},
        // Beyond 18 integer digits: the general format, never invented digits.
        FormatCase{"0.0", 1e300, "1E300"},
        FormatCase{"0.0", -1.25e300, "-1.25E300"},
        FormatCase{"0.00", 1e18, "1E18"},
        FormatCase{"0.0", 1.5e17, "150000000000000000.0"},
        FormatCase{"0.00E+00", 1e300, "1.00E+300"}));


class FloatToStrTest : public ::testing::TestWithParam<StrCase> {
protected:
    void SetUp() override { setDecimalSeparator('.'); }
};

TEST_P(FloatToStrTest, GeneralFormatFifteenDigits)
{
    // Fifteen significant digits: 1234567890123456 has sixteen, so it becomes 1.23456789012346E15;
    // 0.0001 stays plain while 0.00001 becomes 1E-5.
    EXPECT_EQ(FloatToStr(GetParam().value), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Values, FloatToStrTest,
                         ::testing::Values(StrCase{0.0, "0"}, StrCase{1.0, "1"}, StrCase{-2.5, "-2.5"},
                                           StrCase{0.1, "0.1"}, StrCase{1.0 / 3.0, "0.333333333333333"},
                                           StrCase{123456789012345.0, "123456789012345"},
                                           StrCase{1234567890123456.0, "1.23456789012346E15"},
                                           StrCase{0.00001, "1E-5"}, StrCase{0.0001, "0.0001"},
                                           StrCase{1.5e-7, "1.5E-7"}, StrCase{1.5e20, "1.5E20"}));

TEST(StrToFloat, AcceptsAndRejects)
{
    setDecimalSeparator('.');
    EXPECT_DOUBLE_EQ(StrToFloat(" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-1e3"), -1000.0);
    EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("+3."), 3.0);
    // A leftover character, a wrong separator, a second point or a missing exponent digit makes
    // the whole string invalid, though spaces around ' 12.5 ' are allowed.
    for (const char* bad : {"", "abc", "1,5", "1.2.3", "e5", "1e", "--1", "1 2"}) {
        double v = 0;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), v)) << bad;
    }
    try {
        StrToFloat("12a");
        FAIL();
    } catch (const ConvertError& e) {
        // The exception message quotes the input as it was given.
        EXPECT_EQ(e.message(), "'12a' is not a valid floating point value");
    }
}

TEST(StrToFloat, UsesTheDecimalSeparator)
{
    setDecimalSeparator(',');
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    double v = 0;
    EXPECT_FALSE(TryStrToFloat("1.5", v));
    EXPECT_EQ(FormatFloat("0.00", 1.5), "1,50");
    // Restores '.' for tests, such as StrToInt, that do not set it.
    setDecimalSeparator('.');
}

TEST(StrToInt, AcceptsDecimalAndHex)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    // A leading '$' reads the rest as hex, so $1F is 31.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_THROW(StrToInt("4.2"), ConvertError);
    EXPECT_THROW(StrToInt(""), ConvertError);
}

TEST(Round, HalvesToEven)
{
    // Only exact ties go to the even neighbour, 2.5 to 2 and 1.5 to 2; 2.5001 gives 3.
    const std::pair<double, std::int64_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                                     {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Round(in), out) << in;
    // NaN and values outside the 64-bit range throw instead of returning a number.
    EXPECT_THROW(Round(std::nan("")), Error);
    EXPECT_THROW(Round(1e300), Error);
}

TEST(DivTrunc, TowardZero)
{
    EXPECT_EQ(DivTrunc(7, 2), 3);
    EXPECT_EQ(DivTrunc(-7, 2), -3);
    EXPECT_EQ(DivTrunc(7, -2), -3);
    EXPECT_THROW(DivTrunc(1, 0), Error);
    // The smallest int64 divided by -1 would exceed the largest int64, so it throws, as division
    // by zero does.
    EXPECT_THROW(DivTrunc(std::numeric_limits<std::int64_t>::min(), -1), Error);
}

} // namespace
