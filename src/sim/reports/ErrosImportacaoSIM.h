#pragma once
// The faults found by the import of SIM files made elsewhere, as one text listing: the sections
// of the public-agent, item and concession files, each from a new page, each page under the
// five heading lines; 61 report lines on a section's first page, 60 on each further one, "Pag. n"
// closing each page that another page of the section follows.

#include "platform/textprint/TextDocument.h"
#include "sim/ImportacaoSIM.h"

#include <QString>

#include <functional>

namespace sim {

// `cliente` gives the entity's name, read again for each section.
textprint::TextDocument documentoErrosImportacaoSIM(const std::function<QString()>& cliente,
                                                    const CriticasImportacaoSIM& criticas);

} // namespace sim
