/*
 * A value type of four floats with named constants, interpolation and arithmetic by channel. The
 * operators do not clamp, so results may leave 0..1, and they treat alpha like the other channels.
 */
#pragma once

#include "platform/math/Mathf.h"

namespace sf {

// Linear RGBA, each channel nominally 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    // Opaque by default, so a default-constructed Color is opaque black.
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Equals 255, 235, 4 in 8-bit channels, not the pure 1, 1, 0.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // Transparent black: a Lerp towards it darkens the colour as well as fading it.
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // t is clamped to 0..1.
    static Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }
    // A t outside 0..1 extrapolates: 0.2 to 0.6 at t = 1.5 gives 0.8.
    static Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    // 8-bit channels, e.g. from "#RRGGBB" data.
    static Color FromBytes(int r, int g, int b, int a = 255);

    // The same colour with a different alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Alpha adds up too: two opaque colours give an alpha of 2.
    friend constexpr Color operator+(Color p, Color q) {
        return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
    }
    friend constexpr Color operator-(Color p, Color q) {
        return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
    }
    // Multiplying by white leaves a colour unchanged.
    friend constexpr Color operator*(Color p, Color q) {
        return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
    }
    // Scales alpha as well; follow with WithAlpha to change brightness alone.
    friend constexpr Color operator*(Color p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
    friend constexpr Color operator*(float s, Color p) { return p * s; }
    friend constexpr Color operator/(Color p, float s) { return {p.r / s, p.g / s, p.b / s, p.a / s}; }
    // Exact comparison.
    friend constexpr bool operator==(Color p, Color q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
    friend constexpr bool operator!=(Color p, Color q) { return !(p == q); }
};

}  // namespace sf
