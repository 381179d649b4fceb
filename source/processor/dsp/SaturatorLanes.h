#pragma once

// The expm1 and tanh steps below follow fdlibm's single-precision versions:
//
// ====================================================
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunPro, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================

// tanh on a vector of floats, written once for any lane width. Ops supplies the vector types and
// operations (see Saturator.h and SaturatorWide.cpp). The steps repeat, operation for operation, the
// classic single-precision tanh and expm1 (fdlibm) that glibc's tanhf uses, so each lane equals
// std::tanh there bit for bit. Self-contained on purpose: it is also compiled for wider instruction
// sets, where nothing shared may be pulled in.

namespace kol::dsp::saturatorLanes
{
// expm1 for the arguments tanh below 22 needs: between -2 and 0, or between 2 and 44. (The branch of
// k = 1, for arguments between 0.35 and 1.04, is therefore left out.)
template <typename Ops>
inline typename Ops::Floats expm1 (typename Ops::Floats u) noexcept
{
    using O = Ops;
    const auto one = O::splat (1.0f);
    const auto half = O::splat (0.5f);

    const auto bits = O::bitsOf (u);
    const auto hx = O::andInts (bits, O::splatInt (0x7fffffff));
    const auto negative = O::floatsOf (O::lessInts (bits, O::splatInt (0)));
    const auto reduces = O::greaterInts (hx, O::splatInt (0x3eb17218));
    const auto nearLn2 = O::lessInts (hx, O::splatInt (0x3f851592));
    const auto tiny = O::floatsOf (O::lessInts (hx, O::splatInt (0x33000000)));

    // k = round(u / ln2) (+-1 just beyond 0.5 ln2), 0 without reduction; then u = k ln2 + r - c.
    const auto signedHalf = O::select (negative, O::splat (-0.5f), half);
    const auto rounded = O::truncate (O::add (O::mul (O::splat (1.4426950216e+00f), u), signedHalf));
    const auto signedOne = O::bitsOf (O::select (negative, O::floatsOf (O::splatInt (-1)), O::floatsOf (O::splatInt (1))));
    const auto nearOrRounded = O::bitsOf (O::select (O::floatsOf (nearLn2), O::floatsOf (signedOne), O::floatsOf (rounded)));
    const auto k = O::andInts (nearOrRounded, reduces);

    const auto kf = O::toFloats (k);
    const auto hi = O::sub (u, O::mul (kf, O::splat (6.9313812256e-01f)));
    const auto lo = O::mul (kf, O::splat (9.0580006145e-06f));
    const auto r = O::sub (hi, lo);
    const auto c = O::sub (O::sub (hi, r), lo);

    const auto hfx = O::mul (half, r);
    const auto hxs = O::mul (r, hfx);
    auto r1 = O::add (O::splat (4.0082177293e-06f), O::mul (hxs, O::splat (-2.0109921195e-07f)));
    r1 = O::add (O::splat (-7.9365076090e-05f), O::mul (hxs, r1));
    r1 = O::add (O::splat (1.5873016091e-03f), O::mul (hxs, r1));
    r1 = O::add (O::splat (-3.3333335072e-02f), O::mul (hxs, r1));
    r1 = O::add (one, O::mul (hxs, r1));
    const auto t = O::sub (O::splat (3.0f), O::mul (r1, hfx));
    const auto e = O::mul (hxs, O::div (O::sub (r1, t), O::sub (O::splat (6.0f), O::mul (r, t))));

    const auto resultK0 = O::sub (r, O::sub (O::mul (r, e), hxs));

    const auto e2 = O::sub (O::sub (O::mul (r, O::sub (e, c)), c), hxs);
    const auto resultKMinus1 = O::sub (O::mul (half, O::sub (r, e2)), half);

    // 2^k applied by adding k to the exponent.
    const auto exponentStep = O::shiftLeft23 (k);
    const auto twoPowMinusK = O::floatsOf (O::shiftLeft23 (O::subInts (O::splatInt (0x7f), k)));
    const auto eMinusR = O::sub (e2, r);

    const auto resultWide = O::sub (O::floatsOf (O::addInts (O::bitsOf (O::sub (one, eMinusR)), exponentStep)), one);
    const auto resultSmallK = O::floatsOf (O::addInts (O::bitsOf (O::sub (O::sub (one, twoPowMinusK), eMinusR)), exponentStep));
    const auto resultLargeK = O::floatsOf (O::addInts (O::bitsOf (O::add (O::sub (r, O::add (e2, twoPowMinusK)), one)), exponentStep));

    // k <= -2 or k > 56: wide; 2 <= k < 23: small; 23 <= k <= 56: large.
    const auto kBelow2 = O::floatsOf (O::lessInts (k, O::splatInt (2)));
    const auto kBelow23 = O::floatsOf (O::lessInts (k, O::splatInt (23)));
    const auto kAbove56 = O::floatsOf (O::greaterInts (k, O::splatInt (56)));
    const auto kBelowMinus1 = O::floatsOf (O::lessInts (k, O::splatInt (-1)));
    const auto small = O::andNot (kBelow2, kBelow23);
    const auto wide = O::orBits (kBelowMinus1, kAbove56);
    auto result = O::select (small, resultSmallK, resultLargeK);
    result = O::select (wide, resultWide, result);
    result = O::select (O::floatsOf (O::equalInts (k, O::splatInt (-1))), resultKMinus1, result);
    result = O::select (O::floatsOf (O::equalInts (k, O::splatInt (0))), resultK0, result);
    return O::select (tiny, u, result);
}

template <typename Ops>
inline typename Ops::Floats tanh (typename Ops::Floats x) noexcept
{
    using O = Ops;
    const auto one = O::splat (1.0f);
    const auto two = O::splat (2.0f);
    const auto signBit = O::splat (-0.0f);

    const auto ix = O::andInts (O::bitsOf (x), O::splatInt (0x7fffffff));
    const auto sign = O::andBits (x, signBit);
    const auto magnitude = O::floatsOf (ix);

    const auto atLeastOne = O::floatsOf (O::greaterInts (ix, O::splatInt (0x3f7fffff)));
    const auto u = O::select (atLeastOne, O::mul (two, magnitude), O::mul (O::splat (-2.0f), magnitude));
    const auto t = expm1<Ops> (u);

    // |x| >= 1: 1 - 2 / (t + 2); otherwise -t / (t + 2).
    const auto quotient = O::div (O::select (atLeastOne, two, O::xorBits (t, signBit)), O::add (t, two));
    auto z = O::select (atLeastOne, O::sub (one, quotient), quotient);

    const auto saturated = O::floatsOf (O::greaterInts (ix, O::splatInt (0x41afffff)));
    z = O::xorBits (O::select (saturated, one, z), sign);

    const auto tiny = O::floatsOf (O::lessInts (ix, O::splatInt (0x24000000)));
    z = O::select (tiny, O::mul (x, O::add (one, x)), z);

    const auto notANumber = O::floatsOf (O::greaterInts (ix, O::splatInt (0x7f800000)));
    return O::select (notANumber, O::add (x, x), z);
}
} // namespace kol::dsp::saturatorLanes
