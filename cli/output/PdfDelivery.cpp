#include "cli/output/PdfDelivery.h"

#include "cli/output/OutputBuffer.h"
#include "platform/Machine.h"  // PrinterIsReady
#include "platform/printer/CupsPrinter.h"
#include "store/files/OutputFile.h"

namespace vocatrek::cli {

PdfDelivered DeliverPdf(FileIo& io, const PdfPlace& place, const DocumentJob& job, const PdfWriting& write) {
    PdfDelivered delivered;
    if (place.kind == PdfPlace::Kind::Printer) {
        CupsPrinter printer(place.path);
        if (!PrinterIsReady(printer.Status())) {
            delivered.way = PdfDelivered::Way::NotReady;
            return delivered;
        }
        std::string document;
        delivered.outcome = write([&document](std::string_view bytes) {
            document += bytes;
            return true;
        });
        if (!delivered.outcome.Succeeded()) {
            delivered.way = PdfDelivered::Way::RunFailed;
            return delivered;
        }
        if (printer.PrintDocument(document, job) != DocumentPrinting::Printed) delivered.way = PdfDelivered::Way::Refused;
        return delivered;
    }
    OutputFile file(io, place.path);
    OutputBuffer buffer(io, file.fd(), file.name());
    delivered.outcome = write([&buffer](std::string_view bytes) {
        buffer.Append(bytes);
        return true;
    });
    if (!delivered.outcome.Succeeded()) {
        delivered.way = PdfDelivered::Way::RunFailed;
        return delivered;
    }
    buffer.Flush();
    file.Commit();
    return delivered;
}

}  // namespace vocatrek::cli
