#pragma once

// The pages of a long report run, written to a temporary file as they close and read
// back one at a time to be drawn: memory holds the page being built and the last page
// read, never the whole run. An image printed on many pages (a logo) is written once.

#include "platform/report/Layout.h"

#include <QHash>
#include <QTemporaryFile>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace report {

// The page store's file cannot be created, written or read (Portuguese message).
class PageStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class PageStore
{
public:
    // Opens the file in the system's temporary folder; PageStoreError when it cannot.
    // The file goes with the store.
    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // PageStoreError when the file cannot take the page (a full disk).
    void append(const Page& page);
    int count() const { return int(m_pages.size()); }
    // The page as it was appended (page numbers not filled); std::out_of_range for a
    // page that does not exist, PageStoreError when the file cannot be read.
    Page read(int page) const;
    // The page with its page numbers filled, shared with the next caller asking for it.
    std::shared_ptr<const Page> page(int page) const;

    qint64 fileSize() const { return m_end; }

private:
    struct Extent
    {
        qint64 offset = 0;
        qint64 size = 0;
    };
    qint64 write(const QByteArray& bytes);
    QByteArray readExtent(const Extent& e) const;
    int imageId(const QByteArray& bytes);
    QByteArray imageBytes(int id) const;
    int chartId(const ChartPtr& chart);
    int lookId(const ElementLook& look);
    int longTextId(const QString& text);
    int longLinesId(const QStringList& lines);

    static constexpr size_t kMaxLooks = 4096;
    mutable QTemporaryFile m_file;
    mutable std::mutex m_mutex;
    qint64 m_end = 0;
    std::vector<Extent> m_pages;
    std::vector<Extent> m_images;
    QHash<QByteArray, int> m_imageIds; // digest of the bytes -> image
    std::vector<ChartPtr> m_charts;    // charts stay in memory (one per chart, shared by its pages)
    std::vector<ElementLook> m_looks;  // the distinct looks of the run's elements (bounded)
    QMultiHash<size_t, int> m_lookIds; // hash of a look's fields -> look
    // Long texts and broken lines a run repeats page after page (a form's fixed grid),
    // kept once in memory and named by their number in the pages (bounded).
    static constexpr qsizetype kLongText = 256;
    static constexpr qsizetype kLongTextsBudget = qsizetype(1) << 20; // characters
    std::vector<QString> m_longTexts;
    QMultiHash<size_t, int> m_longTextIds;
    std::vector<QStringList> m_longLines;
    QMultiHash<size_t, int> m_longLinesIds;
    qsizetype m_longChars = 0;
    int m_lastLongText = -1; // the last kept text and lines named: tried first
    int m_lastLongLines = -1;
    std::vector<char> m_buffer; // the page being appended, its room kept for the next
    mutable QHash<int, QByteArray> m_imageCache;
    mutable int m_cachedIndex = -1;
    mutable std::shared_ptr<const Page> m_cached;
};

} // namespace report
