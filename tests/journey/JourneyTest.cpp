#include "Journey.h"

#include <gtest/gtest.h>

// On board and ashore through the shipped program, as one chain: each step
// works on what the steps before it left.
TEST(Journey, OnBoardAndAshore)
{
    zet::test::RunJourney();
}
