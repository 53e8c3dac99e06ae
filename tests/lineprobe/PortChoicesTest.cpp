/*
 * Checks how the texts picked in the port lists become a LineSettings value, what the lists hold,
 * and how a COM number is mapped to a device path from an environment and the devices present.
 */
#include "zet/common/Error.h"
#include "zet/serialtool/ComPortMap.h"
#include "zet/serialtool/LineSettings.h"

#include <gtest/gtest.h>

using namespace zet::serialtool;

namespace {

TEST(LineSettings, FromChoicesOfTheLists)
{
    // List index 0 becomes port 1, and "RS-485" sets the last field to true. An empty parity text
    // falls back to None, but an empty baud rate or stop bits text throws ConvertError.
    EXPECT_EQ(LineSettingsFromChoices(0, "1200", "None", "8", "1", "RS-232"),
              (LineSettings{1, 1200, 8, 1, Parity::None, false}));
    EXPECT_EQ(LineSettingsFromChoices(7, "115200", "Space", "5", "2", "RS-485"),
              (LineSettings{8, 115200, 5, 2, Parity::Space, true}));
    EXPECT_EQ(LineSettingsFromChoices(2, "150", "Mark", "7", "1", "").parity, Parity::Mark);
    EXPECT_EQ(LineSettingsFromChoices(2, "150", "", "7", "1", "").parity, Parity::None);
    // A list without a choice has an empty text.
    EXPECT_THROW(LineSettingsFromChoices(0, "", "None", "8", "1", "RS-232"), zet::ConvertError);
    EXPECT_THROW(LineSettingsFromChoices(0, "1200", "None", "8", "", "RS-232"), zet::ConvertError);

    EXPECT_EQ(ComPortItems().size(), 8);
    EXPECT_EQ(ComPortItems().first(), "COM 1");
    EXPECT_EQ(BaudRateItems().at(3), "1200");
    EXPECT_EQ(ParityItems(), (QStringList{"None", "Odd", "Even", "Mark", "Space"}));
}

// Traced from the cases: a non-empty LINEPROBE_COMn wins and an empty one is ignored. Otherwise
// the nth present device counts, with numbers ordered by value (ttyACM0, ttyS2, ttyS10, ttyUSB0
// make COM 3 ttyS10), and past the end COM 5 becomes /dev/ttyS4. COM 0 gives an empty path.
TEST(ComPortMap, OverrideThenNthDeviceThenTtyS)
{
    QProcessEnvironment env;
    env.insert("LINEPROBE_COM2", "/tmp/pty-a");
    env.insert("LINEPROBE_COM3", "");
    const QStringList present{"/dev/ttyUSB0", "/dev/ttyS10", "/dev/ttyS2", "/dev/ttyACM0"};
    const struct {
        int com;
        const char* device;
    } cases[] = {
        {1, "/dev/ttyACM0"}, {2, "/tmp/pty-a"}, {3, "/dev/ttyS10"},
        {4, "/dev/ttyUSB0"}, {5, "/dev/ttyS4"}, {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComPortDevice(c.com, env, present), c.device) << c.com;
    // The order of the given list does not matter: ttyS1, ttyS2, ttyS10 make ttyS10 the third.
    EXPECT_EQ(ComPortDevice(3, env, {"/dev/ttyS2", "/dev/ttyS10", "/dev/ttyS1"}), "/dev/ttyS10");
}

} // namespace
