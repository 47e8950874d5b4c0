#include "platform/PrinterPort.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/CupsPrinter.h"
#include "platform/PrinterSpool.h"

namespace vocatrek {
namespace {

EnvironmentLookup From(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        const auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(OpenPrinterPort, TheSpoolFileUnlessTheEnvironmentNamesADestination) {
    EXPECT_NE(dynamic_cast<PrinterSpool*>(OpenPrinterPort(From({})).get()), nullptr);
    EXPECT_NE(dynamic_cast<PrinterSpool*>(OpenPrinterPort(From({{"PRINTER", ""}})).get()),
              nullptr);

    const auto port = OpenPrinterPort(From({{"LPDEST", "shop"}, {"PRINTER", "office"}}));
    const auto* cups = dynamic_cast<CupsPrinter*>(port.get());
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(cups->Destination(), "shop");
}

}  // namespace
}  // namespace vocatrek
