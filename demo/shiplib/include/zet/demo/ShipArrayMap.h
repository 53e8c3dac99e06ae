#pragma once

// Array map of the demo ship library "ZETLibShip.dll": which array letter and
// index hold which value, in which of the library's units, and a typical value
// of the demo vessel at sea (full ahead, both boilers on line).
//
// Addressing: an entry with `columns` c >= 1 holds column n (1..c) at
// index + n and the mean over the active columns at index (the variable
// table's CalcRefIndex1..4 and CalcRefIndexMean). The library writes the mean
// of every result itself; for inputs the mean is computed by ZETCalcs. An
// entry with `columns` 0 is one value at `index` itself (constants, check
// codes, trend fields).
//
// Library units: pressure bar absolute, temperature and temperature
// difference degC, mass flow kg/h, power and heat flow kW, specific enthalpy
// kJ/kg, efficiency and other ratios per cent, shaft speed rev/min, ship speed
// knots, specific fuel consumption g/kWh, steam rate kg/kWh, heat rate kJ/kWh.
//
// Arrays:
//   B boiler (two boilers: columns 1 and 2)   C condenser
//   D design data: every system constant     E plant efficiencies, deviations
//   H feed-water heating                      O plant-operation check codes
//   P feed pumps (two pumps: columns 1, 2)    R long-term trend fields
//   S ship and shaft                          T high- and low-pressure turbines
// Check codes: 0 OK, 1 Not OK, 2 Low, 3 High, 4 N/A (inputs missing).
//
// Reference curves (X and Y in the units named):
//   REF_PropellerLaw      X shaft speed rev/min  -> Y shaft power kW
//   REF_SpeedPower        X ship speed knots     -> Y shaft power kW
//   REF_DesignSFC         X shaft power kW       -> Y specific fuel consumption g/kWh
//   REF_BoilerEfficiency  X boiler load %        -> Y boiler efficiency %
// They use the design data of array D as last put (defaults when 0).

#include <cstdint>
#include <span>

namespace zet::demo::shipmap {

enum class Kind { Input, Constant, Result, Check, Trend };

struct Entry {
    const char* name;
    char letter;
    std::int32_t index;
    int columns; // 0: a single value at index
    const char* unit;
    Kind kind;
    double typical; // demo vessel at sea; for inputs and constants the value to feed
    const char* description;

    // Index of column n (1..columns), or of the single value when columns is 0.
    constexpr std::int32_t at(int column = 1) const { return columns == 0 ? index : index + column; }
    // Index of the mean over the columns.
    constexpr std::int32_t mean() const { return index; }
};

// clang-format off

// ---- Boiler, array B: inputs (two columns)
inline constexpr Entry BoilerSteamPressure  {"BoilerSteamPressure",  'B',  10, 2, "bar",    Kind::Input,  61.0,   "Superheater outlet pressure"};
inline constexpr Entry BoilerSteamTemp      {"BoilerSteamTemp",      'B',  20, 2, "degC",   Kind::Input, 512.0,   "Superheater outlet temperature"};
inline constexpr Entry BoilerFeedTemp       {"BoilerFeedTemp",       'B',  30, 2, "degC",   Kind::Input, 140.0,   "Feed water temp. at economiser inlet"};
inline constexpr Entry BoilerFuelFlow       {"BoilerFuelFlow",       'B',  40, 2, "kg/h",   Kind::Input, 2950.0,  "Fuel oil flow"};
inline constexpr Entry BoilerFlueGasTemp    {"BoilerFlueGasTemp",    'B',  50, 2, "degC",   Kind::Input, 168.0,   "Flue gas temp. at economiser outlet"};
inline constexpr Entry BoilerFlueGasO2      {"BoilerFlueGasO2",      'B',  60, 2, "%",      Kind::Input, 2.6,     "Oxygen in flue gas (dry)"};
inline constexpr Entry BoilerAirTemp        {"BoilerAirTemp",        'B',  70, 2, "degC",   Kind::Input, 38.0,    "Combustion air temperature at fan inlet"};
inline constexpr Entry BoilerSteamFlow      {"BoilerSteamFlow",      'B',  80, 2, "kg/h",   Kind::Input, 37600.0, "Superheated steam flow"};
// ---- Boiler, array B: results (two columns)
inline constexpr Entry BoilerSteamEnthalpy  {"BoilerSteamEnthalpy",  'B', 110, 2, "kJ/kg",  Kind::Result, 3387.3, "Enthalpy of the superheated steam"};
inline constexpr Entry BoilerFeedEnthalpy   {"BoilerFeedEnthalpy",   'B', 120, 2, "kJ/kg",  Kind::Result, 594.2,  "Enthalpy of the feed water"};
inline constexpr Entry BoilerHeatOutput     {"BoilerHeatOutput",     'B', 130, 2, "kW",     Kind::Result, 29171.7, "Heat absorbed by water and steam"};
inline constexpr Entry BoilerHeatInput      {"BoilerHeatInput",      'B', 140, 2, "kW",     Kind::Result, 33187.5, "Heat released by the fuel"};
inline constexpr Entry BoilerEffDirect      {"BoilerEffDirect",      'B', 150, 2, "%",      Kind::Result, 87.9,   "Boiler efficiency, direct method"};
inline constexpr Entry BoilerStackLoss      {"BoilerStackLoss",      'B', 160, 2, "%",      Kind::Result, 5.71,    "Flue gas (stack) loss"};
inline constexpr Entry BoilerEffIndirect    {"BoilerEffIndirect",    'B', 170, 2, "%",      Kind::Result, 93.49,   "Boiler efficiency, loss method"};
inline constexpr Entry BoilerExcessAir      {"BoilerExcessAir",      'B', 180, 2, "%",      Kind::Result, 14.13,   "Excess combustion air"};
inline constexpr Entry BoilerEvaporation    {"BoilerEvaporation",    'B', 190, 2, "kg/kg",  Kind::Result, 12.75,   "Steam raised per kg of fuel"};
inline constexpr Entry BoilerLoad           {"BoilerLoad",           'B', 200, 2, "%",      Kind::Result, 94.0,   "Steam flow in per cent of design flow"};
inline constexpr Entry TotalSteamFlow       {"TotalSteamFlow",       'B', 300, 1, "kg/h",   Kind::Result, 75200.0, "Steam flow of all boilers"};
inline constexpr Entry TotalFuelFlow        {"TotalFuelFlow",        'B', 310, 1, "kg/h",   Kind::Result, 5900.0, "Fuel flow of all boilers"};
inline constexpr Entry TotalHeatInput       {"TotalHeatInput",       'B', 320, 1, "kW",     Kind::Result, 66375.0, "Fuel heat of all boilers"};

// ---- Turbines, array T: inputs
inline constexpr Entry HPInletPressure      {"HPInletPressure",      'T',  10, 1, "bar",    Kind::Input, 58.5,   "HP turbine inlet pressure"};
inline constexpr Entry HPInletTemp          {"HPInletTemp",          'T',  20, 1, "degC",   Kind::Input, 508.0,  "HP turbine inlet temperature"};
inline constexpr Entry HPExhaustPressure    {"HPExhaustPressure",    'T',  30, 1, "bar",    Kind::Input, 5.2,    "HP turbine exhaust (crossover) pressure"};
inline constexpr Entry HPExhaustTemp        {"HPExhaustTemp",        'T',  40, 1, "degC",   Kind::Input, 205.0,  "HP turbine exhaust (crossover) temp."};
// ---- Turbines, array T: results
inline constexpr Entry HPInletEnthalpy      {"HPInletEnthalpy",      'T', 110, 1, "kJ/kg",  Kind::Result, 3378.9, "HP turbine inlet enthalpy"};
inline constexpr Entry HPExhaustEnthalpy    {"HPExhaustEnthalpy",    'T', 120, 1, "kJ/kg",  Kind::Result, 2835.2, "HP turbine exhaust enthalpy"};
inline constexpr Entry HPIsentropicDrop     {"HPIsentropicDrop",     'T', 130, 1, "kJ/kg",  Kind::Result, 668.6,  "HP isentropic enthalpy drop"};
inline constexpr Entry HPEfficiency         {"HPEfficiency",         'T', 140, 1, "%",      Kind::Result, 81.32,   "HP turbine isentropic efficiency"};
inline constexpr Entry HPPower              {"HPPower",              'T', 150, 1, "kW",     Kind::Result, 11356.7, "HP turbine power"};
inline constexpr Entry LPIsentropicDrop     {"LPIsentropicDrop",     'T', 160, 1, "kJ/kg",  Kind::Result, 604.8,  "LP isentropic enthalpy drop"};
inline constexpr Entry LPActualDrop         {"LPActualDrop",         'T', 170, 1, "kJ/kg",  Kind::Result, 525.6,  "LP enthalpy drop from the power balance"};
inline constexpr Entry LPEfficiency         {"LPEfficiency",         'T', 180, 1, "%",      Kind::Result, 86.9,   "LP turbine isentropic efficiency"};
inline constexpr Entry LPPower              {"LPPower",              'T', 190, 1, "kW",     Kind::Result, 10978.3, "LP turbine power"};
inline constexpr Entry LPExhaustEnthalpy    {"LPExhaustEnthalpy",    'T', 200, 1, "kJ/kg",  Kind::Result, 2309.7, "LP turbine exhaust enthalpy"};
inline constexpr Entry TurbinePower         {"TurbinePower",         'T', 210, 1, "kW",     Kind::Result, 22335.0, "Power of both turbines (at the shaft)"};

// ---- Condenser, array C: inputs
inline constexpr Entry CondenserPressure    {"CondenserPressure",    'C',  10, 1, "bar",    Kind::Input, 0.068,  "Condenser pressure (absolute)"};
inline constexpr Entry SeaWaterInletTemp    {"SeaWaterInletTemp",    'C',  20, 1, "degC",   Kind::Input, 24.0,   "Cooling sea water inlet temperature"};
inline constexpr Entry SeaWaterOutletTemp   {"SeaWaterOutletTemp",   'C',  30, 1, "degC",   Kind::Input, 32.0,   "Cooling sea water outlet temperature"};
inline constexpr Entry CondensateTemp       {"CondensateTemp",       'C',  40, 1, "degC",   Kind::Input, 37.0,   "Condensate temperature in the hotwell"};
// ---- Condenser, array C: results
inline constexpr Entry CondenserSatTemp     {"CondenserSatTemp",     'C', 110, 1, "degC",   Kind::Result, 38.46,  "Saturation temp. at condenser pressure"};
inline constexpr Entry CondenserTTD         {"CondenserTTD",         'C', 120, 1, "degC",   Kind::Result, 6.46,   "Terminal temperature difference"};
inline constexpr Entry CondensateSubcooling {"CondensateSubcooling", 'C', 130, 1, "degC",   Kind::Result, 1.46,   "Condensate subcooling"};
inline constexpr Entry CondenserLMTD        {"CondenserLMTD",        'C', 140, 1, "degC",   Kind::Result, 9.93,  "Log mean temperature difference"};
inline constexpr Entry SeaWaterRise         {"SeaWaterRise",         'C', 150, 1, "degC",   Kind::Result, 8.0,   "Cooling water temperature rise"};
inline constexpr Entry CondenserDuty        {"CondenserDuty",        'C', 160, 1, "kW",     Kind::Result, 44999.1, "Heat rejected in the condenser"};
inline constexpr Entry CondenserPressureDev {"CondenserPressureDev", 'C', 170, 1, "bar",    Kind::Result, 0.003, "Condenser pressure above design"};

// ---- Feed-water heating, array H: inputs
inline constexpr Entry DeaeratorPressure    {"DeaeratorPressure",    'H',  10, 1, "bar",    Kind::Input, 2.4,    "Deaerator pressure (absolute)"};
inline constexpr Entry LPHeaterOutletTemp   {"LPHeaterOutletTemp",   'H',  20, 1, "degC",   Kind::Input, 88.0,   "Condensate temp. after the LP heater"};
inline constexpr Entry HPHeaterOutletTemp   {"HPHeaterOutletTemp",   'H',  30, 1, "degC",   Kind::Input, 141.0,  "Feed water temp. after the HP heater"};
// ---- Feed-water heating, array H: results
inline constexpr Entry DeaeratorSatTemp     {"DeaeratorSatTemp",     'H', 110, 1, "degC",   Kind::Result, 126.1, "Saturation temperature in the deaerator"};
inline constexpr Entry LPHeaterRise         {"LPHeaterRise",         'H', 120, 1, "degC",   Kind::Result, 51.0,  "Temperature rise in the LP heater"};
inline constexpr Entry HPHeaterRise         {"HPHeaterRise",         'H', 130, 1, "degC",   Kind::Result, 14.93,  "Temperature rise in the HP heater"};
inline constexpr Entry FeedHeatingGain      {"FeedHeatingGain",      'H', 140, 1, "kW",     Kind::Result, 9305.0, "Heat added to feed water by bled steam"};

// ---- Feed pumps, array P: inputs (two columns)
inline constexpr Entry PumpSuctionPressure  {"PumpSuctionPressure",  'P',  10, 2, "bar",    Kind::Input, 3.9,    "Feed pump suction pressure"};
inline constexpr Entry PumpDischargePressure{"PumpDischargePressure",'P',  20, 2, "bar",    Kind::Input, 74.0,   "Feed pump discharge pressure"};
inline constexpr Entry PumpFlow             {"PumpFlow",             'P',  30, 2, "kg/h",   Kind::Input, 37800.0, "Feed pump flow"};
inline constexpr Entry PumpMotorPower       {"PumpMotorPower",       'P',  40, 2, "kW",     Kind::Input, 130.0,  "Feed pump motor power"};
// ---- Feed pumps, array P: results (two columns)
inline constexpr Entry PumpDiffPressure     {"PumpDiffPressure",     'P', 110, 2, "bar",    Kind::Result, 70.1,  "Pump differential pressure"};
inline constexpr Entry PumpHydraulicPower   {"PumpHydraulicPower",   'P', 120, 2, "kW",     Kind::Result, 77.78,  "Pump hydraulic power"};
inline constexpr Entry PumpEfficiency       {"PumpEfficiency",       'P', 130, 2, "%",      Kind::Result, 59.83,  "Pump and motor efficiency"};
inline constexpr Entry TotalFeedFlow        {"TotalFeedFlow",        'P', 300, 1, "kg/h",   Kind::Result, 75600.0, "Feed flow of all pumps"};

// ---- Ship and shaft, array S: inputs
inline constexpr Entry ShaftPower           {"ShaftPower",           'S',  10, 1, "kW",     Kind::Input, 22000.0, "Shaft power (torsion meter)"};
inline constexpr Entry ShaftSpeed           {"ShaftSpeed",           'S',  20, 1, "rpm",    Kind::Input, 84.0,   "Propeller shaft speed"};
inline constexpr Entry ShipSpeed            {"ShipSpeed",            'S',  30, 1, "knots",  Kind::Input, 19.2,   "Ship speed through water"};
// ---- Ship and shaft, array S: results
inline constexpr Entry SpecificFuel         {"SpecificFuel",         'S', 110, 1, "g/kWh",  Kind::Result, 268.2, "Specific fuel consumption"};
inline constexpr Entry PropellerLawPower    {"PropellerLawPower",    'S', 120, 1, "kW",     Kind::Result, 21232.6, "Shaft power by the design propeller law"};
inline constexpr Entry PropellerPowerDev    {"PropellerPowerDev",    'S', 130, 1, "%",      Kind::Result, 3.61,   "Shaft power above the propeller law"};
inline constexpr Entry ExpectedShipSpeed    {"ExpectedShipSpeed",    'S', 140, 1, "knots",  Kind::Result, 19.5,  "Design speed at the measured power"};
inline constexpr Entry ShipSpeedDev         {"ShipSpeedDev",         'S', 150, 1, "knots",  Kind::Result, -0.300,  "Ship speed minus design speed"};

// ---- Plant efficiencies and deviations, array E: results
inline constexpr Entry PlantEfficiency      {"PlantEfficiency",      'E',  10, 1, "%",      Kind::Result, 33.15,  "Shaft power over fuel heat"};
inline constexpr Entry PlantHeatRate        {"PlantHeatRate",        'E',  20, 1, "kJ/kWh", Kind::Result, 10861.4, "Fuel heat per shaft kWh"};
inline constexpr Entry SteamRate            {"SteamRate",            'E',  30, 1, "kg/kWh", Kind::Result, 3.42,   "Steam per shaft kWh"};
inline constexpr Entry BoilerEffDev         {"BoilerEffDev",         'E',  40, 1, "%",      Kind::Result, -0.600,  "Boiler efficiency minus design"};
inline constexpr Entry HPEffDev             {"HPEffDev",             'E',  50, 1, "%",      Kind::Result, -0.682,  "HP turbine efficiency minus design"};
inline constexpr Entry LPEffDev             {"LPEffDev",             'E',  60, 1, "%",      Kind::Result, 2.9,   "LP turbine efficiency minus design"};
inline constexpr Entry SpecificFuelDev      {"SpecificFuelDev",      'E',  70, 1, "%",      Kind::Result, -1.4,  "Fuel consumption above the design curve"};

// ---- Design data (system constants), array D
inline constexpr Entry FuelLCV              {"FuelLCV",              'D',  1, 0, "kJ/kg",  Kind::Constant, 40500.0, "Fuel lower calorific value"};
inline constexpr Entry DesignShaftPower     {"DesignShaftPower",     'D',  2, 0, "kW",     Kind::Constant, 22000.0, "Design shaft power"};
inline constexpr Entry DesignShaftSpeed     {"DesignShaftSpeed",     'D',  3, 0, "rpm",    Kind::Constant, 85.0,    "Design shaft speed"};
inline constexpr Entry DesignShipSpeed      {"DesignShipSpeed",      'D',  4, 0, "knots",  Kind::Constant, 19.5,    "Design ship speed at design power"};
inline constexpr Entry DesignBoilerEff      {"DesignBoilerEff",      'D',  5, 0, "%",      Kind::Constant, 88.5,    "Design boiler efficiency"};
inline constexpr Entry DesignHPEff          {"DesignHPEff",          'D',  6, 0, "%",      Kind::Constant, 82.0,    "Design HP turbine efficiency"};
inline constexpr Entry DesignLPEff          {"DesignLPEff",          'D',  7, 0, "%",      Kind::Constant, 84.0,    "Design LP turbine efficiency"};
inline constexpr Entry DesignCondPressure   {"DesignCondPressure",   'D',  8, 0, "bar",    Kind::Constant, 0.065,   "Design condenser pressure"};
inline constexpr Entry DesignSFC            {"DesignSFC",            'D',  9, 0, "g/kWh",  Kind::Constant, 272.0,   "Design specific fuel consumption"};
inline constexpr Entry RadiationLoss        {"RadiationLoss",        'D', 10, 0, "%",      Kind::Constant, 0.8,     "Boiler radiation and unaccounted losses"};
inline constexpr Entry GearEfficiency       {"GearEfficiency",       'D', 11, 0, "%",      Kind::Constant, 98.5,    "Main gearing efficiency"};
inline constexpr Entry DesignSteamTemp      {"DesignSteamTemp",      'D', 12, 0, "degC",   Kind::Constant, 515.0,   "Design superheated steam temperature"};
inline constexpr Entry SteamTempTolerance   {"SteamTempTolerance",   'D', 13, 0, "degC",   Kind::Constant, 10.0,    "Allowed superheat temperature deviation"};
inline constexpr Entry MinFlueGasO2         {"MinFlueGasO2",         'D', 14, 0, "%",      Kind::Constant, 1.5,     "Lowest good oxygen in flue gas"};
inline constexpr Entry MaxFlueGasO2         {"MaxFlueGasO2",         'D', 15, 0, "%",      Kind::Constant, 4.0,     "Highest good oxygen in flue gas"};
inline constexpr Entry MaxFlueGasTemp       {"MaxFlueGasTemp",       'D', 16, 0, "degC",   Kind::Constant, 190.0,   "Highest good flue gas temperature"};
inline constexpr Entry MaxCondenserTTD      {"MaxCondenserTTD",      'D', 17, 0, "degC",   Kind::Constant, 8.0,     "Highest good terminal difference"};
inline constexpr Entry MaxSubcooling        {"MaxSubcooling",        'D', 18, 0, "degC",   Kind::Constant, 3.0,     "Highest good condensate subcooling"};
inline constexpr Entry MinFeedTemp          {"MinFeedTemp",          'D', 19, 0, "degC",   Kind::Constant, 130.0,   "Lowest good feed water temperature"};
inline constexpr Entry DesignSteamFlow      {"DesignSteamFlow",      'D', 20, 0, "kg/h",   Kind::Constant, 40000.0, "Design steam flow of one boiler"};

// ---- Plant-operation check codes, array O (0 OK, 1 Not OK, 2 Low, 3 High, 4 N/A)
inline constexpr Entry CheckSteamTemp       {"CheckSteamTemp",       'O',  1, 0, "", Kind::Check, 0, "Superheated steam temperature"};
inline constexpr Entry CheckFlueGasO2       {"CheckFlueGasO2",       'O',  2, 0, "", Kind::Check, 0, "Oxygen in flue gas"};
inline constexpr Entry CheckFlueGasTemp     {"CheckFlueGasTemp",     'O',  3, 0, "", Kind::Check, 0, "Flue gas temperature"};
inline constexpr Entry CheckBoilerEff       {"CheckBoilerEff",       'O',  4, 0, "", Kind::Check, 0, "Boiler efficiency"};
inline constexpr Entry CheckHPEff           {"CheckHPEff",           'O',  5, 0, "", Kind::Check, 0, "HP turbine efficiency"};
inline constexpr Entry CheckLPEff           {"CheckLPEff",           'O',  6, 0, "", Kind::Check, 0, "LP turbine efficiency"};
inline constexpr Entry CheckCondenserTTD    {"CheckCondenserTTD",    'O',  7, 0, "", Kind::Check, 0, "Condenser vacuum (terminal difference)"};
inline constexpr Entry CheckSubcooling      {"CheckSubcooling",      'O',  8, 0, "", Kind::Check, 0, "Condensate subcooling"};
inline constexpr Entry CheckFeedTemp        {"CheckFeedTemp",        'O',  9, 0, "", Kind::Check, 0, "Feed water temperature"};
inline constexpr Entry CheckPropellerLaw    {"CheckPropellerLaw",    'O', 10, 0, "", Kind::Check, 0, "Shaft power against the propeller law"};

// ---- Long-term trend fields, array R
inline constexpr Entry TrendShaftPower      {"TrendShaftPower",      'R',  1, 0, "kW",     Kind::Trend, 22000.0, "Shaft power"};
inline constexpr Entry TrendShaftSpeed      {"TrendShaftSpeed",      'R',  2, 0, "rpm",    Kind::Trend, 84.0,    "Shaft speed"};
inline constexpr Entry TrendShipSpeed       {"TrendShipSpeed",       'R',  3, 0, "knots",  Kind::Trend, 19.2,    "Ship speed"};
inline constexpr Entry TrendSpecificFuel    {"TrendSpecificFuel",    'R',  4, 0, "g/kWh",  Kind::Trend, 268.2,   "Specific fuel consumption"};
inline constexpr Entry TrendFuelFlow        {"TrendFuelFlow",        'R',  5, 0, "kg/h",   Kind::Trend, 5900.0,  "Fuel flow"};
inline constexpr Entry TrendSteamFlow       {"TrendSteamFlow",       'R',  6, 0, "kg/h",   Kind::Trend, 75200.0, "Steam flow"};
inline constexpr Entry TrendBoilerEff       {"TrendBoilerEff",       'R',  7, 0, "%",      Kind::Trend, 87.9,    "Boiler efficiency (direct)"};
inline constexpr Entry TrendHPEff           {"TrendHPEff",           'R',  8, 0, "%",      Kind::Trend, 81.32,    "HP turbine efficiency"};
inline constexpr Entry TrendLPEff           {"TrendLPEff",           'R',  9, 0, "%",      Kind::Trend, 86.9,    "LP turbine efficiency"};
inline constexpr Entry TrendCondPressure    {"TrendCondPressure",    'R', 10, 0, "bar",    Kind::Trend, 0.068,   "Condenser pressure"};
inline constexpr Entry TrendCondenserTTD    {"TrendCondenserTTD",    'R', 11, 0, "degC",   Kind::Trend, 6.46,     "Condenser terminal difference"};
inline constexpr Entry TrendPlantEff        {"TrendPlantEff",        'R', 12, 0, "%",      Kind::Trend, 33.15,    "Plant efficiency"};
inline constexpr Entry TrendSteamRate       {"TrendSteamRate",       'R', 13, 0, "kg/kWh", Kind::Trend, 3.42,     "Steam rate"};
inline constexpr Entry TrendFeedTemp        {"TrendFeedTemp",        'R', 14, 0, "degC",   Kind::Trend, 141.0,   "Feed water temperature"};
inline constexpr Entry TrendSteamTemp       {"TrendSteamTemp",       'R', 15, 0, "degC",   Kind::Trend, 512.0,   "Superheated steam temperature"};
inline constexpr Entry TrendPowerDev        {"TrendPowerDev",        'R', 16, 0, "%",      Kind::Trend, 3.61,     "Shaft power above the propeller law"};

// clang-format on

// Every entry of the map, grouped by array as above.
inline constexpr Entry AllEntries[] = {
    BoilerSteamPressure, BoilerSteamTemp, BoilerFeedTemp, BoilerFuelFlow, BoilerFlueGasTemp,
    BoilerFlueGasO2, BoilerAirTemp, BoilerSteamFlow, BoilerSteamEnthalpy, BoilerFeedEnthalpy,
    BoilerHeatOutput, BoilerHeatInput, BoilerEffDirect, BoilerStackLoss, BoilerEffIndirect,
    BoilerExcessAir, BoilerEvaporation, BoilerLoad, TotalSteamFlow, TotalFuelFlow, TotalHeatInput,
    HPInletPressure, HPInletTemp, HPExhaustPressure, HPExhaustTemp, HPInletEnthalpy, HPExhaustEnthalpy,
    HPIsentropicDrop, HPEfficiency, HPPower, LPIsentropicDrop, LPActualDrop, LPEfficiency, LPPower,
    LPExhaustEnthalpy, TurbinePower, CondenserPressure, SeaWaterInletTemp, SeaWaterOutletTemp,
    CondensateTemp, CondenserSatTemp, CondenserTTD, CondensateSubcooling, CondenserLMTD, SeaWaterRise,
    CondenserDuty, CondenserPressureDev, DeaeratorPressure, LPHeaterOutletTemp, HPHeaterOutletTemp,
    DeaeratorSatTemp, LPHeaterRise, HPHeaterRise, FeedHeatingGain, PumpSuctionPressure,
    PumpDischargePressure, PumpFlow, PumpMotorPower, PumpDiffPressure, PumpHydraulicPower, PumpEfficiency,
    TotalFeedFlow, ShaftPower, ShaftSpeed, ShipSpeed, SpecificFuel, PropellerLawPower, PropellerPowerDev,
    ExpectedShipSpeed, ShipSpeedDev, PlantEfficiency, PlantHeatRate, SteamRate, BoilerEffDev, HPEffDev,
    LPEffDev, SpecificFuelDev, FuelLCV, DesignShaftPower, DesignShaftSpeed, DesignShipSpeed,
    DesignBoilerEff, DesignHPEff, DesignLPEff, DesignCondPressure, DesignSFC, RadiationLoss,
    GearEfficiency, DesignSteamTemp, SteamTempTolerance, MinFlueGasO2, MaxFlueGasO2, MaxFlueGasTemp,
    MaxCondenserTTD, MaxSubcooling, MinFeedTemp, DesignSteamFlow, CheckSteamTemp, CheckFlueGasO2,
    CheckFlueGasTemp, CheckBoilerEff, CheckHPEff, CheckLPEff, CheckCondenserTTD, CheckSubcooling,
    CheckFeedTemp, CheckPropellerLaw, TrendShaftPower, TrendShaftSpeed, TrendShipSpeed, TrendSpecificFuel,
    TrendFuelFlow, TrendSteamFlow, TrendBoilerEff, TrendHPEff, TrendLPEff, TrendCondPressure,
    TrendCondenserTTD, TrendPlantEff, TrendSteamRate, TrendFeedTemp, TrendSteamTemp, TrendPowerDev,
};

// A description becomes a page line's label, which the screen layout table
// keeps in 40 characters: a longer one would be cut on the pages.
constexpr bool DescriptionsFitTheirLabels()
{
    for (const Entry& e : AllEntries) {
        int n = 0;
        while (e.description[n] != '\0')
            ++n;
        if (n > 40)
            return false;
    }
    return true;
}
static_assert(DescriptionsFitTheirLabels(), "a description is longer than a page label holds");

// Reference-curve export names.
inline constexpr const char* ReferenceCurves[] = {"REF_PropellerLaw", "REF_SpeedPower", "REF_DesignSFC",
                                                  "REF_BoilerEfficiency"};

// Indexes 0 .. ArraySize - 1 exist in every array.
inline constexpr std::int32_t ArraySize = 1000;

} // namespace zet::demo::shipmap
