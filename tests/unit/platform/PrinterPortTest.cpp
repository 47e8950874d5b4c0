#include "platform/printer/PrinterPort.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/printer/CupsPrinter.h"
#include "platform/printer/PrinterSpool.h"
#include "tests/support/EnvironmentVars.h"

namespace vocatrek {
namespace {

using testing::EnvironmentFrom;

TEST(OpenPrinterPort, TheSpoolFileUnlessTheEnvironmentNamesADestination) {
    EXPECT_NE(dynamic_cast<PrinterSpool*>(OpenPrinterPort(EnvironmentFrom({})).get()), nullptr);
    EXPECT_NE(dynamic_cast<PrinterSpool*>(OpenPrinterPort(EnvironmentFrom({{"PRINTER", ""}})).get()),
              nullptr);

    const auto port = OpenPrinterPort(EnvironmentFrom({{"LPDEST", "shop"}, {"PRINTER", "office"}}));
    const auto* cups = dynamic_cast<CupsPrinter*>(port.get());
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(cups->Destination(), "shop");
}

}  // namespace
}  // namespace vocatrek
