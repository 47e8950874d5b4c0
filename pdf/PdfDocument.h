#pragma once
// One PDF being written: a cairo PDF surface over the caller's sink, its
// drawing context, and the title and creator it carries. The runs draw a
// page, end it, and finish; a failure anywhere (cairo's status, the
// sink's refusal) is kept and comes back from Finish as the outcome,
// never as an abort. Inside the library only: the API headers show no
// cairo type.

#include <cairo.h>

#include <exception>
#include <string_view>

#include "pdf/PageGeometry.h"
#include "pdf/PdfOutput.h"

namespace vocatrek {

class PdfDocument {
public:
    // Every page has size. title goes into the document's information
    // with "Vocatrek" as its creator.
    PdfDocument(const PdfSink& sink, PageSize size, std::string_view title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    cairo_t* Context() const { return context_; }

    // Whether drawing can stop: cairo has failed or the sink refused.
    // Drawing after a failure does nothing (cairo ignores it).
    bool Failed() const;

    void EndPage();
    int Pages() const { return pages_; }

    // Writes the rest of the PDF. The outcome's pages are those ended;
    // an exception the sink threw is thrown again here, after cairo's
    // objects are freed. Pre: called once, last.
    PdfOutcome Finish();

private:
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);
    void Release();

    const PdfSink& sink_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
    bool sinkRefused_ = false;
    std::exception_ptr sinkException_;
    int pages_ = 0;
};

}  // namespace vocatrek
