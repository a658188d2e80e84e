#pragma once

#include "reports/WorkTickets.h"

class QPagedPaintDevice;

// Prints the two-part time-work tickets as laid out (Letter, millimetres).
namespace TimeTicketPrinter {

void render(QPagedPaintDevice *device, const WorkTickets::TimeTicketLayout &layout);
// The print preview, from which the operator prints.
void preview(const WorkTickets::TimeTicketLayout &layout, const QString &title);

} // namespace TimeTicketPrinter
