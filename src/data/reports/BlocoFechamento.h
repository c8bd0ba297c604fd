#pragma once
// The band of a report's closing block: one line per data::LinhaFechamento, its
// caption, the rate beside it and its figure, the lines not shown leaving no room.

#include "data/FigurasFolha.h"
#include "platform/report/Definition.h"

#include <functional>
#include <vector>

namespace data {

struct LayoutFechamento
{
    double xRotulo = 0;        // mm
    double larguraRotulo = 90; // the caption; the rate follows it
    double xValor = 130;
    double larguraValor = 35;  // the figure, right-aligned
    double xQtde = 0;          // the count of bonds of the lines that have one, right-aligned
    double larguraQtde = 0;    // 0: no count column
    double alturaLinha = 4;
    double margem = 0.8;       // above the first line
    report::Font fonte = report::Font::courier(8, true);
};

// The band; `grupo` gives the figures of the group the band prints for (none: every
// figure zero). A band with no line shown does not print.
report::Band bandaFechamento(const QString& nome, report::BandKind tipo, int nivelGrupo,
                             std::vector<LinhaFechamento> linhas, const LayoutFechamento& layout,
                             std::function<const ValoresGrupo*(const report::PrintContext&)> grupo);

} // namespace data
