/*
 * Records named values as text and compares two such lists. Each value becomes a token when it is
 * added, so comparison and file format both work on strings, with no tolerance for rounding.
 * compare splits both lists into groups by check name, then pairs the values inside a group by
 * position; the order in which a scenario records values is therefore part of what is checked. The
 * results go to printResults, whose count of failures callers turn into an exit status.
 */
#include "Observations.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <utility>

namespace {

constexpr std::size_t kMaxDetails = 8;

// A name without a '/' is its own check, because find then returns npos and substr takes the whole
// string.
std::string checkOf(const std::string& name) { return name.substr(0, name.find('/')); }

using Groups = std::map<std::string, std::vector<const Observation*>>;

// The groups hold pointers into observations, which must outlive them and stay unchanged while
// they are in use.
Groups groupByCheck(const Observations& observations, std::vector<std::string>* order)
{
    Groups groups;
    for (const Observation& item : observations.all()) {
        auto& group = groups[checkOf(item.name)];
        // A group is empty only when its check is first met, so order receives each check once
        // even if its values are scattered through the list.
        if (group.empty() && order)
            order->push_back(checkOf(item.name));
        group.push_back(&item);
    }
    return groups;
}

// Counts every difference but keeps the text of the first kMaxDetails only, so differing can
// exceed details.size().
void note(CheckResult& result, std::string detail)
{
    ++result.differing;
    if (result.details.size() < kMaxDetails)
        result.details.push_back(std::move(detail));
}

CheckResult compareCheck(const std::string& check, const std::vector<const Observation*>& expected,
                         const std::vector<const Observation*>& actual, const Equivalence& equivalent)
{
    CheckResult result;
    result.check = check;
    // The longer side sets the count, so missing and surplus values are both visited: 3 expected
    // against 2 seen compares 3.
    result.compared = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < result.compared; ++i) {
        if (i >= actual.size()) {
            note(result, expected[i]->name + ": expected " + expected[i]->value + ", got nothing");
        } else if (i >= expected.size()) {
            note(result, actual[i]->name + ": not expected, got " + actual[i]->value);
        } else if (expected[i]->name != actual[i]->name) {
            note(result, "expected " + expected[i]->name + ", got " + actual[i]->name + " in its place");
            // Once the names are out of step, later pairs would compare unrelated values, so the
            // rest count as differing and the loop stops. With 5 values and a mismatch at i = 1,
            // note adds 1 and this adds 3, giving 4.
            result.differing += result.compared - i - 1;
            break;
        } else if (expected[i]->value != actual[i]->value) {
            if (equivalent && equivalent(expected[i]->value, actual[i]->value))
                ++result.equivalent;
            else
                note(result, expected[i]->name + ": expected " + expected[i]->value + ", got " + actual[i]->value);
        }
    }
    return result;
}

} // namespace

void Observations::add(std::string name, std::string value)
{
    items.push_back({std::move(name), std::move(value)});
}

void Observations::bits(std::string name, float x)
{
    char buffer[16];
    // The bit pattern keeps apart what a decimal print could merge, such as NaNs with different
    // payloads; 1.0f gives 0x3f800000.
    std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(std::bit_cast<std::uint32_t>(x)));
    add(std::move(name), buffer);
}

void Observations::number(std::string name, long long n) { add(std::move(name), std::to_string(n)); }

void Observations::text(std::string name, const char* text) { add(std::move(name), quoted(text)); }

std::string Observations::quoted(const char* text)
{
    std::string result = "\"";
    for (const char* p = text; *p; ++p) {
        // Plain char may be signed, which would make a byte such as 0xC3 negative and spoil both
        // the range test and the hex digits.
        const auto c = static_cast<unsigned char>(*p);
        // Escaping the space keeps the value a single token, and escaping '%' keeps the text
        // unambiguous: "50%" becomes "50%25".
        if (c < '!' || c > '~' || c == '%' || c == '"') {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned>(c));
            result += escape;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result + "\"";
}

void Observations::write(std::ostream& out) const
{
    for (const Observation& item : items)
        out << item.name << ' ' << item.value << '\n';
}

bool Observations::read(std::istream& in, std::string& error)
{
    // After a failure the list holds the lines accepted before the bad one.
    items.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t space = line.find(' ');
        // A line needs exactly one space, neither first nor last: "a/1 5" splits at 3, while an
        // empty line has no space and is refused.
        if (space == 0 || space == std::string::npos || space + 1 == line.size() ||
            line.find(' ', space + 1) != std::string::npos) {
            error = "line " + std::to_string(number) + " is not \"name value\": " + line;
            return false;
        }
        add(line.substr(0, space), line.substr(space + 1));
    }
    return true;
}

std::vector<CheckResult> compare(const Observations& expected, const Observations& actual,
                                 const Equivalence& equivalent)
{
    std::vector<std::string> order;
    const Groups expectedGroups = groupByCheck(expected, &order);
    const Groups actualGroups = groupByCheck(actual, nullptr);

    std::vector<CheckResult> results;
    for (const std::string& check : order) {
        const auto found = actualGroups.find(check);
        if (found == actualGroups.end()) {
            CheckResult missing;
            missing.check = check;
            missing.compared = expectedGroups.at(check).size();
            note(missing, "no values: the check did not run");
            // Replaces the 1 that note counted, so a check that never ran reports all its values
            // as differing under a single detail line.
            missing.differing = missing.compared;
            results.push_back(std::move(missing));
        } else {
            results.push_back(compareCheck(check, expectedGroups.at(check), found->second, equivalent));
        }
    }
    // Checks found only in actual come after the expected ones, in the map's alphabetical order
    // rather than the order they were recorded.
    for (const auto& [check, group] : actualGroups) {
        if (expectedGroups.count(check) == 0) {
            CheckResult extra;
            extra.check = check;
            extra.compared = group.size();
            note(extra, "not in the expectations");
            extra.differing = extra.compared;
            results.push_back(std::move(extra));
        }
    }
    return results;
}

int printCheck(std::ostream& out, const std::string& check, bool passed, const std::string& detail)
{
    out << (passed ? "pass: " : "FAIL: ") << check;
    if (!detail.empty())
        out << (passed ? " (" : ": ") << detail << (passed ? ")" : "");
    out << '\n';
    return passed ? 0 : 1;
}

int printResults(std::ostream& out, const std::vector<CheckResult>& results)
{
    int failed = 0;
    for (const CheckResult& result : results) {
        if (result.passed()) {
            std::string detail = std::to_string(result.compared) + " values";
            if (result.equivalent != 0)
                detail += ", " + std::to_string(result.equivalent) + " of them by an equivalence";
            printCheck(out, result.check, true, detail);
            continue;
        }
        failed += printCheck(out, result.check, false,
                   std::to_string(result.differing) + " of " + std::to_string(result.compared) + " values differ");
        for (const std::string& detail : result.details)
            out << "    " << detail << '\n';
    }
    return failed;
}
