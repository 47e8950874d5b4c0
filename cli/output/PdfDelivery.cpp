#include "cli/output/PdfDelivery.h"

#include "cli/output/OutputBuffer.h"
#include "platform/printer/CupsPrinter.h"
#include "store/files/OutputFile.h"

namespace vocatrek::cli {

PdfDelivered DeliverPdf(FileIo& io, const PdfPlace& place, const DocumentJob& job, const PdfWriting& write) {
    PdfDelivered delivered;
    if (place.kind == PdfPlace::Kind::Printer) {
        std::string document;
        delivered.outcome = write([&document](std::string_view bytes) {
            document += bytes;
            return true;
        });
        if (!delivered.outcome.Succeeded()) return delivered;
        CupsPrinter printer(place.path);
        delivered.refused = printer.PrintDocument(document, job) != DocumentPrinting::Printed;
        return delivered;
    }
    OutputFile file(io, place.path);
    OutputBuffer buffer(io, file.fd(), file.name());
    delivered.outcome = write([&buffer](std::string_view bytes) {
        buffer.Append(bytes);
        return true;
    });
    if (!delivered.outcome.Succeeded()) return delivered;
    buffer.Flush();
    file.Commit();
    return delivered;
}

}  // namespace vocatrek::cli
