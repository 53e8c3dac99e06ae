#include "zet/heatbalance/HeatBalanceDesigner.h"

// The editor window's designer: the run-time designer attached to Frame21,
// when the program is built with it.
#if __has_include("zet/heatbalance/TRTDesigner.h")
#error "designer hookup not written yet"
#else

namespace zet::heatbalance {

std::unique_ptr<HeatBalanceDesigner> CreateHeatBalanceDesigner(TFrm_HeatBalance&)
{
    return nullptr;
}

} // namespace zet::heatbalance

#endif
