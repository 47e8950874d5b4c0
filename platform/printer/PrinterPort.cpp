#include "platform/printer/PrinterPort.h"

#include "platform/printer/CupsPrinter.h"
#include "platform/printer/PrinterSpool.h"

namespace vocatrek {

std::unique_ptr<PrinterPort> OpenPrinterPort(const EnvironmentLookup& getenv) {
    if (auto destination = PrintDestinationFrom(getenv))
        return std::make_unique<CupsPrinter>(std::move(*destination));
    return std::make_unique<PrinterSpool>();
}

}  // namespace vocatrek
