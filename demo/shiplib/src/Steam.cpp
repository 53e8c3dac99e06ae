/*
 * Approximates water and steam properties for the demo plant. The saturation temperature comes
 * from a closed-form root of the saturation line, and the dry steam and superheat enthalpies are
 * built on it. The isentropic drop treats steam as an ideal gas, and density is a simple fit.
 */
#include "Steam.h"

#include <algorithm>
#include <cmath>

namespace zet::demo::steam {

namespace {
constexpr double CriticalTemperatureK = 647.096;
constexpr double KelvinOffset = 273.15;
} // namespace

double saturationTemperature(double pressureBar)
{
    // Industrial formulation of the saturation line (temperature from pressure).
    static constexpr double n[11] = {0,
                                     0.11670521452767e4,
                                     -0.72421316703206e6,
                                     -0.17073846940092e2,
                                     0.12020824702470e5,
                                     -0.32325550322333e7,
                                     0.14915108613530e2,
                                     -0.48232657361591e4,
                                     0.40511340542057e6,
                                     -0.23855557567849,
                                     0.65017534844798e3};
    // Dividing bar by 10 gives MPa, and the clamp keeps the pressure between the triple point and
    // the critical point, so the square roots below stay real.
    const double p = std::clamp(pressureBar / 10.0, 611.213e-6, 22.064); // MPa
    const double beta = std::pow(p, 0.25);
    const double e = beta * beta + n[3] * beta + n[6];
    const double f = n[1] * beta * beta + n[4] * beta + n[7];
    const double g = n[2] * beta * beta + n[5] * beta + n[8];
    // This form of the quadratic root avoids cancellation when f is large and negative.
    const double d = 2.0 * g / (-f - std::sqrt(f * f - 4.0 * e * g));
    const double t = (n[10] + d - std::sqrt((n[10] + d) * (n[10] + d) - 4.0 * (n[9] + n[10] * d))) / 2.0;
    return t - KelvinOffset;
}

double liquidEnthalpy(double temperature)
{
    // At 100 degC this gives 4.186 * 100 * 1.01 = 422.8 kJ/kg.
    return 4.186 * temperature * (1.0 + 0.0001 * temperature);
}

double vapourEnthalpy(double pressureBar)
{
    const double ts = saturationTemperature(pressureBar);
    // Latent heat by Watson's relation from its value at 100 degC.
    const double reduced = std::max(0.0, (CriticalTemperatureK - (ts + KelvinOffset)) /
                                             (CriticalTemperatureK - (100.0 + KelvinOffset)));
    // At 100 degC the reduced value is 1, so the latent heat is 2257; at and above the critical
    // temperature max() holds it at 0, leaving only the liquid enthalpy.
    return liquidEnthalpy(ts) + 2257.0 * std::pow(reduced, 0.38);
}

double steamEnthalpy(double pressureBar, double temperature)
{
    const double ts = saturationTemperature(pressureBar);
    const double hg = vapourEnthalpy(pressureBar);
    // Wet or saturated conditions fall back to dry saturated steam; no wetness is modelled.
    if (temperature <= ts)
        return hg;
    const double cp = 1.95 + 0.015 * pressureBar; // mean specific heat of the superheat
    return hg + cp * (temperature - ts);
}

double isentropicDrop(double p1Bar, double t1, double p2Bar)
{
    // No drop unless both pressures are positive and the steam expands, so p2 must lie below p1.
    if (p1Bar <= 0.0 || p2Bar <= 0.0 || p2Bar >= p1Bar)
        return 0.0;
    constexpr double k = 1.3;     // isentropic exponent of superheated steam
    constexpr double r = 0.46152; // gas constant of steam, kJ/(kg K)
    // k / (k - 1) * R = 4.333 * 0.46152, about 2.0 kJ/(kg K).
    const double cp = k / (k - 1.0) * r;
    return cp * (t1 + KelvinOffset) * (1.0 - std::pow(p2Bar / p1Bar, (k - 1.0) / k));
}

double waterDensity(double temperature)
{
    const double d = temperature - 4.0;
    // A parabola with its peak of 1000 at 4 degC, for example 1000 - 0.0036 * 96 * 96 = 966.8 at
    // 100 degC, with a floor of 600 for high temperatures.
    return std::max(600.0, 1000.0 - 0.0036 * d * d);
}

} // namespace zet::demo::steam
