#pragma once

// Documents laid out one after the other as one document: the pages of each part in order,
// numbered across the whole ("Página 3 de 5" on the first page of a second part of two pages
// after a first of two). Each part keeps its own page headers and footers; the whole takes
// the first part's title and page setup. With PageStorage::TemporaryFile the pages are copied
// one at a time into a new page store, so memory stays flat in the number of pages.

#include "platform/report/Layout.h"

#include <vector>

namespace report {

Document joinDocuments(const std::vector<const Document*>& parts, PageStorage storage = PageStorage::Memory);

} // namespace report
