#include "platform/report/Join.h"

#include "platform/report/PageStore.h"

namespace report {

Document joinDocuments(const std::vector<const Document*>& parts, PageStorage storage)
{
    Document out;
    int total = 0;
    for (const Document* d : parts) {
        if (!d)
            continue;
        if (out.title.isEmpty() && total == 0) {
            out.title = d->title;
            out.page = d->page;
        }
        total += d->pageCount();
    }
    std::shared_ptr<PageStore> store;
    if (storage == PageStorage::TemporaryFile)
        store = std::make_shared<PageStore>();
    int numero = 0;
    for (const Document* d : parts) {
        if (!d)
            continue;
        for (int i = 0; i < d->pageCount(); ++i) {
            Page p = d->store ? d->store->read(i) : d->pages.at(std::size_t(i));
            ++numero;
            if (store) {
                store->append(p); // numbered by the store when read back
            } else {
                fillPageNumbers(p, numero, total);
                out.pages.push_back(std::move(p));
            }
        }
    }
    out.store = store;
    return out;
}

} // namespace report
