#pragma once

// A PDF file written by the report layer itself, page by page, from what the page
// painter draws: texts as the glyphs of their shaped lines (one text operator a run,
// fonts embedded as subsets that keep the glyph ids, with the Unicode of each glyph so
// the text extracts), rules, rectangles and images. Whatever else reaches it (a text
// QPainter lays out itself, a path, a clip, a turned or transparent drawing) marks the
// file as one this writer cannot write: the caller then writes it with Qt's writer.

#include "platform/report/Definition.h"

#include <QPaintDevice>
#include <QString>

#include <memory>

class QGlyphRun;
class QIODevice;
class QPageLayout;

namespace report::pdf {

// Where the page painter hands the glyphs of a shaped line.
class GlyphSink
{
public:
    virtual ~GlyphSink() = default;
    // The run's glyphs at `at` (device pixels) plus each glyph's position; `font` is the
    // font asked for (to tell a face the font system made up).
    virtual void glyphs(const QPointF& at, const QGlyphRun& run, const QColor& color, const Font& font) = 0;
};

class Writer final : public QPaintDevice, public GlyphSink
{
public:
    // Pages of `layout`'s full size, painted at `dpi` device pixels an inch; the file's
    // bytes go to `out` as each page ends.
    Writer(QIODevice& out, const QPageLayout& layout, int dpi, const QString& title, const QString& creator);
    ~Writer() override;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    QPaintEngine* paintEngine() const override;
    void glyphs(const QPointF& at, const QGlyphRun& run, const QColor& color, const Font& font) override;

    // Ends the page painted so far and starts the next.
    void newPage();
    // Ends the last page and writes the fonts, the page tree and the cross-reference
    // table. False when the file could not be written.
    bool finish();
    // Something was drawn that this writer cannot put in the file.
    bool unsupported() const;
    // Writing to `out` failed.
    bool failed() const;

    struct Impl;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<Impl> d;
};

} // namespace report::pdf
