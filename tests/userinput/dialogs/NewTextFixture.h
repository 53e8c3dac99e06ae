#pragma once

// For the text and values dialog: the heat-balance fixture with a values box
// of one variable ("Pi", of the one-column test group) on a scroll box.

#include "HeatBalanceFixture.h"

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TValues.h"

#include <memory>

namespace zet::test {

class NewTextFixture : public HeatBalanceFixture {
protected:
    NewTextFixture()
    {
        auto owned = std::make_unique<diagram::TValues>();
        box = owned.get();
        scrollBox.AddChild(std::move(owned));
        box->SetBounds(40, 50, 120, 60);
        box->SetVarGroup(OneColumn);
        box->SetLables({"Pi "});
        box->SetVariables({"Pi"});
        box->SetLines({"Pi 3.14"});
    }
    diagram::DiagramScrollBox scrollBox;
    diagram::TValues* box = nullptr;
};

} // namespace zet::test
