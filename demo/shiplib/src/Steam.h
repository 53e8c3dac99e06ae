#pragma once

// Water and steam properties, simplified for a demonstration plant: accurate
// saturation line, and enthalpies within a few per cent of the steam tables
// over the range of a marine steam plant (0.05 to 100 bar, up to 560 degC).
// Pressures in bar absolute, temperatures in degC, enthalpies in kJ/kg.
namespace zet::demo::steam {

double saturationTemperature(double pressureBar);
double liquidEnthalpy(double temperature);
double vapourEnthalpy(double pressureBar); // dry saturated steam
// Superheated steam; at or below saturation the dry saturated value.
double steamEnthalpy(double pressureBar, double temperature);
// Enthalpy drop of an isentropic expansion from (p1, t1) to p2.
double isentropicDrop(double p1Bar, double t1, double p2Bar);
double waterDensity(double temperature); // kg/m3

} // namespace zet::demo::steam
