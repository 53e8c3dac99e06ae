/*
 * Turns the raw plant readings held in a ShipArrays store into derived results, deviations from
 * design and check codes, and writes them back into the same store. calculateGeneral forms column
 * means and plant totals. calculateBoilers works out the per-boiler heat balance and the boiler
 * checks. calculateSteamPlant produces the turbine, condenser, feed-heating, pump and overall
 * figures and fills the trend slots, reading totals and means that the first two store. Design
 * figures come from the store when non-zero and from each entry's typical value otherwise, and the
 * curve functions at the end follow the same rule.
 */
#include "PlantCalculations.h"

#include "ShipArrays.h"
#include "Steam.h"

#include <algorithm>
#include <cmath>

namespace zet::demo {

namespace m = shipmap;

namespace {

// Check results are stored as these numbers in the check entries, so their values are what readers
// of those slots see.
enum Code { Ok = 0, NotOk = 1, Low = 2, High = 3, NotAvailable = 4 };

// Returns 0 instead of an infinite or undefined quotient when b is within 1e-12 of zero, so
// ratio(5, 0) is 0 and a missing denominator shows up as a zero result.
double ratio(double a, double b)
{
    return std::fabs(b) < 1e-12 ? 0.0 : a / b;
}

// A design value as put, or the map's typical value when none was put.
double design(const ShipArrays& a, const m::Entry& e)
{
    // A design value of exactly zero cannot be put: it reads as unset and the typical value is
    // used instead.
    const double v = a.get(e);
    return v != 0.0 ? v : e.typical;
}

// Mean of the given columns' values (active columns only).
template <typename Active> double meanOver(const ShipArrays& a, const m::Entry& e, Active active)
{
    // Only columns 1 through columns are summed, so the mean slot is not part of the sum. With no
    // active column the result is 0 rather than NaN.
    double sum = 0.0;
    int count = 0;
    for (int n = 1; n <= e.columns; ++n)
        if (active(n)) {
            sum += a.get(e, n);
            ++count;
        }
    return count == 0 ? 0.0 : sum / count;
}

void setCheck(ShipArrays& a, const m::Entry& check, Code code)
{
    a.put(check.letter, check.at(), code);
}

Code band(double value, double low, double high)
{
    // Both limits count as Ok, so band(5, -5, 5) is Ok. Only values strictly outside the limits
    // return Low or High.
    return value < low ? Low : value > high ? High : Ok;
}

bool boilerActive(const ShipArrays& a, int n)
{
    // A boiler counts only when both its steam flow and its fuel flow are positive. A reading of
    // one without the other leaves that boiler out of every result and mean.
    return a.get(m::BoilerSteamFlow, n) > 0.0 && a.get(m::BoilerFuelFlow, n) > 0.0;
}

} // namespace

void calculateGeneral(ShipArrays& a)
{
    // A zero column is treated as not measured, so readings of 10, 0 and 20 give a mean of 15, not
    // 10.
    for (const m::Entry& e : m::AllEntries)
        if (e.kind == m::Kind::Input && e.columns > 0)
            a.setMean(e, meanOver(a, e, [&](int n) { return a.get(e, n) != 0.0; }));

    double steam = 0.0;
    double fuel = 0.0;
    // Boiler flows are summed over every column, active or not. Fuel flow is taken over the
    // steam-flow entry's column count.
    for (int n = 1; n <= m::BoilerSteamFlow.columns; ++n) {
        steam += a.get(m::BoilerSteamFlow, n);
        fuel += a.get(m::BoilerFuelFlow, n);
    }
    double feed = 0.0;
    for (int n = 1; n <= m::PumpFlow.columns; ++n)
        feed += a.get(m::PumpFlow, n);
    a.setSingle(m::TotalSteamFlow, steam);
    a.setSingle(m::TotalFuelFlow, fuel);
    a.setSingle(m::TotalFeedFlow, feed);

    const double power = a.get(m::ShaftPower);
    const double speed = a.get(m::ShaftSpeed);
    const double shipSpeed = a.get(m::ShipSpeed);
    // With fuel 2000 and power 10000 the specific fuel is 2000 * 1000 / 10000 = 200. Without
    // positive power it stays 0.
    a.setSingle(m::SpecificFuel, power > 0.0 ? fuel * 1000.0 / power : 0.0);
    const double law = speed > 0.0 ? propellerLawPower(a, speed) : 0.0;
    a.setSingle(m::PropellerLawPower, law);
    // Gives the percent deviation from the propeller law: power 10500 against a law value of 10000
    // gives +5.
    a.setSingle(m::PropellerPowerDev, law > 0.0 && power > 0.0 ? (power - law) / law * 100.0 : 0.0);
    // Ship speed is expected to grow with the cube root of power, so one eighth of design power
    // gives half the design speed.
    const double expected =
        power > 0.0 ? design(a, m::DesignShipSpeed) * std::cbrt(power / design(a, m::DesignShaftPower)) : 0.0;
    a.setSingle(m::ExpectedShipSpeed, expected);
    a.setSingle(m::ShipSpeedDev, shipSpeed > 0.0 && expected > 0.0 ? shipSpeed - expected : 0.0);
}

void calculateBoilers(ShipArrays& a)
{
    const double lcv = design(a, m::FuelLCV);
    const double radiation = design(a, m::RadiationLoss);
    const double designFlow = design(a, m::DesignSteamFlow);
    double heatInput = 0.0;

    // Each boiler's results are cleared first, so an inactive boiler shows zeros rather than the
    // results of an earlier run.
    for (int n = 1; n <= m::BoilerSteamFlow.columns; ++n) {
        const m::Entry* results[] = {&m::BoilerSteamEnthalpy, &m::BoilerFeedEnthalpy, &m::BoilerHeatOutput,
                                     &m::BoilerHeatInput,     &m::BoilerEffDirect,    &m::BoilerStackLoss,
                                     &m::BoilerEffIndirect,   &m::BoilerExcessAir,    &m::BoilerEvaporation,
                                     &m::BoilerLoad};
        for (const m::Entry* e : results)
            a.set(*e, n, 0.0);
        if (!boilerActive(a, n))
            continue;

        const double steamFlow = a.get(m::BoilerSteamFlow, n);
        const double fuelFlow = a.get(m::BoilerFuelFlow, n);
        const double hs =
            steam::steamEnthalpy(a.get(m::BoilerSteamPressure, n), a.get(m::BoilerSteamTemp, n));
        const double hf = steam::liquidEnthalpy(a.get(m::BoilerFeedTemp, n));
        // Both flows are divided by 3600 before being multiplied by the enthalpy rise or the LCV.
        // This puts heat output and heat input on the same basis, and their ratio is the direct
        // efficiency.
        const double out = steamFlow / 3600.0 * (hs - hf);
        const double in = fuelFlow / 3600.0 * lcv;
        // Clamping O2 to the range 0 to 20 keeps 21 - o2 at least 1 in the stack-loss and
        // excess-air formulas.
        const double o2 = std::clamp(a.get(m::BoilerFlueGasO2, n), 0.0, 20.0);
        // Siegert's rule for fuel oil.
        const double stack =
            (a.get(m::BoilerFlueGasTemp, n) - a.get(m::BoilerAirTemp, n)) * (0.68 / (21.0 - o2) + 0.007);
        // Only active boilers add to the total heat input, which the steam-plant step prefers over
        // an estimate from fuel flow.
        heatInput += in;

        a.set(m::BoilerSteamEnthalpy, n, hs);
        a.set(m::BoilerFeedEnthalpy, n, hf);
        a.set(m::BoilerHeatOutput, n, out);
        a.set(m::BoilerHeatInput, n, in);
        a.set(m::BoilerEffDirect, n, ratio(out, in) * 100.0);
        a.set(m::BoilerStackLoss, n, stack);
        // Subtracts stack loss and radiation loss from 100. With flue gas 180, air 30 and O2 3,
        // the stack loss is 150 * (0.68 / 18 + 0.007), about 6.72.
        a.set(m::BoilerEffIndirect, n, 100.0 - stack - radiation);
        // Gives excess air in percent from O2: an O2 of 3 gives 3 / 18 * 100, about 16.7.
        a.set(m::BoilerExcessAir, n, o2 / (21.0 - o2) * 100.0);
        a.set(m::BoilerEvaporation, n, ratio(steamFlow, fuelFlow));
        a.set(m::BoilerLoad, n, ratio(steamFlow, designFlow) * 100.0);
    }

    const auto active = [&](int n) { return boilerActive(a, n); };
    // Means of the two-column boiler results count only active boilers. The boiler input means
    // below are formed again on the same rule, in place of the zero-skipping means
    // calculateGeneral formed.
    for (const m::Entry& e : m::AllEntries)
        if (e.letter == 'B' && e.kind == m::Kind::Result && e.columns == 2)
            a.setMean(e, meanOver(a, e, active));
    // Inputs of inactive boilers do not count in the means either.
    for (const m::Entry& e : m::AllEntries)
        if (e.letter == 'B' && e.kind == m::Kind::Input)
            a.setMean(e, meanOver(a, e, active));
    a.setSingle(m::TotalHeatInput, heatInput);

    // Only boiler columns 1 and 2 are tested for activity. With neither active, every boiler check
    // is set to NotAvailable, the efficiency deviation is set to 0, and the other checks are
    // skipped.
    const bool any = active(1) || active(2);
    // Reads the active-boiler mean of direct efficiency set just above.
    const double efficiency = a.get(m::BoilerEffDirect.letter, m::BoilerEffDirect.mean());
    a.setSingle(m::BoilerEffDev, any ? efficiency - design(a, m::DesignBoilerEff) : 0.0);
    if (!any) {
        for (const m::Entry* check :
             {&m::CheckSteamTemp, &m::CheckFlueGasO2, &m::CheckFlueGasTemp, &m::CheckBoilerEff})
            setCheck(a, *check, NotAvailable);
        return;
    }
    const double steamTemp = a.get(m::BoilerSteamTemp.letter, m::BoilerSteamTemp.mean());
    const double tolerance = design(a, m::SteamTempTolerance);
    const double designTemp = design(a, m::DesignSteamTemp);
    // Steam temperature is Ok within design plus or minus the tolerance, with both limits
    // included.
    setCheck(a, m::CheckSteamTemp, band(steamTemp, designTemp - tolerance, designTemp + tolerance));
    setCheck(a, m::CheckFlueGasO2,
             band(a.get(m::BoilerFlueGasO2.letter, m::BoilerFlueGasO2.mean()), design(a, m::MinFlueGasO2),
                  design(a, m::MaxFlueGasO2)));
    setCheck(a, m::CheckFlueGasTemp,
             a.get(m::BoilerFlueGasTemp.letter, m::BoilerFlueGasTemp.mean()) > design(a, m::MaxFlueGasTemp)
                 ? High
                 : Ok);
    // Efficiency counts as NotOk only when it is more than 2 points below design, so a 1.5-point
    // shortfall is still Ok.
    setCheck(a, m::CheckBoilerEff, efficiency < design(a, m::DesignBoilerEff) - 2.0 ? NotOk : Ok);
}

void calculateSteamPlant(ShipArrays& a)
{
    const double shaftPower = a.get(m::ShaftPower);
    // Falls back to total feed flow when no boiler steam flow was totalled.
    double steamFlow = a.get(m::TotalSteamFlow);
    if (steamFlow <= 0.0)
        steamFlow = a.get(m::TotalFeedFlow);

    // Turbines.
    const double p1 = a.get(m::HPInletPressure);
    const double t1 = a.get(m::HPInletTemp);
    const double p2 = a.get(m::HPExhaustPressure);
    const double t2 = a.get(m::HPExhaustTemp);
    const double pc = a.get(m::CondenserPressure);
    // The turbine figures need pressure falling from inlet to HP exhaust and positive HP
    // temperatures. Otherwise every turbine result is zeroed and the turbine checks become
    // NotAvailable.
    const bool turbinesKnown = p1 > p2 && p2 > 0.0 && t1 > 0.0 && t2 > 0.0;
    double lpExhaust = 0.0;
    if (turbinesKnown) {
        const double h1 = steam::steamEnthalpy(p1, t1);
        const double h2 = steam::steamEnthalpy(p2, t2);
        const double hpDrop = steam::isentropicDrop(p1, t1, p2);
        const double hpPower = steamFlow / 3600.0 * (h1 - h2);
        // Shaft power is grossed up by the gear efficiency in percent, so 9800 at 98 gives 10000.
        // Whatever the HP part does not deliver is assigned to the LP part.
        const double turbinePower = shaftPower / (design(a, m::GearEfficiency) / 100.0);
        const double lpPower = turbinePower - hpPower;
        const double lpDrop = pc > 0.0 ? steam::isentropicDrop(p2, t2, pc) : 0.0;
        // The LP enthalpy drop is inferred from LP power rather than measured. The LP exhaust
        // enthalpy is that drop taken from the HP exhaust enthalpy. Without a condenser pressure,
        // the isentropic LP drop stays 0 and so does the LP efficiency.
        const double lpActual = steamFlow > 0.0 ? lpPower * 3600.0 / steamFlow : 0.0;
        lpExhaust = h2 - lpActual;
        a.setSingle(m::HPInletEnthalpy, h1);
        a.setSingle(m::HPExhaustEnthalpy, h2);
        a.setSingle(m::HPIsentropicDrop, hpDrop);
        a.setSingle(m::HPEfficiency, ratio(h1 - h2, hpDrop) * 100.0);
        a.setSingle(m::HPPower, hpPower);
        a.setSingle(m::TurbinePower, turbinePower);
        a.setSingle(m::LPPower, lpPower);
        a.setSingle(m::LPIsentropicDrop, lpDrop);
        a.setSingle(m::LPActualDrop, lpActual);
        a.setSingle(m::LPEfficiency, ratio(lpActual, lpDrop) * 100.0);
        a.setSingle(m::LPExhaustEnthalpy, lpExhaust);
    } else {
        for (const m::Entry* e :
             {&m::HPInletEnthalpy, &m::HPExhaustEnthalpy, &m::HPIsentropicDrop, &m::HPEfficiency, &m::HPPower,
              &m::TurbinePower, &m::LPPower, &m::LPIsentropicDrop, &m::LPActualDrop, &m::LPEfficiency,
              &m::LPExhaustEnthalpy})
            a.setSingle(*e, 0.0);
    }
    // These are read back after the branch, so both are 0 when the turbines are unknown, and the
    // trend slots below get 0 too.
    const double hpEff = a.get(m::HPEfficiency);
    const double lpEff = a.get(m::LPEfficiency);
    a.setSingle(m::HPEffDev, turbinesKnown ? hpEff - design(a, m::DesignHPEff) : 0.0);
    a.setSingle(m::LPEffDev, turbinesKnown && pc > 0.0 ? lpEff - design(a, m::DesignLPEff) : 0.0);
    // An efficiency more than 3 points below design is Low. The LP check also needs a condenser
    // pressure.
    setCheck(a, m::CheckHPEff,
             !turbinesKnown                            ? NotAvailable
             : hpEff < design(a, m::DesignHPEff) - 3.0 ? Low
                                                       : Ok);
    setCheck(a, m::CheckLPEff,
             !turbinesKnown || pc <= 0.0               ? NotAvailable
             : lpEff < design(a, m::DesignLPEff) - 3.0 ? Low
                                                       : Ok);

    // Condenser.
    const double swIn = a.get(m::SeaWaterInletTemp);
    const double swOut = a.get(m::SeaWaterOutletTemp);
    const double condensate = a.get(m::CondensateTemp);
    if (pc > 0.0) {
        const double ts = steam::saturationTemperature(pc);
        // With saturation 40, sea water in at 20 and out at 30, the ends are 20 and 10 and the
        // LMTD is 10 / ln 2, about 14.4. When either end is not positive, or both ends are equal,
        // the logarithm cannot be used. The cold-end difference, floored at 0, is taken instead.
        const double hotEnd = ts - swIn;
        const double coldEnd = ts - swOut;
        const double lmtd = hotEnd > 0.0 && coldEnd > 0.0 && std::fabs(hotEnd - coldEnd) > 1e-9
                                ? (hotEnd - coldEnd) / std::log(hotEnd / coldEnd)
                                : std::max(coldEnd, 0.0);
        a.setSingle(m::CondenserSatTemp, ts);
        a.setSingle(m::CondenserTTD, ts - swOut);
        a.setSingle(m::CondensateSubcooling, ts - condensate);
        a.setSingle(m::CondenserLMTD, lmtd);
        a.setSingle(m::SeaWaterRise, swOut - swIn);
        // Duty uses the LP exhaust enthalpy, which is only worked out when the turbines are known,
        // so otherwise it is 0.
        a.setSingle(m::CondenserDuty,
                    turbinesKnown ? steamFlow / 3600.0 * (lpExhaust - steam::liquidEnthalpy(condensate))
                                  : 0.0);
        a.setSingle(m::CondenserPressureDev, pc - design(a, m::DesignCondPressure));
        // A terminal temperature difference above its design maximum is NotOk, and subcooling
        // above its maximum is High.
        setCheck(a, m::CheckCondenserTTD, ts - swOut > design(a, m::MaxCondenserTTD) ? NotOk : Ok);
        setCheck(a, m::CheckSubcooling, ts - condensate > design(a, m::MaxSubcooling) ? High : Ok);
    } else {
        for (const m::Entry* e :
             {&m::CondenserSatTemp, &m::CondenserTTD, &m::CondensateSubcooling, &m::CondenserLMTD,
              &m::SeaWaterRise, &m::CondenserDuty, &m::CondenserPressureDev})
            a.setSingle(*e, 0.0);
        setCheck(a, m::CheckCondenserTTD, NotAvailable);
        setCheck(a, m::CheckSubcooling, NotAvailable);
    }

    // Feed-water heating.
    const double deaerator = a.get(m::DeaeratorPressure);
    // Without a deaerator pressure its saturation temperature is 0, which also zeroes the HP
    // heater rise.
    const double deaeratorTemp = deaerator > 0.0 ? steam::saturationTemperature(deaerator) : 0.0;
    const double lpOut = a.get(m::LPHeaterOutletTemp);
    const double hpOut = a.get(m::HPHeaterOutletTemp);
    // Total feed flow is preferred. The steam flow chosen above stands in when total feed flow is
    // not positive.
    const double feedFlow = a.get(m::TotalFeedFlow) > 0.0 ? a.get(m::TotalFeedFlow) : steamFlow;
    a.setSingle(m::DeaeratorSatTemp, deaeratorTemp);
    a.setSingle(m::LPHeaterRise, lpOut > 0.0 && condensate > 0.0 ? lpOut - condensate : 0.0);
    a.setSingle(m::HPHeaterRise, hpOut > 0.0 && deaeratorTemp > 0.0 ? hpOut - deaeratorTemp : 0.0);
    a.setSingle(m::FeedHeatingGain,
                hpOut > 0.0
                    ? feedFlow / 3600.0 * (steam::liquidEnthalpy(hpOut) - steam::liquidEnthalpy(condensate))
                    : 0.0);
    // A missing HP heater outlet reading gives NotAvailable rather than Low.
    setCheck(a, m::CheckFeedTemp, hpOut <= 0.0 ? NotAvailable : hpOut < design(a, m::MinFeedTemp) ? Low : Ok);

    // Feed pumps.
    const double density = steam::waterDensity(deaeratorTemp > 0.0 ? deaeratorTemp : 120.0);
    // Water density is taken at the deaerator saturation temperature, or at 120 when that is
    // unknown. A pump counts only with positive flow: inactive pumps get zeros and are left out of
    // the means.
    const auto pumpActive = [&](int n) { return a.get(m::PumpFlow, n) > 0.0; };
    for (int n = 1; n <= m::PumpFlow.columns; ++n) {
        double dp = 0.0;
        double hydraulic = 0.0;
        double efficiency = 0.0;
        if (pumpActive(n)) {
            dp = a.get(m::PumpDischargePressure, n) - a.get(m::PumpSuctionPressure, n);
            hydraulic = a.get(m::PumpFlow, n) / 3600.0 / density * dp * 100.0;
            // A motor power of 0 gives an efficiency of 0 through ratio rather than a division by
            // zero.
            efficiency = ratio(hydraulic, a.get(m::PumpMotorPower, n)) * 100.0;
        }
        a.set(m::PumpDiffPressure, n, dp);
        a.set(m::PumpHydraulicPower, n, hydraulic);
        a.set(m::PumpEfficiency, n, efficiency);
    }
    for (const m::Entry* e : {&m::PumpDiffPressure, &m::PumpHydraulicPower, &m::PumpEfficiency})
        a.setMean(*e, meanOver(a, *e, pumpActive));

    // Plant.
    double heatInput = a.get(m::TotalHeatInput);
    // When the boilers reported no heat input, it is estimated from total fuel flow and the fuel
    // LCV, using the same division by 3600.
    if (heatInput <= 0.0)
        heatInput = a.get(m::TotalFuelFlow) / 3600.0 * design(a, m::FuelLCV);
    a.setSingle(m::PlantEfficiency, ratio(shaftPower, heatInput) * 100.0);
    // Heat rate and steam rate are per unit of shaft power, and both drop to 0 when there is no
    // shaft power.
    a.setSingle(m::PlantHeatRate, ratio(heatInput * 3600.0, shaftPower));
    a.setSingle(m::SteamRate, ratio(steamFlow, shaftPower));
    const double sfc = a.get(m::SpecificFuel);
    const double sfcDesign = designSpecificFuel(a, shaftPower);
    // Gives the percent deviation of measured specific fuel from the part-load design curve at the
    // current shaft power. It is 0 when no specific fuel was formed.
    a.setSingle(m::SpecificFuelDev, sfc > 0.0 ? ratio(sfc - sfcDesign, sfcDesign) * 100.0 : 0.0);
    const double powerDev = a.get(m::PropellerPowerDev);
    // The propeller law check is Ok within plus or minus 5 percent, both limits included. It is
    // NotAvailable when either the law power or the shaft power is missing.
    setCheck(a, m::CheckPropellerLaw,
             a.get(m::PropellerLawPower) <= 0.0 || shaftPower <= 0.0 ? NotAvailable
                                                                     : band(powerDev, -5.0, 5.0));

    // Long-term trend.
    const auto mean = [&](const m::Entry& e) { return a.get(e.letter, e.mean()); };
    // Writes the current values into the 'R' trend slots at each trend entry's index. Turbine and
    // condenser values come through as 0 when those sections were skipped.
    a.put('R', m::TrendShaftPower.at(), shaftPower);
    a.put('R', m::TrendShaftSpeed.at(), a.get(m::ShaftSpeed));
    a.put('R', m::TrendShipSpeed.at(), a.get(m::ShipSpeed));
    a.put('R', m::TrendSpecificFuel.at(), sfc);
    a.put('R', m::TrendFuelFlow.at(), a.get(m::TotalFuelFlow));
    a.put('R', m::TrendSteamFlow.at(), steamFlow);
    a.put('R', m::TrendBoilerEff.at(), mean(m::BoilerEffDirect));
    a.put('R', m::TrendHPEff.at(), hpEff);
    a.put('R', m::TrendLPEff.at(), lpEff);
    a.put('R', m::TrendCondPressure.at(), pc);
    a.put('R', m::TrendCondenserTTD.at(), a.get(m::CondenserTTD));
    a.put('R', m::TrendPlantEff.at(), a.get(m::PlantEfficiency));
    a.put('R', m::TrendSteamRate.at(), a.get(m::SteamRate));
    a.put('R', m::TrendFeedTemp.at(), hpOut);
    a.put('R', m::TrendSteamTemp.at(), mean(m::BoilerSteamTemp));
    a.put('R', m::TrendPowerDev.at(), powerDev);
}

double propellerLawPower(const ShipArrays& a, double shaftSpeed)
{
    // Power follows the cube of speed relative to design, so half design speed gives one eighth of
    // design power. Negative speeds count as 0.
    const double n = std::max(shaftSpeed, 0.0) / design(a, m::DesignShaftSpeed);
    return design(a, m::DesignShaftPower) * n * n * n;
}

double speedPower(const ShipArrays& a, double shipSpeed)
{
    // Applies the same cube law keyed on ship speed, so half design ship speed gives one eighth of
    // design power.
    const double v = std::max(shipSpeed, 0.0) / design(a, m::DesignShipSpeed);
    return design(a, m::DesignShaftPower) * v * v * v;
}

double designSpecificFuel(const ShipArrays& a, double shaftPower)
{
    // The design figure rises with the square of the shortfall from design power. At half power,
    // part is 0.5 and the factor is 1 + 0.3 * 0.25 = 1.075. Above design power, part turns
    // negative and the square raises the figure again.
    const double part = 1.0 - std::max(shaftPower, 0.0) / design(a, m::DesignShaftPower);
    return design(a, m::DesignSFC) * (1.0 + 0.3 * part * part);
}

double designBoilerEfficiency(const ShipArrays& a, double loadPercent)
{
    // Follows a parabola that peaks at the design efficiency at 85 percent load. At 42.5 percent
    // load, off is -0.5 and the efficiency is 1.0 below design.
    const double off = (loadPercent - 85.0) / 85.0;
    return design(a, m::DesignBoilerEff) - 4.0 * off * off;
}

} // namespace zet::demo
