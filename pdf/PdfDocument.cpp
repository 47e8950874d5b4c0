#include "pdf/PdfDocument.h"

#include <cairo-pdf.h>

#include <string>

namespace vocatrek {

PdfDocument::PdfDocument(const PdfSink& sink, PageSize size, std::string_view title) : sink_(sink) {
    surface_ =
        cairo_pdf_surface_create_for_stream(&PdfDocument::Write, this, size.width, size.height);
    // PDF 1.5 for the compressed object streams; every reader of the last
    // fifteen years takes it.
    cairo_pdf_surface_restrict_to_version(surface_, CAIRO_PDF_VERSION_1_5);
    const std::string titleText(title);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, titleText.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Vocatrek");
    context_ = cairo_create(surface_);
}

PdfDocument::~PdfDocument() {
    Release();
}

void PdfDocument::Release() {
    if (context_ != nullptr) cairo_destroy(context_);
    context_ = nullptr;
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

cairo_status_t PdfDocument::Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* document = static_cast<PdfDocument*>(closure);
    if (document->sinkRefused_) return CAIRO_STATUS_WRITE_ERROR;
    try {
        if (document->sink_(std::string_view(reinterpret_cast<const char*>(data), length)))
            return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        document->sinkException_ = std::current_exception();
    }
    document->sinkRefused_ = true;
    return CAIRO_STATUS_WRITE_ERROR;
}

bool PdfDocument::Failed() const {
    return sinkRefused_ || cairo_status(context_) != CAIRO_STATUS_SUCCESS ||
           cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
}

void PdfDocument::EndPage() {
    cairo_show_page(context_);
    if (!Failed()) ++pages_;
}

PdfOutcome PdfDocument::Finish() {
    cairo_status_t status = cairo_status(context_);
    cairo_destroy(context_);
    context_ = nullptr;
    cairo_surface_finish(surface_);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface_);
    Release();
    if (sinkException_) std::rethrow_exception(sinkException_);

    PdfOutcome outcome;
    outcome.pages = pages_;
    if (sinkRefused_) {
        outcome.failure = PdfFailure::SinkRefused;
        outcome.message = "the PDF could not be written out";
    } else if (status != CAIRO_STATUS_SUCCESS) {
        outcome.failure = PdfFailure::Cairo;
        outcome.message =
            std::string("cairo could not make the PDF: ") + cairo_status_to_string(status);
    }
    return outcome;
}

}  // namespace vocatrek
