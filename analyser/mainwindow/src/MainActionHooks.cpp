#include "zet/mainwindow/MainActionHooks.h"

namespace zet::trials {

MainActionHooks& mainActionHooks()
{
    static MainActionHooks hooks;
    return hooks;
}

} // namespace zet::trials
