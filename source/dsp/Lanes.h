// The arithmetic of the signal path on one channel (ScalarLane) or on two
// channels at once (PairLane: channel 0 in the low lane of an SSE2 register,
// channel 1 in the next; on 64-bit ARM, of a NEON register). Each offers the
// same types and operations:
//
//   Double   values in double precision, with + - * / and abs;
//   Float    values in single precision, with + - *, and withSign, which
//            gives a magnitude whose sign bit is clear the sign of another;
//   narrow   rounds a Double to the nearest Float; widen is exact;
//   multiplyInDouble   the Float product a * b, computed by the double
//            multiplier and rounded to a float: the same bits, but some
//            processors' float multipliers take a slow path, many times the
//            usual cost, when an operand or the product is subnormal, and
//            their double ones none on these values (normal doubles);
//   all      one value in every lane; fromFloats one float a lane, and
//            toFloats back;
//   anyTiny  whether a lane of a or b holds a value other than 0 below
//            2^-100 in size;
//   load, store   sample i of each channel's buffer.
//
// Every operation is the IEEE operation of its precision, so one loop body
// written over a lane type gives the same bits with either. A sum, difference
// or product of two floats computed in double and rounded to float is the
// float operation's result, since a double holds more than twice a float's
// digits; the loops use the float operation there. The compiler knows it
// too and turns the scalar narrow(widen(a) * widen(b)) into the float
// multiplication, so ScalarLane::multiplyInDouble keeps it from seeing that.
#pragma once

#include "StrictFloatingPoint.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#else
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstdint>

namespace morvanta::kernel {

struct ScalarLane {
    static constexpr int kWidth = 1;
    using Double = double;
    using Float = float;

    static Double all(double x) { return x; }
    static Float allFloat(float x) { return x; }
    static Float narrow(Double x) { return static_cast<float>(x); }
    static Double widen(Float x) { return x; }
    static Float multiplyInDouble(Float a, Float b)
    {
        // The empty statement hides from the compiler that the double came
        // from two floats, so that it keeps the double multiplication.
        double product = static_cast<double>(a) * static_cast<double>(b);
#if defined(__aarch64__)
        __asm__("" : "+w"(product));
#else
        __asm__("" : "+x"(product));
#endif
        return static_cast<float>(product);
    }
    static Double abs(Double x) { return std::fabs(x); }
    static Float withSign(Float magnitude, Float sign) { return std::copysign(magnitude, sign); }
    static bool anyTiny(Double a, Double b)
    {
        return (a != 0.0 && std::fabs(a) < 0x1p-100) || (b != 0.0 && std::fabs(b) < 0x1p-100);
    }

    static Float fromFloats(const float (&x)[kWidth]) { return x[0]; }
    static void toFloats(Float v, float (&x)[kWidth]) { x[0] = v; }
    static Float load(const float* const* buffers, int i) { return buffers[0][i]; }
    static void store(Float v, float* const* buffers, int i) { buffers[0][i] = v; }
};

#if defined(__aarch64__)
// Channel 0 in lane 0, channel 1 in lane 1: doubles in a float64x2_t, floats
// in a float32x2_t. Each operation is the one the scalar code performs, in
// the precision it names (never a fused multiply-add); fcvtn rounds to
// nearest in the mode ScopedFloatingPointMode pins, fcvtl is exact, and abs
// and the sign are bit operations.
struct NeonPairLane {
    static constexpr int kWidth = 2;

    struct Double {
        float64x2_t v;

        friend Double operator+(Double a, Double b) { return {vaddq_f64(a.v, b.v)}; }
        friend Double operator-(Double a, Double b) { return {vsubq_f64(a.v, b.v)}; }
        friend Double operator*(Double a, Double b) { return {vmulq_f64(a.v, b.v)}; }
        friend Double operator/(Double a, Double b) { return {vdivq_f64(a.v, b.v)}; }
    };
    struct Float {
        float32x2_t v;

        friend Float operator+(Float a, Float b) { return {vadd_f32(a.v, b.v)}; }
        friend Float operator-(Float a, Float b) { return {vsub_f32(a.v, b.v)}; }
        friend Float operator*(Float a, Float b) { return {vmul_f32(a.v, b.v)}; }
    };

    static Double all(double x) { return {vdupq_n_f64(x)}; }
    static Float allFloat(float x) { return {vdup_n_f32(x)}; }
    static Float narrow(Double x) { return {vcvt_f32_f64(x.v)}; }
    static Double widen(Float x) { return {vcvt_f64_f32(x.v)}; }
    static Float multiplyInDouble(Float a, Float b) { return narrow(Double{vmulq_f64(widen(a).v, widen(b).v)}); }
    static Double abs(Double x) { return {vabsq_f64(x.v)}; }
    static Float withSign(Float magnitude, Float sign)
    {
        return {vbsl_f32(vdup_n_u32(0x80000000u), sign.v, magnitude.v)};
    }

    static bool anyTiny(Double a, Double b)
    {
        const float64x2_t limit = vdupq_n_f64(0x1p-100);
        const float64x2_t zero = vdupq_n_f64(0.0);
        // |a| < |limit| and |a| > |0|, by the absolute comparisons.
        const uint64x2_t tiny = vorrq_u64(vandq_u64(vcaltq_f64(a.v, limit), vcagtq_f64(a.v, zero)),
                                          vandq_u64(vcaltq_f64(b.v, limit), vcagtq_f64(b.v, zero)));
        return vmaxvq_u32(vreinterpretq_u32_u64(tiny)) != 0;
    }

    static Float fromFloats(const float (&x)[kWidth]) { return {vld1_f32(x)}; }
    static void toFloats(Float v, float (&x)[kWidth]) { vst1_f32(x, v.v); }
    static Float load(const float* const* buffers, int i)
    {
        return {vld1_lane_f32(buffers[1] + i, vld1_dup_f32(buffers[0] + i), 1)};
    }
    static void store(Float v, float* const* buffers, int i)
    {
        vst1_lane_f32(buffers[0] + i, v.v, 0);
        vst1_lane_f32(buffers[1] + i, v.v, 1);
    }
};

using PairLane = NeonPairLane;
#else
struct PairLane {
    static constexpr int kWidth = 2;

    struct Double {
        __m128d v;
    };
    struct Float {
        __m128 v; // the two lower lanes
    };

    static Double all(double x) { return {_mm_set1_pd(x)}; }
    static Float allFloat(float x) { return {_mm_set1_ps(x)}; }
    static Float narrow(Double x) { return {_mm_cvtpd_ps(x.v)}; }
    static Double widen(Float x) { return {_mm_cvtps_pd(x.v)}; }
    static Float multiplyInDouble(Float a, Float b) { return narrow({_mm_mul_pd(widen(a).v, widen(b).v)}); }
    static Double abs(Double x) { return {_mm_and_pd(x.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF)))}; }
    static Float withSign(Float magnitude, Float sign)
    {
        return {_mm_or_ps(magnitude.v, _mm_and_ps(sign.v, _mm_castsi128_ps(_mm_set1_epi32(INT32_MIN))))};
    }

    static bool anyTiny(Double a, Double b)
    {
        const __m128d limit = _mm_set1_pd(0x1p-100);
        const __m128d zero = _mm_setzero_pd();
        const __m128d sa = abs(a).v;
        const __m128d sb = abs(b).v;
        const __m128d tiny = _mm_or_pd(_mm_and_pd(_mm_cmplt_pd(sa, limit), _mm_cmpgt_pd(sa, zero)),
                                       _mm_and_pd(_mm_cmplt_pd(sb, limit), _mm_cmpgt_pd(sb, zero)));
        return _mm_movemask_pd(tiny) != 0;
    }

    static Float fromFloats(const float (&x)[kWidth]) { return {_mm_setr_ps(x[0], x[1], 0.0f, 0.0f)}; }
    static void toFloats(Float v, float (&x)[kWidth]) { _mm_storel_pi(reinterpret_cast<__m64*>(x), v.v); }
    static Float load(const float* const* buffers, int i)
    {
        return {_mm_unpacklo_ps(_mm_load_ss(buffers[0] + i), _mm_load_ss(buffers[1] + i))};
    }
    static void store(Float v, float* const* buffers, int i)
    {
        _mm_store_ss(buffers[0] + i, v.v);
        _mm_store_ss(buffers[1] + i, _mm_shuffle_ps(v.v, v.v, _MM_SHUFFLE(1, 1, 1, 1)));
    }
};

inline PairLane::Double operator+(PairLane::Double a, PairLane::Double b) { return {_mm_add_pd(a.v, b.v)}; }
inline PairLane::Double operator-(PairLane::Double a, PairLane::Double b) { return {_mm_sub_pd(a.v, b.v)}; }
inline PairLane::Double operator*(PairLane::Double a, PairLane::Double b) { return {_mm_mul_pd(a.v, b.v)}; }
inline PairLane::Double operator/(PairLane::Double a, PairLane::Double b) { return {_mm_div_pd(a.v, b.v)}; }
inline PairLane::Float operator+(PairLane::Float a, PairLane::Float b) { return {_mm_add_ps(a.v, b.v)}; }
inline PairLane::Float operator-(PairLane::Float a, PairLane::Float b) { return {_mm_sub_ps(a.v, b.v)}; }
inline PairLane::Float operator*(PairLane::Float a, PairLane::Float b) { return {_mm_mul_ps(a.v, b.v)}; }
#endif

} // namespace morvanta::kernel
