#pragma once

// For the tests of screens that print: what a print preview would print goes
// into a PDF file (read back with pdfText of TestSupport.h).

#include "TestSupport.h"
#include "datastore/ScriptedPrompt.h"

#include <QPrinter>
#include <QString>

// Every print preview of the scripted prompt is printed into pdf.
inline void previewsInto(ScriptedPrompt &prompt, const QString &pdf)
{
    prompt.onPreview = [pdf](const QString &, const std::function<void(QPagedPaintDevice *)> &render) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        render(&printer);
    };
}
