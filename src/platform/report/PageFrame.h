#pragma once

// The page frame that nearly every report shares: logo, client, system and report
// title, date and time, "Página n de m" at the top; the entity's name, CNPJ and
// address at the foot.

#include "platform/report/Definition.h"

namespace report {

struct EntityInfo
{
    QString name;    // RAZAO_SOCIAL
    QString cnpj;    // digits, with or without punctuation
    QString address; // one line, see formatEntityAddress
    QByteArray logo; // JPEG, BMP or PNG bytes; empty: no logo
};

struct FrameOptions
{
    QString title;          // after the title caption
    bool dateTime = true;   // "Data/Hora:" with the moment of printing
    bool showOperator = false; // the operator caption with the report's operator
    bool showCnpjInFooter = true;
    QString info;           // "INFORMAÇÕES:" line, when not empty
    // The captions each report prints before its title and its operator.
    QString titleCaption = QStringLiteral("RELATÓRIO:");
    QString operatorCaption = QStringLiteral("Usuário: ");
    // The header's height in mm as the report was designed (the "INFORMAÇÕES:" line
    // included); 0 for the frame's own. The three lines close up to fit it.
    double headerHeight = 0;
};

// Names of the frame's bands and elements, for hooks that change them.
inline const QString kFrameHeader = QStringLiteral("frameHeader");
inline const QString kFrameFooter = QStringLiteral("frameFooter");

// Adds the header (first of the page headers) and the footer of the frame, sized to
// the report's page; the report's title is set from the options when empty.
void addPageFrame(Report& report, const EntityInfo& entity, const FrameOptions& options);

// "ENDERECO,NRUA - BAIRRO - MUNICIPIO/UF", the address line of the page footers.
QString formatEntityAddress(const QString& street, const QString& number, const QString& district,
                            const QString& town, const QString& state);

// Columns chosen at run time (field, title and width), placed left to right with a gap
// and wrapped to a new line when they pass the band's width; titles go to the header
// band and, for money columns, sums to each totals band.
struct ColumnSpec
{
    QString field;
    QString title;
    double width = 20; // mm
    bool money = false;
    QString mask;      // "###,##0.00" for money when empty
};

struct ColumnPlacement
{
    double firstLeft = pxToMm(2);
    double gap = pxToMm(12);
    double lineStep = pxToMm(20);
    double firstTop = pxToMm(2);
    double lineHeight = pxToMm(16);
    Font font = Font::arial(8);
};

struct TotalsBand
{
    QString band;   // band name in the report
    int resetGroup; // -1 for the whole report, n for a group footer of level n
};

// Returns the rectangles given to the columns, in order (for checks and further elements).
QList<QRectF> addRunTimeColumns(Report& report, const QString& headerBand, const QString& detailBand,
                                const QList<ColumnSpec>& columns, const QList<TotalsBand>& totals = {},
                                const ColumnPlacement& placement = {});

} // namespace report
