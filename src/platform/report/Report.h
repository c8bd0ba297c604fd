#pragma once

// The band-report layer in one include.
//
//   report::Report r;                                  // definition, in millimetres
//   r.page = report::PageSetup::a4(report::Orientation::Landscape);
//   report::addPageFrame(r, entity, {.title = QStringLiteral("PRODUTIVIDADE")});
//   r.groups << report::Group{...};                    // up to four levels, fields set at run time
//   r.addBand({QStringLiteral("detail"), report::BandKind::Detail, 4.5})
//       .add(report::Element::column(QStringLiteral("QTD"), rect, QStringLiteral("#,##0"), report::Align::Right));
//   report::DataSource rows(columns);                  // typed rows filled from a query
//   report::PreviewDialog::preview(r, rows, parent);   // or layout() + writePdf/writeXlsx/...
//
// layout() is a pure function from definition and rows to a page plan (Document); the
// painters and exporters only draw that plan.

#include "platform/report/Chart.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "platform/report/Export.h"
#include "platform/report/Format.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "platform/report/Painter.h"
#include "platform/report/Progress.h"
#include "platform/report/PreviewDialog.h"
