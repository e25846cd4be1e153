// Peak and RMS of a stream of samples, all channels together, and their
// levels in dBFS (0 dBFS: a sample of magnitude 1).
#pragma once

#include <cstddef>
#include <string>

namespace morvanta {

class SignalStats {
public:
    void add(const float* samples, std::size_t count);

    double peak() const { return largest; }
    double rms() const;

    // "-6.0 dBFS"; "-inf dBFS" for silence.
    static std::string decibels(double amplitude);

private:
    double largest = 0.0;
    double sumOfSquares = 0.0;
    std::size_t count = 0;
};

} // namespace morvanta
