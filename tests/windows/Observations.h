// What one run of the host scenario saw: named values in the order they were
// taken. The Linux build writes its list as the expectation, one
// "name value" line each; the Windows host reads it and compares its own.
//
// A name is "check/detail" (no spaces): the part before the first '/' names
// the check the value belongs to, e.g. "record/magic". A value is a token
// without spaces: float bits as 0x%08x, integers in decimal, texts quoted
// with every byte outside '!'..'~', and '%' and '"', written as %XX.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct Observation {
    std::string name;
    std::string value;
};

class Observations {
public:
    void add(std::string name, std::string value);
    void bits(std::string name, float x);
    void number(std::string name, long long n);
    void text(std::string name, const char* text);

    const std::vector<Observation>& all() const { return items; }

    void write(std::ostream& out) const;
    // Replaces the contents with the lines of in; false with a message in
    // error on a line that is not "name value".
    bool read(std::istream& in, std::string& error);

    static std::string quoted(const char* text);

private:
    std::vector<Observation> items;
};

// The outcome of one check: how many values were compared, how many of them
// only by an Equivalence, and, when they differ, a description of the first
// few differences.
struct CheckResult {
    std::string check;
    std::size_t compared = 0;
    std::size_t differing = 0;
    std::size_t equivalent = 0;
    std::vector<std::string> details;

    bool passed() const { return differing == 0; }
};

// Whether a value seen in place of an expected one counts as the same: where
// two platforms are known to give different bits for one result.
using Equivalence = std::function<bool(const std::string& expected, const std::string& actual)>;

// Compares actual with expected check by check, in the order the checks
// first appear in expected; a check only in actual fails too. Values are the
// same when they are equal or the equivalence, if given, takes them as one.
std::vector<CheckResult> compare(const Observations& expected, const Observations& actual,
                                 const Equivalence& equivalent = {});

// Prints one "pass: check" or "FAIL: check: detail" line; 1 when failed.
int printCheck(std::ostream& out, const std::string& check, bool passed, const std::string& detail = "");

// Prints a line for every result, with the first differences under a
// failed one and the count of values compared by an equivalence under a
// passed one, and returns how many failed.
int printResults(std::ostream& out, const std::vector<CheckResult>& results);
