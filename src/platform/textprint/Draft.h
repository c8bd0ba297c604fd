#pragma once

// The draft output of a band report: its text export printed as a dot-matrix listing,
// to the installation's dot-matrix queue or to a file, in a style chosen for the run
// (bold, italic and underlined when a report asks for it) that no later report keeps.

#include "platform/report/Layout.h"
#include "platform/textprint/TextDocument.h"

namespace report {
class PreviewDialog;
}

namespace textprint {

struct DraftOptions
{
    int style = Normal;                     // Bold | Italic | Underline
    Pitch pitch = Pitch::Cpi17;             // condensed: a letter sheet's width in about 130 columns
    LineSpacing spacing = LineSpacing::Lpi8;
};

// The report's pages as text lines (report::exportTextPage), a sheet of the report's
// paper height per page, every text in the options' style.
TextDocument draftDocument(const report::Document& doc, const DraftOptions& options = {});

// Adds "&Matricial" to the preview, with the draft sent to the dot-matrix queue
// (config/impressao.ini) or saved as the printer's byte stream in a file the operator
// chooses. The draft is made from the document when asked, in this run's style.
// A preview that offers it already gets the new options (a report that asks for its own
// style replaces the plain one every preview starts with): one "&Matricial" button.
void addDraftOutput(report::PreviewDialog& preview, const DraftOptions& options = {});

// Every report preview created from now on offers "&Matricial" in the plain style.
void offerDraftInEveryPreview();

} // namespace textprint
